/*
 * Finds resource files in a bundle folder and reads its string tables and Info.plist in one chosen
 * language. A single main bundle is made on first use behind a global mutex. Each bundle caches
 * its language and the tables it has loaded under its own mutex until the cache is reset. That
 * mutex is not recursive and preferredLocalization() takes it, so the lookups ask for the language
 * before they lock.
 */
#include "platform/foundation/NSBundle.h"

#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/PropertyList.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

// Guards the pointer below, not the bundle it points to, which has a lock of its own.
std::mutex g_mainBundleMutex;
std::unique_ptr<NSBundle> g_mainBundle;

std::string defaultMainBundlePath()
{
    if (const char* path = std::getenv("VELMORA_BUNDLE"); path && *path)
        return path;
    std::error_code code;
    auto program = std::filesystem::read_symlink("/proc/self/exe", code);
    // When the program's link cannot be read, the current folder stands in for the program's.
    auto folder = code ? std::filesystem::current_path() : program.parent_path();
    for (const char* name : { "Velmora.bundle", "bundle" }) {
        auto candidate = folder / name;
        if (std::filesystem::is_directory(candidate, code))
            return candidate.string();
    }
    // With neither folder present a path is still answered; lookups in it then find nothing.
    return (folder / "Velmora.bundle").string();
}

// The type may be given with or without its dot: "icon" with "png" or ".png" gives "icon.png".
std::string fileName(std::string_view name, std::string_view type)
{
    if (type.empty())
        return std::string(name);
    if (type.front() == '.')
        type.remove_prefix(1);
    return std::string(name) + "." + std::string(type);
}

// A folder that happens to have the resource's name does not count.
bool isFile(const std::string& path)
{
    bool isDirectory = false;
    return NSFileManager::defaultManager().fileExistsAtPath(path, &isDirectory) && !isDirectory;
}

} // namespace

// The reference stays good after setMainBundlePath(), which retires the old object instead of
// destroying it.
NSBundle& NSBundle::mainBundle()
{
    std::lock_guard lock(g_mainBundleMutex);
    if (!g_mainBundle)
        g_mainBundle = std::make_unique<NSBundle>(defaultMainBundlePath());
    return *g_mainBundle;
}

void NSBundle::setMainBundlePath(const std::string& path)
{
    std::lock_guard lock(g_mainBundleMutex);
    // The old bundle object is kept: callers may hold a reference to it.
    static std::vector<std::unique_ptr<NSBundle>> retired;
    if (g_mainBundle)
        retired.push_back(std::move(g_mainBundle));
    g_mainBundle = std::make_unique<NSBundle>(path);
}

NSBundle::NSBundle(std::string path)
    : path_(std::move(path))
{
    // Paths made from the bundle outlive the working folder they were given in:
    // movies become file URLs, which resolve a relative path against the home.
    if (!path_.empty() && path_.front() != '/') {
        std::error_code error;
        auto absolute = std::filesystem::absolute(path_, error);
        // If the current folder cannot be found, the path stays relative.
        if (!error)
            path_ = absolute.lexically_normal().string();
    }
    // Normalising keeps a trailing slash: "bundle/" given in /work becomes "/work/bundle/" and
    // then "/work/bundle". The size test leaves the root "/" alone.
    while (path_.size() > 1 && path_.back() == '/')
        path_.pop_back();
}

std::string NSBundle::pathForResource(std::string_view name, std::string_view type, std::string_view directory, std::string_view localization) const
{
    if (name.empty())
        return {};
    auto file = fileName(name, type);
    auto folder = stringByAppendingPathComponent(path_, directory);
    auto top = stringByAppendingPathComponent(folder, file);
    // A file at the top hides a localized one of the same name, and the language is not worked out
    // at all when the top has it.
    if (isFile(top))
        return top;
    std::string language = localization.empty() ? preferredLocalization() : std::string(localization);
    if (language.empty())
        return {};
    // The language folder sits inside the directory asked for: "maps" with "en" looks in
    // "maps/en.lproj", not "en.lproj/maps".
    auto localized = stringByAppendingPathComponent(stringByAppendingPathComponent(folder, language + ".lproj"), file);
    return isFile(localized) ? localized : std::string();
}

// Looks only at the folder itself, not at its language folders; a folder that cannot be listed
// gives an empty list.
std::vector<std::string> NSBundle::pathsForResourcesOfType(std::string_view type, std::string_view directory) const
{
    auto folder = stringByAppendingPathComponent(path_, directory);
    std::vector<std::string> paths;
    auto names = NSFileManager::defaultManager().contentsOfDirectoryAtPath(folder);
    if (!names)
        return paths;
    if (!type.empty() && type.front() == '.')
        type.remove_prefix(1);
    for (auto& name : *names) {
        auto path = stringByAppendingPathComponent(folder, name);
        if (isFile(path) && (type.empty() || pathExtension(name) == type))
            paths.push_back(path);
    }
    return paths;
}

std::vector<std::string> NSBundle::localizations() const
{
    std::vector<std::string> found;
    auto names = NSFileManager::defaultManager().contentsOfDirectoryAtPath(path_);
    if (!names)
        return found;
    for (auto& name : *names) {
        if (pathExtension(name) == "lproj")
            found.push_back(stringByDeletingPathExtension(name));
    }
    return found;
}

// The lock is let go while the folder and the defaults are read, so two threads may both work out
// the choice; the later one then stores its result.
std::string NSBundle::preferredLocalization() const
{
    {
        std::lock_guard lock(mutex_);
        if (chosenLocalization_)
            return *chosenLocalization_;
    }
    auto available = localizations();
    std::string chosen;
    if (auto languages = NSUserDefaults::standardUserDefaults().arrayForKey("AppleLanguages")) {
        for (auto& language : *languages) {
            auto code = language.stringValue();
            // The whole code must match a folder name: "fr-CA" does not pick "fr.lproj".
            if (std::find(available.begin(), available.end(), code) != available.end()) {
                chosen = code;
                break;
            }
        }
    }
    if (chosen.empty() && std::find(available.begin(), available.end(), "en") != available.end())
        chosen = "en";
    if (chosen.empty() && !available.empty())
        chosen = available.front();
    std::lock_guard lock(mutex_);
    // An empty choice is stored as well, so a bundle without language folders is not listed again
    // on each call.
    chosenLocalization_ = chosen;
    return chosen;
}

// Clearing the tables ends the life of references given out by table(), hence the lock.
void NSBundle::resetLocalizationCache()
{
    std::lock_guard lock(mutex_);
    chosenLocalization_.reset();
    tables_.clear();
}

// The reference points into the map, where later insertions do not move it; callers use it only
// while they hold the lock.
const Dictionary& NSBundle::table(const std::string& localization, const std::string& name) const
{
    std::string cacheKey = localization + "/" + name;
    // Called with mutex_ held.
    auto it = tables_.find(cacheKey);
    if (it != tables_.end())
        return it->second;
    Dictionary loaded;
    auto path = stringByAppendingPathComponent(stringByAppendingPathComponent(path_, localization + ".lproj"), name + ".strings");
    // A bundle with no chosen language keeps its tables at the root.
    if (localization.empty())
        path = stringByAppendingPathComponent(path_, name + ".strings");
    if (auto strings = PropertyList::dictionaryWithContentsOfFile(path))
        loaded = std::move(*strings);
    // A table that could not be read is stored empty, so the disk is tried once until the cache is
    // reset.
    return tables_.emplace(cacheKey, std::move(loaded)).first->second;
}

std::string NSBundle::localizedStringForKey(std::string_view key, std::string_view value, std::string_view tableName) const
{
    std::string language = preferredLocalization();
    std::string name = tableName.empty() ? "Localizable" : std::string(tableName);
    std::lock_guard lock(mutex_);
    const Value* text = table(language, name).find(key);
    // An entry that is not a string counts as missing. The text is copied out before the lock is
    // released.
    if (text && text->isString())
        return *text->asString();
    return std::string(value.empty() ? key : value);
}

Value NSBundle::objectForInfoDictionaryKey(std::string_view key) const
{
    std::string language = preferredLocalization();
    {
        std::lock_guard lock(mutex_);
        if (auto* localized = table(language, "InfoPlist").find(key))
            return *localized;
    }
    // Unlike the tables, this file is read again on each call that gets here, outside the lock. A
    // missing file gives an empty Value.
    auto info = PropertyList::dictionaryWithContentsOfFile(stringByAppendingPathComponent(path_, "Info.plist"));
    return info ? (*info)[key] : Value();
}

std::string NSLocalizedString(std::string_view key, std::string_view)
{
    return NSBundle::mainBundle().localizedStringForKey(key);
}
