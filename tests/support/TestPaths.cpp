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
    // tests/support/TestPaths.cpp -> the source root
    static const std::string fallback = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
    return fromEnvironment("VELMORA_SOURCE_DIR", fallback);
}

std::string buildDirectory()
{
    return fromEnvironment("VELMORA_BUILD_DIR", std::filesystem::current_path().string());
}
