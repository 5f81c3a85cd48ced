/*
 * Answers questions about paths and changes files through std::filesystem, using the overloads
 * that take an error_code so that failures come back as values. Most failures pass through report,
 * which fills the NSError and returns false, letting a method return its result directly. The
 * shared manager holds no state of its own. Moving builds on copying and removing when a plain
 * rename cannot do the job.
 */
#include "platform/foundation/NSFileManager.h"

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

bool report(NSError* error, const std::error_code& code, const std::string& what, const std::string& path)
{
    NSError::set(error, NSPOSIXErrorDomain, code.value(), what + " " + path + ": " + code.message());
    // The system's own words, for a message that names the file otherwise.
    if (error)
        error->localizedFailureReason = code.message();
    return false;
}

} // namespace

NSFileManager& NSFileManager::defaultManager()
{
    static NSFileManager manager;
    return manager;
}

bool NSFileManager::fileExistsAtPath(const std::string& path, bool* isDirectory) const
{
    std::error_code code;
    // status() follows symbolic links, so a link whose target is gone counts as absent. So does a
    // path that cannot be examined.
    auto status = fs::status(path, code);
    bool exists = !code && fs::exists(status);
    if (isDirectory)
        *isDirectory = exists && fs::is_directory(status);
    return exists;
}

bool NSFileManager::createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories, NSError* error)
{
    std::error_code code;
    if (withIntermediateDirectories) {
        fs::create_directories(path, code);
        if (code)
            return report(error, code, "cannot create", path);
        // A folder that is already there counts as success in this mode, so what matters is
        // whether the path is a folder in the end.
        if (!fs::is_directory(path, code))
            return report(error, std::make_error_code(std::errc::not_a_directory), "cannot create", path);
        return true;
    }
    // create_directory returns false without an error when the folder already exists. This mode
    // treats that as a failure, so file_exists stands in for the empty code.
    if (!fs::create_directory(path, code))
        return report(error, code ? code : std::make_error_code(std::errc::file_exists), "cannot create", path);
    return true;
}

bool NSFileManager::createFileAtPath(const std::string& path, std::string_view contents)
{
    // Written atomically, so a failed write leaves a previous file intact.
    return writeToFile(contents, path, true);
}

bool NSFileManager::removeItemAtPath(const std::string& path, NSError* error)
{
    std::error_code code;
    // symlink_status looks at the link itself, so a dangling link can still be removed. The check
    // is needed because remove_all treats a missing path as success.
    if (!fs::exists(fs::symlink_status(path, code)))
        return report(error, std::make_error_code(std::errc::no_such_file_or_directory), "cannot remove", path);
    fs::remove_all(path, code);
    if (code)
        return report(error, code, "cannot remove", path);
    return true;
}

std::optional<std::vector<std::string>> NSFileManager::contentsOfDirectoryAtPath(const std::string& path, NSError* error) const
{
    std::error_code code;
    fs::directory_iterator it(path, code);
    if (code) {
        report(error, code, "cannot list", path);
        return std::nullopt;
    }
    std::vector<std::string> names;
    // A failed increment also turns the iterator into the end iterator, so the loop can finish
    // with code set. The check after it then drops the partial list.
    for (; it != fs::directory_iterator(); it.increment(code)) {
        if (code)
            break;
        names.push_back(it->path().filename().string());
    }
    if (code) {
        report(error, code, "cannot list", path);
        return std::nullopt;
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool NSFileManager::copyItemAtPath(const std::string& from, const std::string& to, NSError* error)
{
    std::error_code code;
    // Without this check, copying onto an existing folder would put the item inside it or merge
    // the two.
    if (fs::exists(fs::symlink_status(to, code)))
        return report(error, std::make_error_code(std::errc::file_exists), "cannot copy to", to);
    // Links inside the tree are copied as links, not as the files they point to.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, code);
    if (code)
        return report(error, code, "cannot copy", from);
    return true;
}

bool NSFileManager::moveItemAtPath(const std::string& from, const std::string& to, NSError* error)
{
    std::error_code code;
    // rename() would silently replace an existing file.
    if (fs::exists(fs::symlink_status(to, code)))
        return report(error, std::make_error_code(std::errc::file_exists), "cannot move to", to);
    fs::rename(from, to, code);
    // rename() cannot cross file systems. The source is removed only after the whole copy
    // succeeded; if that removal fails, the answer is false and the copy stays at the destination.
    if (code == std::errc::cross_device_link) {
        if (!copyItemAtPath(from, to, error))
            return false;
        return removeItemAtPath(from, error);
    }
    if (code)
        return report(error, code, "cannot move", from);
    return true;
}

std::optional<uint64_t> NSFileManager::fileSizeAtPath(const std::string& path) const
{
    std::error_code code;
    auto size = fs::file_size(path, code);
    // Nothing, rather than 0, keeps a failed query apart from an empty file.
    if (code)
        return std::nullopt;
    return static_cast<uint64_t>(size);
}
