/*
 * Reads the kernel's estimate of available memory from a text file and converts it from kibibytes
 * to bytes, then to whole pages. Nothing is cached, so each call reads the file anew.
 */
#include "platform/services/MemoryStatistics.h"

#include <cstdlib>
#include <fstream>
#include <limits>
#include <unistd.h>

uint64_t MemoryStatistics::pageSize()
{
    long size = sysconf(_SC_PAGESIZE);
    // sysconf answers -1 on failure; the fallback also keeps freePageCount from dividing by zero.
    return size > 0 ? static_cast<uint64_t>(size) : 4096;
}

std::optional<uint64_t> MemoryStatistics::availableBytes(const std::string& meminfoPath)
{
    std::ifstream file(meminfoPath);
    std::string line;
    while (std::getline(file, line)) {
        // rfind with position 0 matches only at the start of the line; the 13 below is the length
        // of this label.
        if (line.rfind("MemAvailable:", 0) != 0)
            continue;
        const char* text = line.c_str() + 13;
        char* end = nullptr;
        unsigned long long kibibytes = std::strtoull(text, &end, 10);
        if (end == text)
            return std::nullopt;
        // Too large a figure is capped instead of wrapping round in the multiplication.
        if (kibibytes > std::numeric_limits<uint64_t>::max() / 1024)
            return std::numeric_limits<uint64_t>::max();
        return static_cast<uint64_t>(kibibytes) * 1024;
    }
    return std::nullopt;
}

std::optional<uint64_t> MemoryStatistics::freePageCount(const std::string& meminfoPath)
{
    auto bytes = availableBytes(meminfoPath);
    if (!bytes)
        return std::nullopt;
    // Rounds down: 8000 kB is 8192000 bytes, or 2000 pages of 4096.
    return *bytes / pageSize();
}
