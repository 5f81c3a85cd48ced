#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/Value.h"

// A language chosen for the application apart from the system's list, kept in
// "locale.app" in Documents, and text lookups in that language's strings table.
class Localize : public NSObject {
public:
    static std::shared_ptr<Localize> getInstance();

    void init() override;
    // Runs once, when the settings file is first created, before it is written.
    virtual void setDefaults() { }
    void saveSettings();

    // The text under `key` in the stored language's table; nothing when there
    // is no language, no table or no such key. Read afresh on every call.
    std::optional<std::string> getLocalizedStringForKey(std::string_view key) const;
    // The first preferred language when the bundle has a table for it, else "en".
    std::string getCurrentLocale() const;
    // True when `language` has a table. An empty name or one without a table
    // falls back to "en" and answers false; with overWriteIfExist false a
    // language already stored is never replaced.
    bool setLocaleForApplication(std::string_view language, bool overWriteIfExist);
    const std::string& getError() const { return error_; }

    const Dictionary& settings() const { return settings_; }
    const std::string& path() const { return path_; }

private:
    static bool hasStringsTable(std::string_view language);

    Dictionary settings_;
    std::string path_;
    std::string error_;
};
