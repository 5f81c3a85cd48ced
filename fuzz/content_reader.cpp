// The content file: read into the element tree and the store's tables, then
// walked into the list of parts as the program does after loading. Every
// input starts from empty singletons.
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/Store.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string contentFile()
{
    const char* home = std::getenv("VELMORA_HOME");
    return (std::filesystem::path(home ? home : std::filesystem::temp_directory_path().string()) / "Velmora.xml").string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = contentFile();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    auto manager = MainManager::center();
    if (!manager->loadXMLFileAtPath(path))
        manager->getParts();
    Store::resetInstance();
    MainManager::resetCenter();
    Logic::resetCenter();
    return 0;
}
