#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets every variable the preferred-language lookup reads, so a test's
// result does not depend on the environment that runs it, and puts them all
// back when it goes: LANG = `locale`, LANGUAGE = `languages`, LC_ALL and
// LC_MESSAGES unset (nullptr unsets too).
class ScopedLocale {
public:
    explicit ScopedLocale(const char* locale, const char* languages = nullptr)
    {
        for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE" }) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        put("LANG", locale);
        put("LANGUAGE", languages);
    }
    ~ScopedLocale()
    {
        for (const auto& [name, value] : saved_)
            put(name.c_str(), value ? value->c_str() : nullptr);
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    static void put(const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
