/*
 * Keeps pictures as cairo ARGB32 surfaces behind shared, read-only handles. Images come from an
 * existing surface, from copied pixel memory, from decoded PNG or JPEG bytes, or from a cut out of
 * another image. Each image owns one surface reference and drops it on destruction. The extent of
 * its visible pixels is worked out on first request and then kept.
 */
#include "platform/graphics/CGImage.h"

#include "platform/graphics/ImageCodec.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

// Takes over the caller's surface reference without adding one, so a factory that wants to keep
// its own must add a reference first.
CGImage::CGImage(cairo_surface_t* surface, bool hasAlpha)
    : surface_(surface)
    , width_(size_t(cairo_image_surface_get_width(surface)))
    , height_(size_t(cairo_image_surface_get_height(surface)))
    , hasAlpha_(hasAlpha)
{
}

CGImage::~CGImage() { cairo_surface_destroy(surface_); }

CGImageRef CGImage::createWithSurface(cairo_surface_t* surface, bool hasAlpha)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE
        || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return nullptr;
    cairo_surface_flush(surface);
    return CGImageRef(new CGImage(cairo_surface_reference(surface), hasAlpha));
}

CGImageRef CGImage::createWithARGB32(const uint8_t* data, size_t width, size_t height, size_t bytesPerRow, bool hasAlpha)
{
    if (width == 0 || height == 0 || width > 32767 || height > 32767)
        return nullptr;
    // The pixels are about to be overwritten: skip the zeroing cairo's own
    // allocation would do, which costs as much as the copy itself.
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, int(width));
    auto* pixels = static_cast<uint8_t*>(std::malloc(size_t(stride) * height));
    if (!pixels)
        return nullptr;
    // Equal strides mean rows without gaps, so one copy does. Otherwise only width * 4 bytes are
    // taken per row, since a source row may belong to a wider picture and the last one may end
    // right after its pixels.
    if (size_t(stride) == bytesPerRow) {
        std::memcpy(pixels, data, bytesPerRow * height);
    } else {
        for (size_t y = 0; y < height; ++y)
            std::memcpy(pixels + y * size_t(stride), data + y * bytesPerRow, width * 4);
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, int(width), int(height), stride);
    // The key's address identifies the entry, hence static. Tying free to the surface keeps the
    // pixels alive until its last reference goes, which may be after this CGImage is destroyed.
    static cairo_user_data_key_t ownedPixels;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || cairo_surface_set_user_data(surface, &ownedPixels, pixels, std::free) != CAIRO_STATUS_SUCCESS) {
        // The surface never took charge of the pixels on this path, so they are freed by hand.
        cairo_surface_destroy(surface);
        std::free(pixels);
        return nullptr;
    }
    return CGImageRef(new CGImage(surface, hasAlpha));
}

size_t CGImage::bytesPerRow() const { return size_t(cairo_image_surface_get_stride(surface_)); }
const uint8_t* CGImage::data() const { return cairo_image_surface_get_data(surface_); }

CGImage::Box CGImage::inkedBox() const
{
    // Several threads may ask at the same time: one scans, the others wait for its result.
    std::call_once(inkedOnce_, [this] {
        if (!hasAlpha_) {
            inked_ = { 0, 0, width_, height_, true };
            return;
        }
        const uint8_t* pixels = data();
        size_t stride = bytesPerRow();
        auto row = [&](size_t y) { return reinterpret_cast<const uint32_t*>(pixels + y * stride); };
        auto inkedRow = [&](size_t y) {
            const uint32_t* r = row(y);
            return std::any_of(r, r + width_, [](uint32_t p) { return (p >> 24) != 0; });
        };
        size_t top = 0;
        while (top < height_ && !inkedRow(top))
            ++top;
        // No ink at all leaves the default empty box. Past this point some row has ink, which is
        // what stops the upward search for bottom.
        if (top == height_)
            return;
        size_t bottom = height_;
        while (!inkedRow(bottom - 1))
            --bottom;
        // Left only shrinks and right only grows, so each row is searched just outside the span
        // found so far. With a width of 10 and ink on pixels 4 to 6 in the first row, left is 4
        // and right is 7, and the next row looks at 0 to 3 and 9 down to 7.
        size_t left = width_, right = 0;
        for (size_t y = top; y < bottom; ++y) {
            const uint32_t* r = row(y);
            for (size_t x = 0; x < left; ++x)
                if (r[x] >> 24) {
                    left = x;
                    break;
                }
            for (size_t x = width_; x > right; --x)
                if (r[x - 1] >> 24) {
                    right = x;
                    break;
                }
        }
        bool opaque = true;
        for (size_t y = top; y < bottom && opaque; ++y) {
            const uint32_t* r = row(y);
            opaque = std::all_of(r + left, r + right, [](uint32_t p) { return (p >> 24) == 0xFF; });
        }
        inked_ = { left, top, right - left, bottom - top, opaque };
    });
    return inked_;
}

CGImage::Pixel CGImage::pixelAt(size_t x, size_t y) const
{
    if (x >= width_ || y >= height_)
        return {};
    uint32_t p = reinterpret_cast<const uint32_t*>(data() + y * bytesPerRow())[x];
    uint8_t a = p >> 24;
    if (a == 0)
        return {};
    // Adding a / 2 rounds to nearest instead of down: a stored 64 under alpha 128 gives (16320 +
    // 64) / 128 = 128. Alpha 0 has returned above, so the division is defined.
    auto unpremultiply = [a](uint32_t c) { return uint8_t((c * 255 + a / 2) / a); };
    return { unpremultiply((p >> 16) & 0xFF), unpremultiply((p >> 8) & 0xFF), unpremultiply(p & 0xFF), a };
}

CGDataProviderRef CGDataProviderCreateWithFilename(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return nullptr;
    return std::make_shared<const CGDataProvider>(std::move(bytes));
}

CGDataProviderRef CGDataProviderCreateWithData(std::vector<uint8_t> bytes)
{
    return std::make_shared<const CGDataProvider>(std::move(bytes));
}

size_t CGImageGetWidth(const CGImageRef& image) { return image ? image->width() : 0; }
size_t CGImageGetHeight(const CGImageRef& image) { return image ? image->height() : 0; }
size_t CGImageGetBytesPerRow(const CGImageRef& image) { return image ? image->bytesPerRow() : 0; }
size_t CGImageGetBitsPerComponent(const CGImageRef& image) { return image ? 8 : 0; }

CGImageAlphaInfo CGImageGetAlphaInfo(const CGImageRef& image)
{
    if (!image)
        return CGImageAlphaInfo::None;
    return image->hasAlpha() ? CGImageAlphaInfo::PremultipliedFirst : CGImageAlphaInfo::NoneSkipFirst;
}

CGImageRef CGImageCreateWithPNGDataProvider(const CGDataProviderRef& provider, const CGFloat*, bool, int)
{
    if (!provider)
        return nullptr;
    return ImageCodec::decodePNG(provider->bytes().data(), provider->bytes().size()).image;
}

CGImageRef CGImageCreateWithJPEGDataProvider(const CGDataProviderRef& provider, const CGFloat*, bool, int)
{
    if (!provider)
        return nullptr;
    return ImageCodec::decodeJPEG(provider->bytes().data(), provider->bytes().size()).image;
}

CGImageRef CGImageCreateWithImageInRect(const CGImageRef& image, CGRect rect)
{
    if (!image || CGRectIsNull(rect))
        return nullptr;
    CGRect bounds = CGRectMake(0, 0, CGFloat(image->width()), CGFloat(image->height()));
    // Fractional edges grow outward first: (1.5, 1.5, 2, 2) becomes (1, 1, 3, 3). Clipping to the
    // bounds then keeps the casts below free of negative values.
    CGRect cut = CGRectIntersection(CGRectIntegral(rect), bounds);
    if (CGRectIsEmpty(cut))
        return nullptr;
    size_t x = size_t(cut.origin.x), y = size_t(cut.origin.y);
    // Points at the first pixel of the cut but keeps the source's row length, so each step down
    // lands in the same column. The pixels are copied, so the result does not hold on to the
    // source image.
    return CGImage::createWithARGB32(image->data() + y * image->bytesPerRow() + x * 4, size_t(cut.size.width), size_t(cut.size.height), image->bytesPerRow(), image->hasAlpha());
}
