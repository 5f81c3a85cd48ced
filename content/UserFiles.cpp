#include "content/UserFiles.h"

#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSPathUtilities.h"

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
    return safe;
}
