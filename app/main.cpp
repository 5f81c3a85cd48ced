// The atlas program: the window host running the application delegate with a
// bundle, by default the full demo bundle that the build writes beside the
// program.
//
//   velmora [--bundle DIR] [--tall]

#include "app/AppDelegate_Pad.h"
#include "catalogue/CatalogueMoviePlayers.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/host/WindowHost.h"
#include "platform/services/ExternalURLOpener.h"

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

std::filesystem::path programFolder()
{
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : program.parent_path();
}

std::string defaultBundle()
{
    auto folder = programFolder() / "bundles";
    for (auto size : { "full", "reduced" }) {
        auto candidate = folder / size / "main";
        if (std::filesystem::exists(candidate / "Velmora.xml"))
            return candidate.string();
    }
    return (folder / "full" / "main").string();
}

int usage(const char* program)
{
    std::fprintf(stderr, "usage: %s [--bundle DIR] [--tall]\n", program);
    return 2;
}

}

int main(int argc, char** argv)
{
    // Pictures are large (a frame is 1.9 MB) and come and go by the dozen:
    // with a fixed threshold they are always mapped on their own and go back
    // to the system when freed, instead of lingering in the heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    NSRunLoop::mainRunLoop();
    std::string bundle = defaultBundle();
    WindowHost::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--bundle" && i + 1 < argc)
            bundle = argv[++i];
        else if (argument == "--tall")
            options.tallScreen = true;
        else
            return usage(argv[0]);
    }
    if (!std::filesystem::is_directory(bundle)) {
        std::fprintf(stderr, "velmora: no bundle at %s (build it with the velmora_bundles target, or give --bundle DIR)\n", bundle.c_str());
        return 1;
    }
    NSBundle::setMainBundlePath(bundle);
    // Links the user opens (the catalogue's products, mail, telephone) go to
    // the desktop; tests record them instead.
    ExternalURLOpener::install();
    installCatalogueMoviePlayers();

    WindowHost host(options);
    if (!host.open()) {
        std::fprintf(stderr, "velmora: cannot open the window: %s\n", host.error().c_str());
        return 1;
    }
    return host.run(alloc_init<AppDelegate_Pad>());
}
