#include "notes/NotesSettings.h"

#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/PropertyList.h"

#include <cstdlib>
#include <mutex>
#include <optional>

namespace {

std::mutex settingsMutex;
std::optional<NotesSettings> currentSettings;

std::string stringFor(const Dictionary& settings, std::string_view key)
{
    const Value* value = settings.find(key);
    return value ? value->stringValue() : std::string();
}

} // namespace

std::string NotesSettings::defaultPath()
{
    if (const char* path = std::getenv("VELMORA_NOTES_SETTINGS"); path && *path)
        return path;
    return NSHomeDirectory() + "/Library/NotesServer/notes-settings.plist";
}

NotesSettings NotesSettings::load(const std::string& path)
{
    NotesSettings settings;
    auto dictionary = PropertyList::dictionaryWithContentsOfFile(path.empty() ? defaultPath() : path);
    if (!dictionary)
        return settings;
    settings.notesServerHost = stringFor(*dictionary, "notesServerHost");
    if (auto port = stringFor(*dictionary, "notesServerPort"); !port.empty())
        settings.port = std::atoi(port.c_str());
    settings.notesDatabaseUser = stringFor(*dictionary, "notesDatabaseUser");
    settings.notesDatabasePassword = stringFor(*dictionary, "notesDatabasePassword");
    settings.serverCA = stringFor(*dictionary, "notesServerCA");
    settings.reachabilityProbeHost = stringFor(*dictionary, "reachabilityProbeHost");
    settings.mailBaseURL = stringFor(*dictionary, "notesMailBaseURL");
    if (settings.mailBaseURL.empty() && !settings.notesServerHost.empty())
        settings.mailBaseURL = "https://" + settings.notesServerHost;
    return settings;
}

NotesSettings NotesSettings::current()
{
    std::lock_guard lock(settingsMutex);
    if (!currentSettings)
        currentSettings = load();
    return *currentSettings;
}

void NotesSettings::setCurrent(NotesSettings settings)
{
    std::lock_guard lock(settingsMutex);
    currentSettings = std::move(settings);
}
