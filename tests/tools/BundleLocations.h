#pragma once

#include <string>

// Where the build writes the demo bundles:
// $VELMORA_BUILD_DIR/bundles/<size>/<name>, size "reduced" (150 x 197
// pictures) or "full" (600 x 788), name "main", "main-reversed", "area" or
// "area-quicknav".
std::string bundleFolder(std::string const& size, std::string const& name);
std::string builderProgram();
bool fileExists(std::string const& path);
