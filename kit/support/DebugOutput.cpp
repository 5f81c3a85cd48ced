#include "kit/support/DebugOutput.h"

#include <cstdio>

#include "platform/foundation/CFAbsoluteTime.h"

namespace {

// The part after the last '/', trailing slashes ignored ("a/b/c.cpp/" gives "c.cpp").
std::string_view lastPathComponent(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    auto slash = path.rfind('/');
    if (slash == std::string_view::npos || path.size() == 1)
        return path;
    return path.substr(slash + 1);
}

}

DebugOutput& DebugOutput::sharedDebug()
{
    // Made once, thread-safely, and kept for the life of the process.
    static DebugOutput instance;
    return instance;
}

std::string DebugOutput::formatLine(double absoluteTime, const char* fileName, int lineNumber, std::string_view input)
{
    std::string_view file = lastPathComponent(fileName ? std::string_view(fileName) : std::string_view());
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%.3f", absoluteTime);
    std::string line = "[T:";
    line += stamp;
    line += " F:";
    line += file;
    line += "  Line:";
    line += std::to_string(lineNumber);
    line += "]  ";
    line += input;
    line += " \n";
    return line;
}

void DebugOutput::output(const char* fileName, int lineNumber, std::string_view input)
{
    std::string line = formatLine(CFAbsoluteTimeGetCurrent(), fileName, lineNumber, input);
    // One write per line, so lines from several threads do not interleave.
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}
