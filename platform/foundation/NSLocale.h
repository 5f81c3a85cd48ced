#pragma once

#include <string>
#include <vector>

// The user's languages and locale, read from the environment the program was
// started in (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
class NSLocale {
public:
    // Bare language codes, most preferred first ("fr", "de"); ["en"] when the
    // environment names none (or only "C" / "POSIX").
    static std::vector<std::string> preferredLanguages();
    // An ICU locale identifier such as "fr_FR" (LC_ALL, LC_COLLATE, LANG);
    // "en_US" by default.
    static std::string currentLocaleIdentifier();
};
