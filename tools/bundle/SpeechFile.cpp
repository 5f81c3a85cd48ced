/*
 * Turns words into a sound file at the given path by running espeak-ng as a child process and
 * waiting for it to end.
 */
#include "SpeechFile.h"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

std::string writeSpeech(std::string const& path, std::string const& words, std::string const& voice)
{
    // The "--" ends the options, so words that begin with a dash are still spoken.
    std::vector<std::string> arguments { "espeak-ng", "-v", voice, "-s", "150", "-w", path, "--", words };
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "espeak-ng", nullptr, nullptr, argv.data(), environ) != 0)
        return "cannot start espeak-ng for " + path;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "espeak-ng failed for " + path;
    return {};
}
