#pragma once

#include <string>

class PartTree;
struct PictureJob;

// Draws one part picture: backdrop and turntable for a part, the shaded
// solids, the faint outlines of its sub-parts' zoom and hit rectangles,
// and the label naming part, view and frame. Returns an error text or "".
std::string composePicture(PictureJob const&, PartTree const&, int width, int height, std::string const& outputRoot);
