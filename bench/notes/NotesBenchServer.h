#pragma once

#include <string>

// The notes server a benchmark or load run talks to: the instance named by
// $VELMORA_NOTES_SERVER_DIR, else a private one started in a temporary
// folder with the project's script (and stopped at exit).
class NotesBenchServer {
public:
    static const std::string& directory();
    // Runs a statement as the database owner (over the socket); "" or the
    // first value of the first row.
    static std::string adminValue(const std::string& statement);
    // Loads the settings, opens the reachability gate for tests and points
    // the app home at a fresh temporary folder, removed at exit.
    static void prepareProcess();
};
