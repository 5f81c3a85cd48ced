#pragma once

#include "platform/foundation/Value.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A folder of resources: the atlas's bundle (written by the bundle builder) is
// the main bundle. Its resources sit at its root; localized ones in
// "<language>.lproj" folders, each with its "Localizable.strings" table.
//
// The main bundle is the folder given by setMainBundlePath() (the program's
// option, or a test), else $VELMORA_BUNDLE, else "Velmora.bundle" or "bundle"
// beside the program.
//
// Paths answered are "" when the resource does not exist (the phone's nil).
class NSBundle {
public:
    static NSBundle& mainBundle();
    static void setMainBundlePath(const std::string& path);

    explicit NSBundle(std::string path);

    const std::string& bundlePath() const { return path_; }
    const std::string& resourcePath() const { return path_; }

    // "name.type" in `directory` (relative to the resources), looked for at the
    // top first, then in the localization's folder (`localization`, or the
    // bundle's chosen one). An empty type takes `name` as the whole file name.
    std::string pathForResource(std::string_view name, std::string_view type, std::string_view directory = {}, std::string_view localization = {}) const;
    std::vector<std::string> pathsForResourcesOfType(std::string_view type, std::string_view directory = {}) const;

    // The text for `key` in `table` ("Localizable" when empty) of the chosen
    // localization; `value` when the key is missing and `value` is not empty,
    // else the key itself.
    std::string localizedStringForKey(std::string_view key, std::string_view value = {}, std::string_view table = {}) const;

    // The ".lproj" names present, sorted.
    std::vector<std::string> localizations() const;
    // The localization used: the first preferred language the bundle has,
    // else "en", else the first it has. Chosen once, like the phone does at launch.
    std::string preferredLocalization() const;
    // Forgets the chosen localization and loaded tables (tests that change languages).
    void resetLocalizationCache();

    // Info.plist at the bundle's root, overlaid by the localization's InfoPlist.strings.
    Value objectForInfoDictionaryKey(std::string_view key) const;

private:
    const Dictionary& table(const std::string& localization, const std::string& name) const;

    std::string path_;
    mutable std::mutex mutex_;
    mutable std::optional<std::string> chosenLocalization_;
    mutable std::map<std::string, Dictionary> tables_;
};

// NSLocalizedString(key, comment): the main bundle's "Localizable" text for key.
std::string NSLocalizedString(std::string_view key, std::string_view comment = {});
