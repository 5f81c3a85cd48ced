/*
 * Reads the notes server's settings from a property list and keeps one copy for the process.
 * current() loads the file on first use unless setCurrent has supplied settings already; both work
 * under one mutex and pass copies, so a caller's settings do not change under it.
 */
#include "notes/NotesSettings.h"

#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/PropertyList.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace {

// Guards currentSettings.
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
    // A variable that is set but empty counts as not set.
    if (const char* path = std::getenv("VELMORA_NOTES_SETTINGS"); path && *path)
        return path;
    return NSHomeDirectory() + "/Library/NotesServer/notes-settings.plist";
}

NotesSettings NotesSettings::load(const std::string& path)
{
    NotesSettings settings;
    const std::string file = path.empty() ? defaultPath() : path;
    // The file holds the database account's password: one that other users
    // may read is refused, as ssh refuses a private key others can read.
    struct stat info {};
    // Mode 0640 is refused for its group bit, 0600 passes. If stat fails, the read below decides.
    if (::stat(file.c_str(), &info) == 0 && (info.st_mode & (S_IRGRP | S_IROTH))) {
        std::fprintf(stderr, "velmora: %s can be read by other users; the public notes stay off until only you can read it "
                             "(chmod 600)\n", file.c_str());
        return settings;
    }
    auto dictionary = PropertyList::dictionaryWithContentsOfFile(file);
    if (!dictionary)
        return settings;
    settings.notesServerHost = stringFor(*dictionary, "notesServerHost");
    // Without this key the port stays 3306; text that is no number gives 0.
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
    // Loaded once: later edits to the file are not picked up, only setCurrent changes the
    // settings.
    if (!currentSettings)
        currentSettings = load();
    return *currentSettings;
}

void NotesSettings::setCurrent(NotesSettings settings)
{
    std::lock_guard lock(settingsMutex);
    currentSettings = std::move(settings);
}
