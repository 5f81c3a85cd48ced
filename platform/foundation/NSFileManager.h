#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct NSError;

// File operations by path. Failures answer false / nothing and fill `error`;
// nothing here follows a path through a shell.
class NSFileManager {
public:
    static NSFileManager& defaultManager();

    bool fileExistsAtPath(const std::string& path, bool* isDirectory = nullptr) const;
    bool createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories, NSError* error = nullptr);
    // A new file with `contents`, replacing one that is there.
    bool createFileAtPath(const std::string& path, std::string_view contents);
    // Removes a file, or a folder with everything in it.
    bool removeItemAtPath(const std::string& path, NSError* error = nullptr);
    // The names in a folder (not "." and ".."), sorted by byte value.
    std::optional<std::vector<std::string>> contentsOfDirectoryAtPath(const std::string& path, NSError* error = nullptr) const;
    // Copies a file or a whole folder; fails when `to` already exists.
    bool copyItemAtPath(const std::string& from, const std::string& to, NSError* error = nullptr);
    // Moves (renames, or copies then removes across file systems); fails when `to` exists.
    bool moveItemAtPath(const std::string& from, const std::string& to, NSError* error = nullptr);
    std::optional<uint64_t> fileSizeAtPath(const std::string& path) const;
};
