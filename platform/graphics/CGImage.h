#pragma once

#include "platform/graphics/CGGeometry.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

class CGImage;
using CGImageRef = std::shared_ptr<const CGImage>;

enum class CGImageAlphaInfo {
    None = 0,
    PremultipliedLast = 1,
    PremultipliedFirst = 2,
    Last = 3,
    First = 4,
    NoneSkipLast = 5,
    NoneSkipFirst = 6,
};

// Immutable pixels, held as a cairo image surface in premultiplied ARGB32
// (one native-endian uint32_t per pixel, 0xAARRGGBB), top row first.
// Safe to read and draw from any thread.
class CGImage {
public:
    // Takes a reference on an ARGB32 image surface; nobody may write to it afterwards.
    static CGImageRef createWithSurface(cairo_surface_t* surface, bool hasAlpha);
    // Copies the pixels of width x height premultiplied ARGB32 memory.
    static CGImageRef createWithARGB32(const uint8_t* data, size_t width, size_t height, size_t bytesPerRow, bool hasAlpha);
    ~CGImage();
    CGImage(const CGImage&) = delete;
    CGImage& operator=(const CGImage&) = delete;

    size_t width() const { return width_; }
    size_t height() const { return height_; }
    size_t bytesPerRow() const;
    const uint8_t* data() const;
    // False for pictures that are opaque by nature (JPEG, opaque contexts).
    bool hasAlpha() const { return hasAlpha_; }
    cairo_surface_t* surface() const { return surface_; }

    // Straight (un-premultiplied) RGBA bytes of one pixel; outside gives zeros.
    struct Pixel {
        uint8_t red, green, blue, alpha;
        bool operator==(const Pixel&) const = default;
    };
    Pixel pixelAt(size_t x, size_t y) const;

    // The box of the pixels that are not wholly transparent (empty when none
    // is): a view's drawing often covers only a corner of its picture, and
    // only that part needs laying on the screen; and whether every pixel in
    // it is opaque (laid over anything, it is then a plain copy). Worked out
    // once.
    struct Box {
        size_t x { 0 }, y { 0 }, width { 0 }, height { 0 };
        bool opaque { false };
    };
    Box inkedBox() const;

private:
    CGImage(cairo_surface_t* surface, bool hasAlpha);

    cairo_surface_t* surface_ { nullptr };
    size_t width_ { 0 };
    size_t height_ { 0 };
    bool hasAlpha_ { true };
    mutable std::once_flag inkedOnce_;
    mutable Box inked_;
};

// Bytes for image creation from data or a file.
class CGDataProvider {
public:
    explicit CGDataProvider(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) { }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};
using CGDataProviderRef = std::shared_ptr<const CGDataProvider>;

// Null when the file cannot be read.
CGDataProviderRef CGDataProviderCreateWithFilename(const std::string& path);
CGDataProviderRef CGDataProviderCreateWithData(std::vector<uint8_t> bytes);

size_t CGImageGetWidth(const CGImageRef& image);
size_t CGImageGetHeight(const CGImageRef& image);
size_t CGImageGetBytesPerRow(const CGImageRef& image);
size_t CGImageGetBitsPerComponent(const CGImageRef& image);
CGImageAlphaInfo CGImageGetAlphaInfo(const CGImageRef& image);
// Null when the bytes are not a readable PNG (resp. JPEG).
CGImageRef CGImageCreateWithPNGDataProvider(const CGDataProviderRef& provider, const CGFloat* decode, bool shouldInterpolate, int intent);
CGImageRef CGImageCreateWithJPEGDataProvider(const CGDataProviderRef& provider, const CGFloat* decode, bool shouldInterpolate, int intent);
// The part of the image inside rect (pixels, integral), or null when they do not meet.
CGImageRef CGImageCreateWithImageInRect(const CGImageRef& image, CGRect rect);
