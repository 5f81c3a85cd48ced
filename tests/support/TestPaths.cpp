#include "TestPaths.h"

#include <cstdlib>
#include <filesystem>

namespace {
std::string fromEnvironment(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}
}

std::string sourceDirectory()
{
    // The build names the source root; __FILE__ may be relative when the compiler cache rewrites
    // paths, and then it would depend on the working directory.
    return fromEnvironment("VELMORA_SOURCE_DIR", VELMORA_SOURCE_ROOT);
}

std::string buildDirectory()
{
    return fromEnvironment("VELMORA_BUILD_DIR", std::filesystem::current_path().string());
}
