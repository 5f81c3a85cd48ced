#include "XvfbDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const char* const kServer = "/usr/bin/Xvfb";
// Far beyond what a server needs to start on a loaded machine.
constexpr int kStartLimitMilliseconds = 60 * 1000;

} // namespace

bool XvfbDisplay::installed()
{
    return access(kServer, X_OK) == 0;
}

XvfbDisplay::XvfbDisplay(const std::string& screen)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        error_ = std::string("no pipe for the display number: ") + std::strerror(errno);
        return;
    }
    int readEnd = pipeEnds[0], writeEnd = pipeEnds[1];
    // The server writes the number to this descriptor, its copy of the pipe's
    // write end; the server's only descriptor beside the standard ones.
    constexpr int kServerWriteEnd = 3;
    if (writeEnd == kServerWriteEnd)
        fcntl(writeEnd, F_SETFD, 0); // kept open across the start, as a copy would be
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd, kServerWriteEnd);
    // Its notices (fonts, the socket folder's owner) are not the test's.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> arguments { kServer, "-displayfd", std::to_string(kServerWriteEnd), "-screen", "0", screen + "x24",
        "-nolisten", "tcp" };
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int spawned = posix_spawn(&server_, kServer, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(writeEnd);
    if (spawned != 0) {
        server_ = -1;
        close(readEnd);
        error_ = std::string("cannot start Xvfb: ") + std::strerror(spawned);
        return;
    }
    // The number and a line end; the end of the pipe when the server gave up.
    std::string number;
    pollfd waiting { readEnd, POLLIN, 0 };
    for (;;) {
        int ready = poll(&waiting, 1, kStartLimitMilliseconds);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            error_ = "Xvfb named no display within a minute";
            break;
        }
        char c = 0;
        ssize_t got = read(readEnd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            error_ = "Xvfb ended without naming a display";
            break;
        }
        if (c == '\n') {
            name_ = ":" + number;
            break;
        }
        number += c;
    }
    close(readEnd);
}

XvfbDisplay::~XvfbDisplay()
{
    if (server_ <= 0)
        return;
    kill(server_, SIGTERM);
    int status = 0;
    while (waitpid(server_, &status, 0) < 0 && errno == EINTR) {
    }
}
