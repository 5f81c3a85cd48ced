#pragma once

#include <string>

// Where the build and the sources are, as CTest tells the test programs
// ($VELMORA_BUILD_DIR, $VELMORA_SOURCE_DIR); falls back to the compile-time
// source folder so a test program also runs by hand.
std::string buildDirectory();
std::string sourceDirectory();
