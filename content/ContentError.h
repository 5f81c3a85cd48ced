#pragma once

#include <string>

// Why the content file could not be read: a missing file, or the place where
// the XML reader rejected it (line and column count from 1).
struct ContentError {
    std::string path;
    std::string message;
    long line { 0 };
    long column { 0 };

    // "<path>:<line>:<column>: <message>", without the place when it has none.
    std::string description() const;
};
