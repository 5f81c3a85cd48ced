#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// The user's settings: a dictionary kept in memory and written by
// synchronize() to Library/Preferences/Velmora.plist in the app home. Safe to
// use from any thread.
//
// Reads look at the values set by the program, then at the registered
// defaults. "AppleLanguages" is registered as the preferred languages of the
// environment (["en"] by default).
//
// A preferences file that cannot be read is not overwritten as it stands: the
// first synchronize moves it aside (a numbered ".corrupt" copy) before writing.
class NSUserDefaults {
public:
    static NSUserDefaults& standardUserDefaults();
    // Forgets the loaded settings, so the next use reads them again from the
    // app home as it is then ($VELMORA_HOME may have changed: tests).
    static void resetStandardUserDefaults();

    Value objectForKey(std::string_view key) const;
    // A string, or a number written as text; nothing otherwise.
    std::optional<std::string> stringForKey(std::string_view key) const;
    std::optional<Dictionary> dictionaryForKey(std::string_view key) const;
    std::optional<Array> arrayForKey(std::string_view key) const;
    // Missing keys read 0 / NO; strings are read as numbers ("12" -> 12, "YES" -> true).
    int64_t integerForKey(std::string_view key) const;
    float floatForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;

    // Setting a null value removes the key, like setObject:nil.
    void setObject(const Value& value, std::string_view key);
    void setInteger(int64_t value, std::string_view key) { setObject(Value(static_cast<long long>(value)), key); }
    void setFloat(float value, std::string_view key) { setObject(Value(value), key); }
    void setDouble(double value, std::string_view key) { setObject(Value(value), key); }
    void setBool(bool value, std::string_view key) { setObject(Value(value), key); }
    void removeObjectForKey(std::string_view key);
    // Values read when nothing was set; never written to disk.
    void registerDefaults(const Dictionary& defaults);

    // Writes the settings to disk (atomically). Answers false when that failed.
    bool synchronize();
    // The file the settings live in.
    std::string path() const;

private:
    NSUserDefaults();
    void loadIfNeeded() const;

    mutable std::recursive_mutex mutex_;
    mutable bool loaded_ { false };
    mutable bool corruptFileFound_ { false };
    mutable std::string path_;
    mutable Dictionary values_;
    Dictionary registered_;
};
