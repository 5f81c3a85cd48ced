/*
 * Joins and splits path strings, and finds the app's folders on disk. The string functions first
 * drop trailing slashes where these would hide the last component, and none of them looks at the
 * file system. The folder functions all build on NSHomeDirectory(), which picks the home from the
 * environment on each call and makes its standard folders when the home has changed since the last
 * call.
 */
#include "platform/foundation/NSPathUtilities.h"

#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace {

// Keeps at least one character, so "a//" becomes "a" but "///" stays "/". The result points into
// the caller's string and must not outlive it.
std::string_view withoutTrailingSlashes(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

void makeFolder(const std::string& path)
{
    std::error_code ignored; // a folder we cannot make shows up as a failed read or write later
    std::filesystem::create_directories(path, ignored);
}

} // namespace

std::string stringByAppendingPathComponent(std::string_view path, std::string_view component)
{
    path = withoutTrailingSlashes(path);
    // Slashes on both sides of the joint are dropped so that exactly one is put back: "/a/" and
    // "//b/" give "/a/b". A component made only of slashes becomes empty and leaves the path
    // alone.
    while (!component.empty() && component.front() == '/')
        component.remove_prefix(1);
    component = withoutTrailingSlashes(component);
    if (component.empty() || component == "/")
        return std::string(path);
    if (path.empty())
        return std::string(component);
    if (path == "/")
        return "/" + std::string(component);
    return std::string(path) + "/" + std::string(component);
}

std::string stringByAppendingPathExtension(std::string_view path, std::string_view extension)
{
    path = withoutTrailingSlashes(path);
    if (extension.empty())
        return std::string(path);
    return std::string(path) + "." + std::string(extension);
}

std::string lastPathComponent(std::string_view path)
{
    path = withoutTrailingSlashes(path);
    if (path == "/")
        return "/";
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string stringByDeletingLastPathComponent(std::string_view path)
{
    path = withoutTrailingSlashes(path);
    auto slash = path.rfind('/');
    // A bare "a" has no parent and gives "", while "/a" gives "/" and "a/b/" gives "a".
    if (slash == std::string_view::npos)
        return "";
    if (slash == 0)
        return path.size() > 1 ? "/" : "/";
    return std::string(path.substr(0, slash));
}

std::string pathExtension(std::string_view path)
{
    auto last = lastPathComponent(path);
    auto dot = last.rfind('.');
    // A leading dot marks a hidden file, not an extension: ".profile" gives "", "x.tar.gz" gives
    // "gz". A name ending in a dot gives "" too.
    if (dot == std::string::npos || dot == 0)
        return "";
    return last.substr(dot + 1);
}

std::string stringByDeletingPathExtension(std::string_view path)
{
    path = withoutTrailingSlashes(path);
    auto extension = pathExtension(path);
    if (extension.empty())
        return std::string(path);
    // The extra 1 is the dot: "a/b.png" has 7 characters, less 3 and 1 leaves "a/b".
    return std::string(path.substr(0, path.size() - extension.size() - 1));
}

std::vector<std::string> pathComponents(std::string_view path)
{
    std::vector<std::string> components;
    if (path.empty())
        return components;
    if (path.front() == '/')
        components.push_back("/");
    size_t start = 0;
    while (start < path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos)
            slash = path.size();
        // Skips the empty pieces around repeated or leading slashes, so "/a//b" gives "/", "a",
        // "b".
        if (slash > start)
            components.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    // The size check keeps a plain "/" from being listed twice.
    if (path.size() > 1 && path.back() == '/')
        components.push_back("/");
    return components;
}

std::string stringByExpandingTildeInPath(std::string_view path)
{
    if (path.empty() || path.front() != '~')
        return std::string(path);
    if (path.size() > 1 && path[1] != '/')
        return std::string(path); // another user's home is not ours to give
    // The slash after "~" is kept as the separator, so "~/x" becomes the home followed by "/x".
    return NSHomeDirectory() + std::string(path.substr(1));
}

std::string NSHomeDirectory()
{
    std::string home;
    if (const char* explicitHome = std::getenv("VELMORA_HOME"); explicitHome && *explicitHome) {
        home = explicitHome;
    } else if (const char* data = g_get_user_data_dir(); g_path_is_absolute(data)) {
        home = stringByAppendingPathComponent(data, "velmora");
    } else {
        // A relative $XDG_DATA_HOME is invalid (XDG base directories) and ignored.
        home = stringByAppendingPathComponent(g_get_home_dir(), ".local/share/velmora");
    }
    // Callers append "/" and a folder name, so the home must not end in a slash itself.
    home = std::string(withoutTrailingSlashes(home));
    // The home is read again on every call, so a test that points
    // $VELMORA_HOME elsewhere gets a fresh, complete home.
    // Never destroyed: a worker thread still running while the process
    // exits may ask for the home after the statics have gone.
    static auto& mutex = *new std::mutex;
    static auto& lastMade = *new std::string;
    std::lock_guard lock(mutex);
    // Folders are made only when the home differs from the last one; one deleted while the program
    // runs is not made again here.
    if (home != lastMade) {
        for (const char* folder : { "Documents", "Library/Caches", "Library/Preferences" })
            makeFolder(home + "/" + folder);
        lastMade = home;
    }
    return home;
}

std::string NSTemporaryDirectory()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string path = tmp && *tmp ? tmp : "/tmp";
    // An empty $TMPDIR has already been replaced by "/tmp", so back() has a character to read.
    // Callers can append a file name directly.
    if (path.back() != '/')
        path += '/';
    return path;
}

std::vector<std::string> NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory directory, NSSearchPathDomainMask, bool expandTilde)
{
    const char* relative = "Documents";
    switch (directory) {
    case NSDocumentDirectory:
        relative = "Documents";
        break;
    case NSLibraryDirectory:
        relative = "Library";
        break;
    case NSCachesDirectory:
        relative = "Library/Caches";
        break;
    case NSApplicationSupportDirectory:
        relative = "Library/Application Support";
        break;
    }
    std::string full = NSHomeDirectory() + "/" + relative;
    // Made on every call, which also covers Application Support, a folder NSHomeDirectory() does
    // not make.
    makeFolder(full);
    return { expandTilde ? full : std::string("~/") + relative };
}

std::string preferencesDirectory()
{
    return NSHomeDirectory() + "/Library/Preferences";
}
