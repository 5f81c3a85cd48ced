#pragma once

#include <string>

// Where the notes server is and how to reach it. Never built in: the start
// script of the server writes them, with a password made per instance, into
// a settings file only the user can read. $VELMORA_NOTES_SETTINGS names the
// file; otherwise it is Library/NotesServer/notes-settings.plist in the app
// home (where scripts/run-atlas.sh keeps the program's instance).
struct NotesSettings {
    std::string notesServerHost;
    int port { 3306 };
    std::string notesDatabaseUser;
    std::string notesDatabasePassword;
    // The CA the server's certificate is verified against.
    std::string serverCA;
    std::string reachabilityProbeHost;
    // Where "/sendMail.php" is asked; "https://" + host when not given.
    std::string mailBaseURL;
    // Seconds; the read time-out bounds every wait on a statement.
    unsigned connectTimeout { 5 };
    unsigned readTimeout { 2 };

    static std::string defaultPath();
    // The settings in `path` (defaultPath() when empty); missing keys stay
    // empty. A file that group or others may read is refused (said on
    // stderr): nothing is taken from it.
    static NotesSettings load(const std::string& path = {});
    // The one used by the notes client and the confirmation mail; tests replace it.
    static NotesSettings current();
    static void setCurrent(NotesSettings settings);
};
