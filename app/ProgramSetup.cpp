#include "app/ProgramSetup.h"

#include "catalogue/CatalogueMoviePlayers.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/services/ExternalURLOpener.h"

#include <malloc.h>

#include <filesystem>

namespace {

std::filesystem::path programFolder()
{
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::current_path() : program.parent_path();
}

}

std::string defaultProgramBundle()
{
    auto folder = programFolder() / "bundles";
    for (auto size : { "full", "reduced" }) {
        auto candidate = folder / size / "main";
        if (std::filesystem::exists(candidate / "Velmora.xml"))
            return candidate.string();
    }
    return (folder / "full" / "main").string();
}

void prepareProgramProcess(const std::string& bundle)
{
    // Pictures are large (a frame is 1.9 MB) and come and go by the dozen:
    // with a fixed threshold they are always mapped on their own and go back
    // to the system when freed, instead of lingering in the heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    NSRunLoop::mainRunLoop();
    NSBundle::setMainBundlePath(bundle);
    // Links the user opens (the catalogue's products, mail, telephone) go to
    // the desktop; tests record them instead.
    ExternalURLOpener::install();
    installCatalogueMoviePlayers();
}
