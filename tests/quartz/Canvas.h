/*
 * Lets a test render a layer tree into memory and check the result by its channel values. The
 * compositor draws through the canvas's surface and scale, and at() then unpacks single pixels for
 * exact comparison, for PixelNear or for a whole-canvas count against another canvas. The stream
 * operator makes failed checks print readable channels. Layers are placed in points, while pixels
 * are read in device pixels.
 */
#pragma once

#include "platform/quartz/CACompositor.h"
#include "platform/quartz/CALayer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

// A small ARGB32 surface the compositor draws into, read pixel by pixel
// (premultiplied, as cairo keeps them). save() writes a PNG under the build
// folder to look at.
class Canvas {
public:
    struct Pixel {
        int red, green, blue, alpha;
        bool operator==(const Pixel&) const = default;
    };

    // Width and height are in points. The product with the scale is cut to a whole number, so 10
    // by 10 at scale 2 gives a surface of 20 by 20 pixels.
    Canvas(int width, int height, double scale = 1)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width * scale), int(height * scale)))
        , scale_(scale)
    {
    }
    ~Canvas() { cairo_surface_destroy(surface_); }
    // The destructor gives up the canvas's one reference to the surface, so a copy would give it
    // up twice.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void render(CALayer& root) { CACompositor::renderTreeIntoSurface(root, surface_, scale_); }

    cairo_surface_t* surface() const { return surface_; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    double scale() const { return scale_; }

    // How many pixels differ from the other canvas's (of the same size) by
    // more than `tolerance` in a channel.
    int differingPixels(const Canvas& other, int tolerance = 0) const
    {
        int count = 0;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) {
                Pixel a = at(x, y), b = other.at(x, y);
                // The largest channel difference decides and the comparison adds 0 or 1, so a
                // pixel counts once however many channels differ. At tolerance 2, differences of
                // 3, 0, 0, 0 count and 2, 2, 2, 2 do not.
                count += std::max({ std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue), std::abs(a.alpha - b.alpha) }) > tolerance;
            }
        return count;
    }

    // In device pixels.
    Pixel at(int x, int y) const
    {
        // Cairo may still hold back drawing, so it is flushed before the memory is read.
        cairo_surface_flush(surface_);
        // The stride is in bytes, so the row is found through a byte pointer before the cast to
        // 32-bit pixels.
        const uint8_t* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        uint32_t value = reinterpret_cast<const uint32_t*>(row)[x];
        return { int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF), int(value >> 24) };
    }

    void save(const std::string& name) const
    {
        const char* build = std::getenv("VELMORA_BUILD_DIR");
        std::filesystem::path base = build ? std::filesystem::path(build) : std::filesystem::temp_directory_path();
        std::filesystem::path folder = base / "test-output" / "quartz";
        std::filesystem::create_directories(folder);
        cairo_surface_write_to_png(surface_, (folder / (name + ".png")).c_str());
    }

private:
    cairo_surface_t* surface_;
    double scale_;
};

inline std::ostream& operator<<(std::ostream& out, const Canvas::Pixel& p)
{
    return out << "(r " << p.red << ", g " << p.green << ", b " << p.blue << ", a " << p.alpha << ")";
}

inline constexpr Canvas::Pixel kClear { 0, 0, 0, 0 };

// Equal within a rounding step or two (antialiasing, alpha of 0.5 giving 127 or 128).
inline ::testing::AssertionResult PixelNear(const Canvas::Pixel& actual, const Canvas::Pixel& expected, int tolerance = 2)
{
    // Both directions are tested, so at tolerance 2 an expected 128 accepts 126 to 130.
    auto close = [&](int a, int b) { return a - b <= tolerance && b - a <= tolerance; };
    if (close(actual.red, expected.red) && close(actual.green, expected.green) && close(actual.blue, expected.blue)
        && close(actual.alpha, expected.alpha))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not near " << expected;
}
