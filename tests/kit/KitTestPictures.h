#pragma once

#include <string>
#include <vector>

// Small stand-ins for the bundle pictures of the tool bar and the breadcrumb
// bar, written as PNG files into a folder (a fixture bundle): white glyphs on
// a transparent ground, so that tinting and placing show in a picture.

// "tool0.png" ... "tool6.png", 30 x 30 points each; answers their names.
std::vector<std::string> writeToolIcons(const std::string& folder);
// "home.png", a 30 x 30 house.
void writeHomePicture(const std::string& folder);
