#pragma once

#include "platform/graphics/CGImage.h"

#include <cstdint>
#include <string>
#include <vector>

// Picture files in and out. Every function is safe on any thread.
namespace ImageCodec {

enum class Format { Unknown, PNG, JPEG, GIF };

// Sniffs the format from the first bytes.
Format detectFormat(const uint8_t* bytes, size_t size);

struct Decoded {
    CGImageRef image;  // null on failure
    std::string error; // why, when image is null
};

// Whether a picture of this size may be decoded. Every decoder asks with the
// size its header claims, before it takes any pixel memory: a damaged or
// hostile header must not cost the program hundreds of megabytes.
bool sizeAcceptable(size_t width, size_t height);

// PNG, JPEG or GIF (first frame), whichever the bytes hold.
Decoded decode(const uint8_t* bytes, size_t size);
Decoded decodePNG(const uint8_t* bytes, size_t size);
Decoded decodeJPEG(const uint8_t* bytes, size_t size);
Decoded decodeGIF(const uint8_t* bytes, size_t size);
Decoded decodeFile(const std::string& path);

// PNG, 8 bits RGBA (RGB for opaque pictures), fast compression: these files
// are caches and exports, rewritten often, so speed beats size. Empty on failure.
std::vector<uint8_t> encodePNG(const CGImage& image);
// For tests and fixtures: a baseline JPEG of the (opaque) image.
std::vector<uint8_t> encodeJPEG(const CGImage& image, int quality);

} // namespace ImageCodec
