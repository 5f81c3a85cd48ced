#include "NotesBenchServer.h"

#include "notes/NotesSettings.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Reachability.h"

#include <mysql.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kScript = VELMORA_NOTES_SOURCE_DIR "/scripts/notes-server.sh";

std::string startedDirectory;
int watchdogPipe = -1;
pid_t watchdog = -1;

// A child that waits for this process to end, however it ends (a return,
// exit, a signal, a crash), and then stops the server and removes its
// folder: an atexit handler alone never runs when a signal ends the run.
void startWatchdog()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    // Built before the fork: the child only reads and execs.
    std::string command = "bash \"$0\" stop \"$1\" >/dev/null 2>&1; rm -rf -- \"$1\"";
    const char* argv[] = { "bash", "-c", command.c_str(), kScript, startedDirectory.c_str(), nullptr };
    pid_t child = fork();
    if (child < 0) {
        close(ends[0]);
        close(ends[1]);
        return;
    }
    if (child == 0) {
        close(ends[1]);
        char byte;
        // Returns when every copy of the write end is closed: this process is gone.
        while (read(ends[0], &byte, 1) != 0) {
        }
        execv("/bin/bash", const_cast<char* const*>(argv));
        _exit(127);
    }
    close(ends[0]);
    watchdogPipe = ends[1];
    watchdog = child;
}

// At a normal exit the stop runs now and is waited for, so the server is
// gone when the program has ended.
void stopStarted()
{
    if (watchdogPipe < 0)
        return;
    close(watchdogPipe);
    watchdogPipe = -1;
    int status = 0;
    waitpid(watchdog, &status, 0);
}

// The app home of this run, a plain buffer so that it is still there when
// the exit handler that removes the home runs.
char benchHome[] = "/tmp/velmora-notes-home-XXXXXX";

void removeBenchHome()
{
    std::error_code ignored;
    std::filesystem::remove_all(benchHome, ignored);
}

} // namespace

const std::string& NotesBenchServer::directory()
{
    static const std::string dir = [] {
        if (const char* given = std::getenv("VELMORA_NOTES_SERVER_DIR"); given && *given)
            return std::string(given);
        char pattern[] = "/tmp/velmora-notes-bench-XXXXXX";
        startedDirectory = mkdtemp(pattern);
        std::string command = std::string("bash '") + kScript + "' start '" + startedDirectory
            + "' --service '" VELMORA_NOTES_SERVICE "' >/dev/null";
        int started = std::system(command.c_str());
        // The watchdog also cleans up after a start that failed half-way.
        startWatchdog();
        std::atexit(stopStarted);
        if (started != 0) {
            std::fprintf(stderr, "the notes server did not start\n");
            std::exit(1);
        }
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
    static const bool homeMade = [] {
        if (!mkdtemp(benchHome)) {
            std::perror("the benchmark's app home");
            std::exit(1);
        }
        // Registered before the notes client and cache register theirs, so
        // it runs after their workers have stopped writing into the home.
        return std::atexit(removeBenchHome) == 0;
    }();
    (void)homeMade;
    setenv("VELMORA_HOME", benchHome, 1);
    NSUserDefaults::resetStandardUserDefaults();
    Reachability::setStatusForTesting(ReachableViaWiFi);
}
