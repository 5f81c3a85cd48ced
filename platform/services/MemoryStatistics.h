#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The host's free-memory figure, as pages: MemAvailable of /proc/meminfo (what
// the kernel can hand out without swapping, page cache included), not the
// raw free pages, which on Linux are always few. Nothing when the file cannot
// be read or has no such line.
class MemoryStatistics {
public:
    static uint64_t pageSize();
    static std::optional<uint64_t> freePageCount(const std::string& meminfoPath = "/proc/meminfo");
    // MemAvailable in bytes.
    static std::optional<uint64_t> availableBytes(const std::string& meminfoPath = "/proc/meminfo");
};
