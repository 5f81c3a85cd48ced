// The atlas program: the window host running the application delegate with a
// bundle, by default the full demo bundle that the build writes beside the
// program.
//
//   velmora [--bundle DIR] [--tall]

#include "app/AppDelegate_Pad.h"
#include "app/ProgramSetup.h"
#include "platform/foundation/StartupTimeline.h"
#include "platform/host/WindowHost.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

int usage(const char* program)
{
    std::fprintf(stderr, "usage: %s [--bundle DIR] [--tall]\n", program);
    return 2;
}

}

int main(int argc, char** argv)
{
    std::string bundle = defaultProgramBundle();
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
    prepareProgramProcess(bundle);

    WindowHost host(options);
    if (!host.open()) {
        std::fprintf(stderr, "velmora: cannot open the window: %s\n", host.error().c_str());
        return 1;
    }
    StartupTimeline::mark("window-open");
    return host.run(alloc_init<AppDelegate_Pad>());
}
