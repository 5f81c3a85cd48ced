#include "NotesBenchServer.h"

#include "notes/NotesSettings.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Reachability.h"

#include <mysql.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace {

std::string startedDirectory;

void stopStarted()
{
    std::string command = "bash '" VELMORA_NOTES_SOURCE_DIR "/scripts/notes-server.sh' stop '" + startedDirectory + "' >/dev/null";
    std::system(command.c_str());
    std::filesystem::remove_all(startedDirectory);
}

} // namespace

const std::string& NotesBenchServer::directory()
{
    static const std::string dir = [] {
        if (const char* given = std::getenv("VELMORA_NOTES_SERVER_DIR"); given && *given)
            return std::string(given);
        char pattern[] = "/tmp/velmora-notes-bench-XXXXXX";
        startedDirectory = mkdtemp(pattern);
        std::string command = "bash '" VELMORA_NOTES_SOURCE_DIR "/scripts/notes-server.sh' start '" + startedDirectory
            + "' --service '" VELMORA_NOTES_SERVICE "' >/dev/null";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "the notes server did not start\n");
            std::exit(1);
        }
        std::atexit(stopStarted);
        return startedDirectory;
    }();
    return dir;
}

std::string NotesBenchServer::adminValue(const std::string& statement)
{
    MYSQL* sql = mysql_init(nullptr);
    const passwd* account = getpwuid(geteuid());
    std::string socket = directory() + "/mysqld.sock";
    std::string value;
    if (mysql_real_connect(sql, nullptr, account ? account->pw_name : "root", nullptr, "public_notes", 0, socket.c_str(), CLIENT_MULTI_RESULTS)
        && mysql_real_query(sql, statement.data(), statement.size()) == 0) {
        if (MYSQL_RES* result = mysql_store_result(sql)) {
            if (MYSQL_ROW row = mysql_fetch_row(result); row && row[0])
                value = row[0];
            mysql_free_result(result);
        }
    }
    mysql_close(sql);
    return value;
}

void NotesBenchServer::prepareProcess()
{
    NotesSettings::setCurrent(NotesSettings::load(directory() + "/notes-settings.plist"));
    char pattern[] = "/tmp/velmora-notes-home-XXXXXX";
    static std::string home = mkdtemp(pattern);
    setenv("VELMORA_HOME", home.c_str(), 1);
    NSUserDefaults::resetStandardUserDefaults();
    Reachability::setStatusForTesting(ReachableViaWiFi);
}
