/*
 * Draws pictures into fresh RGBA bitmaps, either scaled to a size or at their own pixel size with
 * a caption on top. Both operations get their context from bitmapFor and return nil when it gives
 * none. putText takes the caption's size from captionFontSize, which measures the text and shrinks
 * it until it fits.
 */
#include "app/ImageUtils.h"

#include "kit/utils/Utils.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIFont.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr CGFloat kCaptionSize = 14;
constexpr CGFloat kShrinkStep = 0.5;
// Below this the shrinking stops: the caption is then drawn at half a point
// rather than at zero or a negative size.
constexpr CGFloat kSmallestMeasuredSize = 1;

CGContextRef bitmapFor(CGSize size)
{
    // Fractions are dropped, so a side below 1 counts as zero and gives no bitmap.
    auto width = static_cast<size_t>(size.width);
    auto height = static_cast<size_t>(size.height);
    if (width == 0 || height == 0)
        return nullptr;
    return CGBitmapContextCreate(nullptr, width, height, 8, 0, CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedLast);
}

CGFloat captionWidth(const std::string& text, CGFloat size)
{
    return Utils::getSizeWithString(text, UIFont::fontWithName("Helvetica", size)).width;
}

}

UIImageRef ImageUtils::imageWithImage(const UIImageRef& image, CGSize size)
{
    auto context = bitmapFor(size);
    if (!context || !image) {
        std::fputs("cgtx error ", stdout);
        return nullptr;
    }
    CGContextDrawImage(context, { { 0, 0 }, { std::trunc(size.width), std::trunc(size.height) } }, image->CGImage());
    return UIImage::imageWithCGImage(CGBitmapContextCreateImage(context));
}

CGFloat ImageUtils::captionFontSize(const std::string& text, CGFloat width)
{
    if (width - captionWidth(text, kCaptionSize) >= 10)
        return kCaptionSize;
    CGFloat size = kCaptionSize;
    // For a width of 200 and a text measuring 195 at 14 points, 13.5 brings it to about 188, which
    // leaves 12 and ends the loop; the result is 13.
    while (width - captionWidth(text, size) < 10 && size > kSmallestMeasuredSize)
        size -= kShrinkStep;
    return size - kShrinkStep;
}

UIImageRef ImageUtils::putText(const std::string& text, CGPoint, const UIImageRef& image)
{
    // A missing image gives a zero size, so bitmapFor returns null and the function leaves before
    // image is dereferenced.
    CGSize size = image ? image->size() : CGSize {};
    size.width *= image ? image->scale() : 1;
    size.height *= image ? image->scale() : 1;
    auto context = bitmapFor(size);
    if (!context) {
        std::fputs("cgtx error ", stdout);
        return nullptr;
    }
    CGFloat w = std::trunc(size.width);
    CGContextDrawImage(context, { { 0, 0 }, { w, std::trunc(size.height) } }, image->CGImage());
    // 14 comes back only when the text fitted at once, since the shrinking path returns 13 or
    // less; the comparison below relies on that.
    CGFloat drawn = captionFontSize(text, w);
    // The width is kept as measured at the first size that fits, half a point
    // above the one drawn.
    CGFloat measured = captionWidth(text, drawn == kCaptionSize ? kCaptionSize : drawn + kShrinkStep);
    CGContextSelectFont(context, "Helvetica", drawn, 0);
    CGContextSetTextDrawingMode(context, CGTextDrawingMode::Fill);
    CGContextSetRGBFillColor(context, 1, 1, 1, 1);
    CGContextSetRGBStrokeColor(context, 1, 1, 1, 1);
    // The bitmap's origin is at the bottom left, so 10 is the height above the foot.
    CGContextShowTextAtPoint(context, std::trunc((w - measured) * 0.5) + 5, 10, text);
    return UIImage::imageWithCGImage(CGBitmapContextCreateImage(context));
}
