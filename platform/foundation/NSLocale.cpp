/*
 * Works out the user's languages and locale from environment variables, read afresh on each call.
 * Both language lists take the same path: preferredLocales gathers the raw names, then
 * preferredLanguagesAs filters them, converts them with the function it is given and drops
 * repeats. The locale identifier is found separately, from a different set of variables.
 */
#include "platform/foundation/NSLocale.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <unicode/locid.h>

namespace {

std::string environment(const char* name)
{
    // getenv gives null for an unset variable; callers see unset and empty as the same thing.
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
    // Searching backwards from position 0 tests only the start, so "C.UTF-8" counts as plain.
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
}

std::string languageOf(const std::string& locale)
{
    auto name = withoutCodeset(locale);
    // "pt_BR.UTF-8" becomes "pt_BR" above and "pt" here.
    auto end = name.find_first_of("_-");
    return name.substr(0, end);
}

// "fr_FR" -> "fr", "fr_CA" -> "fr_CA", "en_US" -> "en": the region stays
// only where it is not the language's most likely one.
std::string languageVariantOf(const std::string& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale parsed(withoutCodeset(locale).c_str());
    parsed.minimizeSubtags(status);
    // A name that ICU cannot handle falls back to the bare language code.
    if (U_FAILURE(status) || parsed.isBogus())
        return languageOf(locale);
    return parsed.getName();
}

// The locales the environment names, most preferred first; none while no
// locale is set (LANGUAGE then does not count either).
std::vector<std::string> preferredLocales()
{
    std::vector<std::string> locales;
    std::string lcAll = environment("LC_ALL");
    std::string lcMessages = environment("LC_MESSAGES");
    std::string lang = environment("LANG");
    // The first non-empty variable wins, so LC_ALL overrides LC_MESSAGES, which overrides LANG.
    std::string effective = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
    if (isPlainCLocale(effective))
        return locales;
    std::string list = environment("LANGUAGE");
    size_t start = 0;
    // "fr:de" yields "fr", then "de", and start becomes 6, past the size of 5, which ends the
    // loop. An empty entry, as in "fr::de", is added here and dropped later by
    // preferredLanguagesAs.
    while (start <= list.size() && !list.empty()) {
        size_t colon = list.find(':', start);
        if (colon == std::string::npos)
            colon = list.size();
        locales.push_back(list.substr(start, colon - start));
        start = colon + 1;
    }
    // The locale in effect comes last, as a fallback behind the explicit list.
    locales.push_back(effective);
    return locales;
}

// The preferred locales in the form `languageIn` gives, without repeats or
// ill-formed languages; English when none is left.
std::vector<std::string> preferredLanguagesAs(std::string (*languageIn)(const std::string&))
{
    std::vector<std::string> languages;
    for (const auto& locale : preferredLocales()) {
        if (isPlainCLocale(locale))
            continue;
        auto bare = languageOf(locale);
        // Only lower-case ASCII letters pass, so an entry such as "FR" or "12" is skipped.
        bool wellFormed = !bare.empty() && std::all_of(bare.begin(), bare.end(), [](char c) { return c >= 'a' && c <= 'z'; });
        if (!wellFormed)
            continue;
        auto language = languageIn(locale);
        // Compared after conversion: fr_FR and fr_CA collapse into one "fr" as bare codes but stay
        // "fr" and "fr_CA" as variants.
        if (std::find(languages.begin(), languages.end(), language) == languages.end())
            languages.push_back(std::move(language));
    }
    if (languages.empty())
        languages.push_back("en");
    return languages;
}

} // namespace

std::vector<std::string> NSLocale::preferredLanguages()
{
    return preferredLanguagesAs(languageOf);
}

std::vector<std::string> NSLocale::preferredLanguageVariants()
{
    return preferredLanguagesAs(languageVariantOf);
}

std::string NSLocale::currentLocaleIdentifier()
{
    // The first variable that is set decides. LC_ALL=C ends the search and gives "en_US" even when
    // LANG is fr_FR.UTF-8.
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
