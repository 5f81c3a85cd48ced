#include "platform/foundation/NSLocale.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// "fr_FR.UTF-8@euro" -> "fr_FR"
std::string withoutCodeset(std::string_view locale)
{
    auto end = locale.find_first_of(".@");
    return std::string(locale.substr(0, end));
}

bool isPlainCLocale(const std::string& locale)
{
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
}

std::string languageOf(const std::string& locale)
{
    auto name = withoutCodeset(locale);
    auto end = name.find_first_of("_-");
    return name.substr(0, end);
}

} // namespace

std::vector<std::string> NSLocale::preferredLanguages()
{
    std::vector<std::string> languages;
    auto add = [&](const std::string& locale) {
        if (isPlainCLocale(locale))
            return;
        auto language = languageOf(locale);
        bool wellFormed = !language.empty() && std::all_of(language.begin(), language.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        if (wellFormed && std::find(languages.begin(), languages.end(), language) == languages.end())
            languages.push_back(language);
    };
    // LANGUAGE lists several in order, but only counts when a locale is set at all.
    std::string lcAll = environment("LC_ALL");
    std::string lcMessages = environment("LC_MESSAGES");
    std::string lang = environment("LANG");
    std::string effective = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
    if (!isPlainCLocale(effective)) {
        std::string list = environment("LANGUAGE");
        size_t start = 0;
        while (start <= list.size() && !list.empty()) {
            size_t colon = list.find(':', start);
            if (colon == std::string::npos)
                colon = list.size();
            add(list.substr(start, colon - start));
            start = colon + 1;
        }
        add(effective);
    }
    if (languages.empty())
        languages.push_back("en");
    return languages;
}

std::string NSLocale::currentLocaleIdentifier()
{
    for (const char* name : { "LC_ALL", "LC_COLLATE", "LANG" }) {
        std::string value = environment(name);
        if (value.empty())
            continue;
        if (isPlainCLocale(value))
            break;
        return withoutCodeset(value);
    }
    return "en_US";
}
