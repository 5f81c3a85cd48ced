/*
 * Keeps settings in two layers, stored values over registered defaults, behind one mutex. The file
 * is read on first use, and every later read or change works in memory until synchronize() writes
 * the stored layer back. Typed getters all go through objectForKey() and convert its result. A
 * file that cannot be read is remembered, so that the next write first moves it out of the way.
 */
#include "platform/foundation/NSUserDefaults.h"

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDataFile.h"

#include <cstdio>

namespace {
constexpr const char* kFileName = "Velmora.plist";
}

NSUserDefaults::NSUserDefaults() = default;

NSUserDefaults& NSUserDefaults::standardUserDefaults()
{
    // Never destroyed: singletons may read settings from their destructors at exit.
    static auto* defaults = new NSUserDefaults();
    return *defaults;
}

void NSUserDefaults::resetStandardUserDefaults()
{
    // Nothing is written first, so changes not yet synchronized are lost. The next access reads
    // the file again, but the program's registered defaults must be registered anew.
    auto& defaults = standardUserDefaults();
    std::lock_guard lock(defaults.mutex_);
    defaults.loaded_ = false;
    defaults.corruptFileFound_ = false;
    defaults.values_.clear();
    defaults.registered_.clear();
}

void NSUserDefaults::loadIfNeeded() const
{
    // Callers must hold mutex_, since this fills the shared members without locking.
    if (loaded_)
        return;
    // Set before the work, so a failed read is not tried again on each access.
    loaded_ = true;
    path_ = stringByAppendingPathComponent(preferencesDirectory(), kFileName);
    auto* self = const_cast<NSUserDefaults*>(this);
    // Goes into the registered layer, so a stored "AppleLanguages" in the file still wins.
    if (!self->registered_.contains("AppleLanguages")) {
        Array languages;
        for (auto& language : NSLocale::preferredLanguages())
            languages.emplace_back(language);
        self->registered_.set("AppleLanguages", std::move(languages));
    }
    UserDataFile::removeStaleTemporaries(path_);
    // No file is the normal first run: the settings start empty and nothing is reported.
    if (!NSFileManager::defaultManager().fileExistsAtPath(path_))
        return;
    NSError error;
    auto stored = PropertyList::dictionaryWithContentsOfFile(path_, &error);
    if (stored) {
        values_ = std::move(*stored);
        return;
    }
    corruptFileFound_ = true;
    std::fprintf(stderr, "user defaults: %s; starting from empty settings\n", error.localizedDescription.c_str());
}

Value NSUserDefaults::objectForKey(std::string_view key) const
{
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    // A stored value hides the registered one: with 5 registered and 7 stored, the answer is 7.
    if (auto* value = values_.find(key))
        return *value;
    return registered_[key];
}

std::optional<std::string> NSUserDefaults::stringForKey(std::string_view key) const
{
    Value value = objectForKey(key);
    // Numbers are answered as text; other types, booleans among them, give nullopt rather than a
    // converted string.
    if (value.isString() || value.type() == Value::Type::Integer || value.type() == Value::Type::Real)
        return value.stringValue();
    return std::nullopt;
}

std::optional<Dictionary> NSUserDefaults::dictionaryForKey(std::string_view key) const
{
    Value value = objectForKey(key);
    // The pointer leads into the local value, so the contents are moved out before that value goes
    // away.
    if (auto* dictionary = value.asDictionary())
        return std::move(*dictionary);
    return std::nullopt;
}

std::optional<Array> NSUserDefaults::arrayForKey(std::string_view key) const
{
    Value value = objectForKey(key);
    if (auto* array = value.asArray())
        return std::move(*array);
    return std::nullopt;
}

int64_t NSUserDefaults::integerForKey(std::string_view key) const
{
    return objectForKey(key).integerValue();
}

float NSUserDefaults::floatForKey(std::string_view key) const
{
    return objectForKey(key).floatValue();
}

double NSUserDefaults::doubleForKey(std::string_view key) const
{
    return objectForKey(key).doubleValue();
}

bool NSUserDefaults::boolForKey(std::string_view key) const
{
    return objectForKey(key).boolValue();
}

void NSUserDefaults::setObject(const Value& value, std::string_view key)
{
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    // Null removes the stored value, which lets the registered default show through again.
    if (value.isNull())
        values_.remove(key);
    else
        values_.set(std::string(key), value);
}

void NSUserDefaults::removeObjectForKey(std::string_view key)
{
    setObject(Value(), key);
}

void NSUserDefaults::registerDefaults(const Dictionary& defaults)
{
    std::lock_guard lock(mutex_);
    // Loading comes first, so the program's own "AppleLanguages" would replace the one set there.
    loadIfNeeded();
    for (auto& [key, value] : defaults)
        registered_.set(key, value);
}

bool NSUserDefaults::synchronize()
{
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    if (corruptFileFound_) {
        // Keep the unreadable file for whoever wants to rescue it.
        if (UserDataFile::keepAside(path_, "user defaults"))
            corruptFileFound_ = false;
        else
            return false;
    }
    NSError error;
    // Only the stored layer is written; registered defaults never reach the file. After a failure
    // the values remain in memory, so a later call can retry.
    if (!PropertyList::write(Value(values_), path_, PropertyList::Format::XML, true, &error)) {
        std::fprintf(stderr, "user defaults: %s\n", error.localizedDescription.c_str());
        return false;
    }
    return true;
}

std::string NSUserDefaults::path() const
{
    std::lock_guard lock(mutex_);
    // path_ is worked out during loading, so asking for it may read the file.
    loadIfNeeded();
    return path_;
}
