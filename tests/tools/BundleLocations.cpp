/*
 * Builds the paths of bundles and of the builder program under one build root, which is looked up
 * anew on each call.
 */
#include "BundleLocations.h"

#include <cstdlib>
#include <filesystem>

namespace {

std::string buildDirectory()
{
    char const* directory = std::getenv("VELMORA_BUILD_DIR");
    return directory ? directory : ".";
}

}

std::string bundleFolder(std::string const& size, std::string const& name)
{
    return buildDirectory() + "/bundles/" + size + "/" + name;
}

std::string builderProgram()
{
    return buildDirectory() + "/tools/velmora-bundle-builder";
}

bool fileExists(std::string const& path)
{
    // With the error code overload, a failed lookup gives false instead of an exception.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}
