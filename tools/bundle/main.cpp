/*
 * Turns the command line into options and hands them to writeBundles. Exit code 2 means bad usage,
 * 1 that writing failed, with the error text on stderr, and 0 success. Arguments may come in any
 * order, but only one folder is accepted.
 */
#include "BundleWriter.h"

#include <cstdio>
#include <cstring>
#include <string>

// velmora-bundle-builder OUTPUT_FOLDER [--reduced] [--only NAME]
// Writes the demo bundles "main", "main-reversed", "area" and
// "area-quicknav" into OUTPUT_FOLDER, full size unless --reduced.
int main(int argc, char** argv)
{
    BundleOptions options;
    for (int i = 1; i < argc; ++i) {
        // A trailing --only without a name falls through to the usage text, as does an unknown
        // option.
        if (!std::strcmp(argv[i], "--reduced"))
            options.reduced = true;
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            options.only = argv[++i];
        else if (argv[i][0] != '-' && options.outputFolder.empty())
            options.outputFolder = argv[i];
        else {
            std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [--reduced] [--only main|main-reversed|area|area-quicknav]\n", argv[0]);
            return 2;
        }
    }
    if (options.outputFolder.empty()) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [--reduced]\n", argv[0]);
        return 2;
    }
    std::string error = writeBundles(options);
    if (!error.empty()) {
        std::fprintf(stderr, "velmora-bundle-builder: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
