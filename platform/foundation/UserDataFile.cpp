/*
 * A failed read passes the damaged file to keepAside, which renames it to a free name or, failing
 * that, records its path in a process-wide set. Saving consults that set first and refuses a
 * recorded path, so the protection depends on the file having been read before it is written. The
 * set lives in memory only, and a later keepAside that succeeds takes the path out again.
 */
#include "platform/foundation/UserDataFile.h"

#include "platform/foundation/NSError.h"
#include "platform/foundation/PropertyList.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>

namespace {

// Paths whose damaged file could not be moved aside (a read-only folder, a
// full disk): writing there would destroy it.
std::mutex& stuckLock()
{
    static auto* lock = new std::mutex();
    return *lock;
}

// Callers hold stuckLock() while they use the set.
std::set<std::string>& stuckPaths()
{
    // Never destroyed: saves may run while the program exits.
    static auto* paths = new std::set<std::string>();
    return *paths;
}

bool isStuck(const std::string& path)
{
    std::lock_guard lock(stuckLock());
    return stuckPaths().contains(path);
}

void setStuck(const std::string& path, bool stuck)
{
    std::lock_guard lock(stuckLock());
    if (stuck)
        stuckPaths().insert(path);
    else
        stuckPaths().erase(path);
}

}

std::optional<Value> UserDataFile::read(const std::string& path, std::string_view what, const std::function<bool(const Value&)>& accept)
{
    std::error_code failure;
    if (!std::filesystem::exists(path, failure))
        return std::nullopt;
    NSError error;
    auto value = PropertyList::read(path, &error);
    if (value && (!accept || accept(*value)))
        return value;
    // A value that is present here was refused by `accept`, so the error has no reason to give.
    std::string reason = value ? "it does not hold what it should" : error.localizedDescription;
    std::fprintf(stderr, "%.*s: %s cannot be read (%s)\n", static_cast<int>(what.size()), what.data(), path.c_str(), reason.c_str());
    keepAside(path, what);
    return std::nullopt;
}

Dictionary UserDataFile::readDictionary(const std::string& path, std::string_view what)
{
    auto value = read(path, what, [](const Value& read) { return read.isDictionary(); });
    if (!value)
        return {};
    // Never null here, because the check passed to read() admits dictionaries only.
    return std::move(*value->asDictionary());
}

bool UserDataFile::write(const Value& value, const std::string& path, NSError* error)
{
    NSError failure;
    if (isStuck(path)) {
        failure = { NSCocoaErrorDomain, 0, "not writing " + path + ": its damaged file could not be moved aside",
            "a damaged copy of the file could not be moved aside" };
    } else if (PropertyList::write(value, path, PropertyList::Format::XML, true, &failure)) {
        return true;
    }
    if (error)
        *error = failure;
    else if (!isStuck(path)) // said once, when the file could not be moved aside
        std::fprintf(stderr, "%s\n", failure.localizedDescription.c_str());
    return false;
}

std::optional<std::string> UserDataFile::keepAside(const std::string& path, std::string_view what)
{
    std::error_code failure;
    std::string aside = path + ".corrupt";
    // With ".corrupt" and ".corrupt.2" taken, this ends at ".corrupt.3". The search matters
    // because a rename can replace an existing file. An error while looking ends the loop and
    // skips the rename, so no unchecked name is used.
    for (int number = 2; std::filesystem::exists(aside, failure) && !failure; ++number)
        aside = path + ".corrupt." + std::to_string(number);
    if (!failure)
        std::filesystem::rename(path, aside, failure);
    if (failure) {
        std::fprintf(stderr, "%.*s: %s could not be kept aside (%s); it will not be overwritten\n", static_cast<int>(what.size()), what.data(), path.c_str(), failure.message().c_str());
        setStuck(path, true);
        return std::nullopt;
    }
    std::fprintf(stderr, "%.*s: the damaged file is kept as %s\n", static_cast<int>(what.size()), what.data(), aside.c_str());
    setStuck(path, false);
    return aside;
}

void UserDataFile::removeStaleTemporaries(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code failure;
    fs::path file(path);
    auto prefix = file.filename().string() + ".tmp-";
    // The error_code forms end the scan quietly when the folder is missing or unreadable.
    for (fs::directory_iterator it(file.parent_path(), failure), end; !failure && it != end; it.increment(failure)) {
        auto name = it->path().filename().string();
        // mkstemp's six characters after the prefix.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
            // Kept apart from `failure`, so one file that cannot be removed does not end the scan.
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}
