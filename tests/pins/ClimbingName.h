#pragma once

#include <string>

// A content name, relative to the main bundle's resource folder, that climbs
// out of it through ".." to the file at the absolute `path`: what content
// must never be able to reach.
std::string nameClimbingOutOfTheBundleTo(const std::string& path);
