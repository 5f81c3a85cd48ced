#pragma once

#include <optional>
#include <string>
#include <vector>

// Programs started without a shell: the arguments go to the program as they
// are, whatever characters they hold. The program is looked up on $PATH when
// its name has no "/".
class ChildProcess {
public:
    // Starts the program and does not wait for it (it is reaped in the
    // background, so no zombie stays). False when it cannot be started.
    static bool spawnDetached(const std::vector<std::string>& arguments);
    // Starts the program, writes `input` to its standard input, closes it and
    // waits; answers the exit status (nothing when it could not run or was killed).
    static std::optional<int> runWithInput(const std::vector<std::string>& arguments, const std::string& input);
    // The program's path on $PATH (or as given when it holds a "/"), when it is executable.
    static std::optional<std::string> findProgram(const std::string& name);
};
