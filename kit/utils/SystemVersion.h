#pragma once

#include <string_view>

// Version strings compared the way the phone's numeric search does: runs of
// digits as numbers, so "10.3" is not lower than "7.0".
int compareVersionsNumerically(std::string_view left, std::string_view right);

// Whether the device's system version is the given one or later.
bool systemVersionIsAtLeast(std::string_view version);
