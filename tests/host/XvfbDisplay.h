#pragma once

#include <string>
#include <sys/types.h>

// A virtual X display of its own for one test's child process. Xvfb started
// with -displayfd takes a free display number itself (its lock file is
// created atomically) and writes it down once it accepts connections, so
// tests starting at the same moment, in this suite or another, never share
// one; `xvfb-run -a` chooses the number before the server takes it, and two
// starts could both choose the same. The server stops with the object.
//
//   XvfbDisplay display("800x1100");
//   if (display.name().empty()) FAIL() << display.error();
//   setenv("DISPLAY", display.name().c_str(), 1);
class XvfbDisplay {
public:
    // `screen` as Xvfb takes it, without the depth: "800x1100".
    explicit XvfbDisplay(const std::string& screen);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    static bool installed();
    // ":N" once the server accepts connections; empty when it did not start.
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }

private:
    pid_t server_ { -1 };
    std::string name_;
    std::string error_;
};
