#pragma once

#include "platform/graphics/CGImage.h"

#include <string>
#include <vector>

// The reference the players are measured against: every frame of a file's
// video decoded with FFmpeg alone and converted to ARGB32, with its start time.
struct BareFrame {
    double time;
    std::vector<uint8_t> pixels; // width * 4 bytes per row
};

struct BareMovie {
    int width { 0 };
    int height { 0 };
    std::vector<BareFrame> frames;
    // The frame that shows at `seconds` (the last one starting at or before it).
    const BareFrame& frameAt(double seconds) const;
};

BareMovie decodeWholeMovie(const std::string& path);

// Whether `image` holds exactly the pixels of `frame`.
bool samePicture(const CGImageRef& image, const BareFrame& frame, int width, int height);
