/*
 * Starts other programs and looks them up, without going through a shell. Both launchers turn the
 * argument list into a null-terminated pointer array and let posix_spawnp search for the first
 * argument. One returns at once and leaves the waiting to a background thread; the other feeds
 * text to the child's standard input and blocks until it exits.
 */
#include "platform/services/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// The pointers refer to the strings in arguments, which must outlive the returned vector and stay
// unmodified.
std::vector<char*> argumentVector(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return argv;
}

std::optional<int> waitFor(pid_t pid)
{
    int status = 0;
    // A signal can interrupt the wait, so it is retried. A child killed by a signal has no exit
    // code and gives nullopt.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    if (!WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

} // namespace

bool ChildProcess::spawnDetached(const std::vector<std::string>& arguments)
{
    if (arguments.empty())
        return false;
    auto argv = argumentVector(arguments);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    // Someone has to collect the exit status, or the finished child would remain as a zombie while
    // this process runs.
    std::thread([pid] { waitFor(pid); }).detach();
    return true;
}

std::optional<int> ChildProcess::runWithInput(const std::vector<std::string>& arguments, const std::string& input)
{
    if (arguments.empty())
        return std::nullopt;
    int pipeEnds[2];
    // Close-on-exec keeps the child from inheriting the write end, which would stop it from ever
    // seeing end of input. The dup2 copy on standard input does not carry the flag.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
    auto argv = argumentVector(arguments);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's read end closed, writing fails once the child stops reading instead of
    // blocking on a full pipe.
    close(pipeEnds[0]);
    if (spawned != 0) {
        close(pipeEnds[1]);
        return std::nullopt;
    }
    // A reader that quits early must not kill us with SIGPIPE: MSG_NOSIGNAL
    // does not exist for pipes, so the signal is blocked for this thread.
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    size_t written = 0;
    while (written < input.size()) {
        ssize_t n = write(pipeEnds[1], input.data() + written, input.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    // Must come before the wait: a child that reads to end of input would otherwise never exit.
    close(pipeEnds[1]);
    struct timespec none = { 0, 0 };
    // Takes any SIGPIPE still pending, since restoring the old mask would deliver it.
    while (sigtimedwait(&blocked, nullptr, &none) > 0) { }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return waitFor(pid);
}

std::optional<std::string> ChildProcess::findProgram(const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? std::optional(name) : std::nullopt;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string folder = folders.substr(start, end - start);
        // Empty PATH entries are skipped, so "/a::/b" searches /a and then /b, not the current
        // folder.
        if (!folder.empty()) {
            std::string candidate = folder + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}
