#pragma once

#include <memory>
#include <string>
#include <string_view>

// One-line diagnostics on standard output, stamped with the clock's absolute
// time, the source file's name and the line. The line's layout is fixed here;
// callers pass their text as an argument, never as a format, so a stray '%' in
// a message cannot read arguments that were never passed.
class DebugOutput {
public:
    static DebugOutput& sharedDebug();

    void output(const char* fileName, int lineNumber, std::string_view input);

    // The line exactly as output() writes it, for a given absolute time.
    static std::string formatLine(double absoluteTime, const char* fileName, int lineNumber, std::string_view input);

    DebugOutput(const DebugOutput&) = delete;
    DebugOutput& operator=(const DebugOutput&) = delete;

private:
    DebugOutput() = default;
};
