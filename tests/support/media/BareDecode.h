#pragma once

#include "platform/graphics/CGImage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The reference the players are measured against: a file's video decoded
// with FFmpeg alone and converted to ARGB32 (bilinear, as the players scale).
// Shared by the media tests and the playback benchmark.

// Calls `each` for every frame in order with its start time and pixels
// (rows of width * 4 bytes), scaled to width x height (0 x 0: the video's own
// size). With `soundRate` above 0 the sound track is decoded along, as a
// player must, and converted to 16-bit stereo at that rate (then dropped).
// Answers the frame count, or -1 when the file has no video FFmpeg can
// decode.
using BareFrameVisitor = std::function<void(double time, const uint8_t* pixels, int width, int height)>;
int forEachBareFrame(const std::string& path, int width, int height, const BareFrameVisitor& each, int soundRate = 0);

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

// Every frame kept in memory: for the short test clips only.
BareMovie decodeWholeMovie(const std::string& path, int width = 0, int height = 0);

// Whether `image` holds exactly the pixels of `frame`.
bool samePicture(const CGImageRef& image, const BareFrame& frame, int width, int height);
