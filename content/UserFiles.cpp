/*
 * Builds paths in Documents and the pieces of the file names that go there. The folder falls back
 * to the home directory and the language to "en" when the platform lists none. Text becomes a name
 * part through safeFileNamePart first, because documentsFilePath appends its name unchecked.
 */
#include "content/UserFiles.h"

#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSPathUtilities.h"

#include <cstdint>
#include <cstdio>

std::string documentsFilePath(const std::string& name)
{
    auto folders = NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSUserDomainMask, true);
    return stringByAppendingPathComponent(folders.empty() ? NSHomeDirectory() : folders.front(), name);
}

std::string firstPreferredLanguage()
{
    auto languages = NSLocale::preferredLanguages();
    return languages.empty() ? std::string("en") : languages.front();
}

std::string safeFileNamePart(const std::string& text)
{
    std::string safe = text;
    for (char& c : safe) {
        if (c == '/' || c == '\0')
            c = '_';
    }
    if (safe.size() <= kMaxFileNamePart)
        return safe;
    // FNV-1a: the same name on every machine and every run, unlike std::hash.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char suffix[18];
    std::snprintf(suffix, sizeof suffix, "-%016llx", static_cast<unsigned long long>(hash));
    // The suffix is a dash and 16 hex digits, so keep starts at 64 - 17 = 47 and the result never
    // exceeds 64 bytes.
    size_t keep = kMaxFileNamePart - (sizeof suffix - 1);
    // Never cut inside a character.
    while (keep > 0 && (static_cast<unsigned char>(safe[keep]) & 0xC0) == 0x80)
        --keep;
    return safe.substr(0, keep) + suffix;
}
