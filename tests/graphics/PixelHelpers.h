/*
 * Paints small pictures from a function of the pixel position, runs drawing code in an off-screen
 * context and gives back images whose pixels tests can compare. The named colours, near and the
 * stream operator serve the assertions on what was drawn.
 */
#pragma once

#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIGraphics.h"

#include <cstdlib>
#include <functional>
#include <ostream>
#include <vector>

// Small pictures and pixel reading for the drawing tests.
namespace pixels {

using Pixel = CGImage::Pixel;

inline constexpr Pixel red { 255, 0, 0, 255 };
inline constexpr Pixel green { 0, 255, 0, 255 };
inline constexpr Pixel blue { 0, 0, 255, 255 };
inline constexpr Pixel white { 255, 255, 255, 255 };
inline constexpr Pixel black { 0, 0, 0, 255 };
inline constexpr Pixel clear { 0, 0, 0, 0 };

// A picture whose pixel (x, y), top row first, is paint(x, y) (straight alpha).
inline CGImageRef makeImage(size_t width, size_t height, const std::function<Pixel(size_t, size_t)>& paint)
{
    std::vector<uint32_t> data(width * height);
    bool alpha = false;
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            Pixel p = paint(x, y);
            alpha |= p.alpha != 255;
            // Stored colours are premultiplied, and adding 127 before dividing by 255 rounds to
            // nearest: a channel of 200 at alpha 128 gives 25727 / 255, so 100.
            auto pre = [&](uint8_t c) { return uint32_t((c * p.alpha + 127) / 255); };
            data[y * width + x] = (uint32_t(p.alpha) << 24) | (pre(p.red) << 16) | (pre(p.green) << 8) | pre(p.blue);
        }
    }
    return CGImage::createWithARGB32(reinterpret_cast<const uint8_t*>(data.data()), width, height, width * 4, alpha);
}

// Top-left red, top-right blue, bottom-left green, bottom-right white.
inline CGImageRef quadrants(size_t width, size_t height)
{
    return makeImage(width, height, [&](size_t x, size_t y) {
        bool right = x >= width / 2, bottom = y >= height / 2;
        return bottom ? (right ? white : green) : (right ? blue : red);
    });
}

// Each channel must be within the tolerance by itself: with the default 2, a red of 10 matches 12
// but not 13, however well the others agree.
inline bool near(Pixel a, Pixel b, int tolerance = 2)
{
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance && std::abs(a.blue - b.blue) <= tolerance
        && std::abs(a.alpha - b.alpha) <= tolerance;
}

// Runs draw in a fresh image context of width x height points at scale 1.
inline CGImageRef render(size_t width, size_t height, const std::function<void(const CGContextRef&)>& draw)
{
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(CGFloat(width), CGFloat(height)), false, 1);
    draw(UIGraphicsGetCurrentContext());
    // The image must be taken while the context is still current, since the next call ends it.
    UIImageRef image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image ? image->CGImage() : nullptr;
}

}

// Declared outside the pixels namespace because Pixel is only an alias there: argument-dependent
// lookup, as GoogleTest uses it to print failures, looks where CGImage lives. The int casts keep
// byte channels from printing as characters.
inline std::ostream& operator<<(std::ostream& out, const CGImage::Pixel& p)
{
    return out << "(" << int(p.red) << ", " << int(p.green) << ", " << int(p.blue) << ", " << int(p.alpha) << ")";
}
