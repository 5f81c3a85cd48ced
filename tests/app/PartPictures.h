#pragma once

#include "platform/graphics/UIImage.h"

#include <memory>
#include <string>
#include <vector>

class XMLNode;

// What the app tests compare the screen with: the part on screen, its path
// from the top part, and its pictures in the bundle.
std::string currentHeader();
// The headers of the parts from the top part's child down to the current
// part (the top part itself is left out: the home crumb stands for it).
std::vector<std::string> currentPath();
UIImageRef anteriorPictureOf(const std::string& part);
// Samples that differ between two renders of the 320 x 480 window at scale 2,
// taken inside the picture and clear of the neighbour buttons, whose pulse
// never stands still.
int differingPictureSamples(const CGImageRef& a, const CGImageRef& b);
