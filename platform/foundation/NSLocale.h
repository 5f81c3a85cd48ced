#pragma once

#include <string>
#include <vector>

// The user's languages and locale, read from the environment the program was
// started in (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
class NSLocale {
public:
    // Bare language codes, most preferred first ("fr", "de"); ["en"] when the
    // environment names none (or only "C" / "POSIX"). The user's files and the
    // strings tables go by these, so a regional variant finds what the
    // language's other variants wrote.
    static std::vector<std::string> preferredLanguages();
    // The same languages as a phone's language list names them: the bare code
    // for a language's home variant ("fr" for fr_FR, "en" for en_US), the code
    // with its region for any other ("fr_CA", "en_GB"); ["en"] by default.
    static std::vector<std::string> preferredLanguageVariants();
    // An ICU locale identifier such as "fr_FR" (LC_ALL, LC_COLLATE, LANG);
    // "en_US" by default.
    static std::string currentLocaleIdentifier();
};
