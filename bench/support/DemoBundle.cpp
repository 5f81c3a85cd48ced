/*
 * Locates the full demo bundle under the folder compiled in as VELMORA_BUNDLE_DIR, so the current
 * directory plays no part.
 */
#include "DemoBundle.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

std::string bundleFolder()
{
    return std::string(VELMORA_BUNDLE_DIR) + "/full/main";
}

std::string required(const std::string& path)
{
    if (!std::filesystem::exists(path)) {
        std::fprintf(stderr, "no %s: build the velmora_bundles target with VELMORA_FULL_BUNDLES=ON\n", path.c_str());
        std::exit(1);
    }
    return path;
}

}

std::string fullDemoBundle()
{
    // The content file is what is checked: a folder without it counts as missing.
    required(bundleFolder() + "/Velmora.xml");
    return bundleFolder();
}

std::string fullDemoFile(const std::string& relative)
{
    return required(bundleFolder() + "/" + relative);
}
