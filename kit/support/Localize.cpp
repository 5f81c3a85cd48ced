#include "kit/support/Localize.h"

#include <vector>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDataFile.h"

namespace {

constexpr const char* kLanguageKey = "language";
constexpr const char* kFallbackLanguage = "en";
constexpr const char* kNoTableWarning = "Warning! you have no localized string for this locale. I've setup EN locale for you.";

std::string stringsTablePath(std::string_view language)
{
    return NSBundle::mainBundle().pathForResource("Localizable", "strings", "", std::string(language));
}

}

std::shared_ptr<Localize> Localize::getInstance()
{
    // Made once, under the lock of a function-local static, and never freed.
    static const std::shared_ptr<Localize> instance = alloc_init<Localize>();
    return instance;
}

void Localize::init()
{
    NSObject::init();
    error_.clear();
    // Asked afresh (not the kept Utils path), so the file follows the app home.
    std::vector<std::string> documents = NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSUserDomainMask, true);
    path_ = stringByAppendingPathComponent(documents.empty() ? std::string() : documents.front(), "locale.app");
    // The chosen language is the user's: a damaged file is set aside, not
    // silently replaced, and what a killed save left is cleared.
    UserDataFile::removeStaleTemporaries(path_);
    auto isDictionary = [](const Value& value) { return value.asDictionary() != nullptr; };
    if (auto stored = UserDataFile::read(path_, "language setting", isDictionary)) {
        settings_ = *stored->asDictionary();
        return;
    }
    settings_ = Dictionary();
    setDefaults();
    saveSettings();
}

void Localize::saveSettings()
{
    // Through a temporary file and a rename: an interrupted write must not
    // leave a torn settings file behind.
    PropertyList::write(Value(settings_), path_, PropertyList::Format::XML, true);
}

bool Localize::hasStringsTable(std::string_view language)
{
    return !language.empty() && !stringsTablePath(language).empty();
}

std::optional<std::string> Localize::getLocalizedStringForKey(std::string_view key) const
{
    const std::string* language = settings_[kLanguageKey].asString();
    if (!language || language->empty())
        return std::nullopt;
    std::string path = stringsTablePath(*language);
    if (path.empty())
        return std::nullopt;
    auto table = PropertyList::dictionaryWithContentsOfFile(path);
    if (!table)
        return std::nullopt;
    const std::string* text = (*table)[key].asString();
    if (!text)
        return std::nullopt;
    return *text;
}

std::string Localize::getCurrentLocale() const
{
    const Value& preferred = NSUserDefaults::standardUserDefaults().objectForKey("AppleLanguages");
    const std::string* first = preferred[0].asString();
    if (first && hasStringsTable(*first))
        return *first;
    return kFallbackLanguage;
}

bool Localize::setLocaleForApplication(std::string_view language, bool overWriteIfExist)
{
    error_.clear();
    bool languageStored = settings_.contains(kLanguageKey);
    if (hasStringsTable(language)) {
        if (overWriteIfExist) {
            settings_.set(kLanguageKey, std::string(language));
            saveSettings();
        }
        return true;
    }
    error_ = NSBundle::mainBundle().localizedStringForKey(kNoTableWarning, kNoTableWarning, "");
    // Told not to overwrite, a language the user chose before stays chosen;
    // English fills in only where nothing was chosen yet.
    if (overWriteIfExist || !languageStored) {
        settings_.set(kLanguageKey, kFallbackLanguage);
        saveSettings();
    }
    return false;
}
