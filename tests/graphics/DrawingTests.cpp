/*
 * Draws small scenes into bitmaps and compares chosen pixels with values worked out beforehand.
 * The render helper passes its callback a context with the origin at the top left, while
 * CGBitmapContextCreate gives one with the origin at the bottom left, so the same image call or
 * shadow offset lands the other way up. In both cases pixelAt counts from the top left. Blended
 * colours are compared through near, which leaves room for rounding, and where drawing is tested
 * against drawing, the two results must match pixel for pixel.
 */
#include "PixelHelpers.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace pixels;

TEST(Drawing, ImageCallLandsUpsideDownInATopLeftContextAndUIImageUpright)
{
    // The picture has red at the top left, blue at the top right, green at the bottom left and
    // white at the bottom right, so two opposite corners are enough to tell a flip from a turn.
    CGImageRef picture = quadrants(4, 4);
    CGImageRef raw = render(4, 4, [&](const CGContextRef& c) { CGContextDrawImage(c, CGRectMake(0, 0, 4, 4), picture); });
    EXPECT_EQ(raw->pixelAt(0, 0), green) << "the bottom row lands on top";
    EXPECT_EQ(raw->pixelAt(3, 3), blue);

    CGImageRef upright = render(4, 4, [&](const CGContextRef&) { UIImage(picture, 1).drawAtPoint(CGPointZero); });
    EXPECT_EQ(upright->pixelAt(0, 0), red);
    EXPECT_EQ(upright->pixelAt(3, 3), white);
}

TEST(Drawing, HalfTurnPlusImageCallMirrorsLeftToRight)
{
    // Translate by the size, scale by (-1, -1), draw with the image call.
    CGImageRef mirrored = render(4, 4, [&](const CGContextRef& c) {
        // Together the two steps send (x, y) to (4 - x, 4 - y), a half turn within the image. The
        // image call turns the picture upside down by itself, which cancels the vertical half and
        // leaves a left-to-right mirror.
        CGContextTranslateCTM(c, 4, 4);
        CGContextScaleCTM(c, -1, -1);
        CGContextDrawImage(c, CGRectMake(0, 0, 4, 4), quadrants(4, 4));
    });
    EXPECT_EQ(mirrored->pixelAt(0, 0), blue);
    EXPECT_EQ(mirrored->pixelAt(3, 0), red);
    EXPECT_EQ(mirrored->pixelAt(0, 3), white);
    EXPECT_EQ(mirrored->pixelAt(3, 3), green);
}

TEST(Drawing, TransparencyLayerCompositesItsDrawingOnceAtTheAlpha)
{
    CGImageRef bluePicture = makeImage(4, 4, [](size_t, size_t) { return blue; });
    CGImageRef greenLeft = makeImage(4, 4, [](size_t x, size_t) { return x < 2 ? green : clear; });
    struct Case {
        const char* name;
        bool secondPicture;
        Pixel left, right;
    } cases[] = {
        // One picture: the held-back fast path.
        { "one picture", false, { 127, 0, 128, 255 }, { 127, 0, 128, 255 } },
        // Two pictures: green covers blue inside the layer, then the whole at 0.5.
        { "two pictures", true, { 127, 128, 0, 255 }, { 127, 0, 128, 255 } },
    };
    for (const Case& k : cases) {
        CGImageRef out = render(4, 4, [&](const CGContextRef& c) {
            CGContextSetRGBFillColor(c, 1, 0, 0, 1);
            CGContextFillRect(c, CGRectMake(0, 0, 4, 4));
            // Set before the layer begins, the alpha applies to the finished layer, not to each
            // picture in it. On the left, green hides blue and is then mixed half with red: 127,
            // 128, 0. Mixing each picture separately would give about 64, 128, 64, with blue
            // showing through.
            CGContextSetAlpha(c, 0.5);
            CGContextBeginTransparencyLayer(c, nullptr);
            CGContextDrawImage(c, CGRectMake(0, 0, 4, 4), bluePicture);
            if (k.secondPicture)
                CGContextDrawImage(c, CGRectMake(0, 0, 4, 4), greenLeft);
            CGContextEndTransparencyLayer(c);
        });
        EXPECT_TRUE(near(out->pixelAt(0, 1), k.left)) << k.name << " left " << out->pixelAt(0, 1);
        EXPECT_TRUE(near(out->pixelAt(3, 1), k.right)) << k.name << " right " << out->pixelAt(3, 1);
    }
}

TEST(Drawing, ColorBlendTintsHueAndKeepsLuminance)
{
    // Black, middle grey and white are the three backdrops: the two ends have no room for colour
    // at their luminance, so only the middle one can be tinted.
    CGImageRef greys = makeImage(3, 1, [](size_t x, size_t) {
        uint8_t v = x == 0 ? 0 : x == 1 ? 128 : 255;
        return Pixel { v, v, v, 255 };
    });
    CGImageRef out = render(3, 1, [&](const CGContextRef& c) {
        UIImage(greys, 1).drawAtPoint(CGPointZero);
        CGContextSetRGBFillColor(c, 0, 0, 1, 1);
        CGContextSetBlendMode(c, kCGBlendModeColor);
        CGContextFillRect(c, CGRectMake(0, 0, 3, 1));
    });
    EXPECT_TRUE(near(out->pixelAt(0, 0), black));
    EXPECT_TRUE(near(out->pixelAt(2, 0), white));
    Pixel mid = out->pixelAt(1, 0);
    // Blue has a luminance of about 28. Raising it by 100 to match the grey gives 100, 100, 355,
    // and pulling that back into range leaves about 112, 112, 255.
    EXPECT_GT(mid.blue, mid.red + 60) << mid;
    EXPECT_EQ(mid.red, mid.green) << mid;
    // Red, green and blue are weighted 30, 59 and 11 in a hundred, so the tint is judged by the
    // same brightness the blend mode preserves.
    int luminance = (30 * mid.red + 59 * mid.green + 11 * mid.blue) / 100;
    EXPECT_NEAR(luminance, 128, 3) << mid;
}

TEST(Drawing, ClipToMaskUsesAlphaPlacedLikeTheImageCall)
{
    CGImageRef topHalf = makeImage(4, 4, [](size_t, size_t y) { return y < 2 ? white : clear; });
    // Unflipped, the mask lands upside down; flipped as the icon overlay does it, upright.
    CGImageRef plain = render(4, 4, [&](const CGContextRef& c) {
        // The opaque half of the mask is its top, which lands at the bottom here, so the fill
        // shows in row 3 and not in row 0.
        CGContextClipToMask(c, CGRectMake(0, 0, 4, 4), topHalf);
        CGContextSetRGBFillColor(c, 1, 0, 0, 1);
        CGContextFillRect(c, CGRectMake(0, 0, 4, 4));
    });
    EXPECT_EQ(plain->pixelAt(1, 0), clear);
    EXPECT_EQ(plain->pixelAt(1, 3), red);

    CGImageRef flipped = render(4, 4, [&](const CGContextRef& c) {
        CGContextBeginTransparencyLayer(c, nullptr);
        CGContextScaleCTM(c, 1, -1);
        // The negative height is needed after the flip: y from -4 to 0 in the flipped space is
        // rows 0 to 4 of the image. The flip and the image call's own one cancel, so the mask
        // stands upright.
        CGContextClipToMask(c, CGRectMake(0, 0, 4, -4), topHalf);
        CGContextSetRGBFillColor(c, 226 / 255.0, 206 / 255.0, 247 / 255.0, 1);
        // The rectangle is far larger than the image on purpose; the mask alone decides where
        // colour lands.
        CGContextFillRect(c, CGRectMake(-10, -10, 20, 20));
        CGContextEndTransparencyLayer(c);
    });
    EXPECT_EQ(flipped->pixelAt(1, 0), (Pixel { 226, 206, 247, 255 }));
    EXPECT_EQ(flipped->pixelAt(1, 3), clear);
}

TEST(Drawing, EvenOddFillLeavesTheHole)
{
    CGImageRef out = render(30, 30, [](const CGContextRef& c) {
        CGContextAddRect(c, CGRectMake(0, 0, 30, 30));
        CGContextAddRect(c, CGRectMake(10, 10, 10, 10));
        CGContextSetRGBFillColor(c, 0, 0, 1, 1);
        // The point (15, 15) lies inside both rectangles. Two is even, so this rule leaves it
        // empty.
        CGContextEOFillPath(c);
    });
    EXPECT_EQ(out->pixelAt(5, 5), blue);
    EXPECT_EQ(out->pixelAt(15, 15), clear);
    CGImageRef nonZero = render(30, 30, [](const CGContextRef& c) {
        CGContextAddRect(c, CGRectMake(0, 0, 30, 30));
        CGContextAddRect(c, CGRectMake(10, 10, 10, 10));
        // Both rectangles run in the same direction, so the winding number in the middle is 2, not
        // 0, and the hole is filled.
        CGContextFillPath(c);
    });
    EXPECT_EQ(nonZero->pixelAt(15, 15), black) << "default fill colour is opaque black";
}

TEST(Drawing, RoundedRectWithBorderCastsShadowDownward)
{
    CGImageRef out = render(40, 40, [](const CGContextRef& c) {
        CGMutablePathRef path = CGPathCreateMutable();
        CGPathAddRoundedRect(path, nullptr, CGRectMake(5, 5, 20, 20), 6, 6);
        // With no blur the shadow is a sharp copy moved by 4 in x and y. The shape covers 5 to 25,
        // so (28, 20) and (15, 28) lie outside it but within its shadow.
        CGContextSetShadowWithColor(c, CGSizeMake(4, 4), 0, UIColor::blackColor()->CGColor());
        CGContextSetRGBFillColor(c, 1, 1, 1, 1);
        CGContextSetRGBStrokeColor(c, 1, 0, 0, 1);
        // The stroke is centred on the outline, so a width of 2 covers 4 to 6 and row 5 is fully
        // red.
        CGContextSetLineWidth(c, 2);
        CGContextAddPath(c, path);
        CGContextDrawPath(c, CGPathDrawingMode::FillStroke);
    });
    EXPECT_EQ(out->pixelAt(15, 15), white) << "fill";
    EXPECT_EQ(out->pixelAt(15, 5), red) << "border on the outline";
    EXPECT_EQ(out->pixelAt(5, 5), clear) << "the corner is rounded off";
    EXPECT_EQ(out->pixelAt(28, 20), black) << "shadow right";
    EXPECT_EQ(out->pixelAt(15, 28), black) << "shadow below";
    EXPECT_EQ(out->pixelAt(15, 2), clear) << "nothing above";
}

TEST(Drawing, BlurredShadowFadesOut)
{
    CGImageRef out = render(60, 60, [](const CGContextRef& c) {
        // Without an offset the shadow spreads equally to all sides, so what shows outside the
        // square is the blur alone.
        CGContextSetShadowWithColor(c, CGSizeMake(0, 0), 8, UIColor::blackColor()->CGColor());
        CGContextSetRGBFillColor(c, 1, 1, 1, 1);
        CGContextFillRect(c, CGRectMake(20, 20, 20, 20));
    });
    // The samples are 2 and 6 rows above the square's top row, and a third one below is 18 rows
    // above it, where the blur must have ended.
    uint8_t nearEdge = out->pixelAt(30, 18).alpha, farther = out->pixelAt(30, 14).alpha;
    EXPECT_GT(nearEdge, farther);
    EXPECT_GT(farther, 0);
    EXPECT_LT(nearEdge, 255);
    EXPECT_EQ(out->pixelAt(30, 2).alpha, 0);
}

TEST(Drawing, LinearGradientWithoutExtensionStopsAtItsEnds)
{
    // Two stops of four components each: opaque red at 0 and opaque blue at 1.
    CGFloat components[] = { 1, 0, 0, 1, 0, 0, 1, 1 };
    CGFloat locations[] = { 0, 1 };
    CGGradientRef gradient = CGGradientCreateWithColorComponents(CGColorSpaceCreateDeviceRGB(), components, locations, 2);
    // The final 0 asks for no extension on either side, so only columns 10 to 19 are painted, and
    // the samples at 5 and 25 stay clear.
    CGImageRef out = render(30, 4, [&](const CGContextRef& c) { CGContextDrawLinearGradient(c, gradient, CGPointMake(10, 0), CGPointMake(20, 0), 0); });
    EXPECT_EQ(out->pixelAt(5, 1), clear);
    EXPECT_EQ(out->pixelAt(25, 1), clear);
    Pixel start = out->pixelAt(10, 1), end = out->pixelAt(19, 1);
    EXPECT_GT(start.red, 200);
    EXPECT_GT(end.blue, 200);
}

TEST(Drawing, StateSaveRestoreAndClearRect)
{
    CGImageRef out = render(10, 10, [](const CGContextRef& c) {
        CGContextSetRGBFillColor(c, 0, 1, 0, 1);
        // The green fill colour is saved here; the red and the clip that follow belong to the
        // inner state and must both end with the restore.
        CGContextSaveGState(c);
        CGContextSetRGBFillColor(c, 1, 0, 0, 1);
        CGContextClipToRect(c, CGRectMake(0, 0, 5, 10));
        // Ten wide, but the clip keeps only the left five columns, so (7, 2) stays clear.
        CGContextFillRect(c, CGRectMake(0, 0, 10, 5));
        CGContextRestoreGState(c);
        CGContextFillRect(c, CGRectMake(0, 5, 10, 5));
        CGContextClearRect(c, CGRectMake(8, 8, 2, 2));
    });
    EXPECT_EQ(out->pixelAt(2, 2), red);
    EXPECT_EQ(out->pixelAt(7, 2), clear) << "the clip ended with the restore's state";
    // This pixel is right only if both the clip and the colour came back: it lies outside the old
    // clip and is green.
    EXPECT_EQ(out->pixelAt(7, 6), green) << "fill colour restored";
    EXPECT_EQ(out->pixelAt(9, 9), clear);
}

TEST(Drawing, ImageContextsNestPerThreadAndScale)
{
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
    // The height of 105.0667 at scale 1 needs a 106th row to hold the fraction.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(80, 105.0667), false, 1);
    CGContextRef outer = UIGraphicsGetCurrentContext();
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(10, 10), true, 2);
    // The image has to be taken before the context is ended, because ending it makes the outer one
    // current again.
    UIImageRef inner = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), outer);
    UIImageRef outerImage = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);

    EXPECT_EQ(inner->scale(), 2);
    EXPECT_EQ(inner->size(), CGSizeMake(10, 10));
    // Size is in points and the bitmap in pixels: 10 points at scale 2 make 20 pixels.
    EXPECT_EQ(CGImageGetWidth(inner->CGImage()), 20u);
    EXPECT_EQ(inner->CGImage()->pixelAt(0, 0), black) << "an opaque context starts black";
    EXPECT_EQ(CGImageGetHeight(outerImage->CGImage()), 106u) << "fractional sizes round up";

    UIGraphicsEndImageContext(); // an extra end is harmless
    UIGraphicsBeginImageContext(CGSizeMake(0, 5));
    EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr) << "an empty size makes no context";
}

TEST(BitmapContext, CallerMemoryLayoutsAndBottomLeftOrigin)
{
    // The four numbers are the byte offsets of the channels within one pixel. Little-endian order
    // reverses the four bytes, so A R G B is found as B G R A.
    struct Case {
        const char* name;
        CGBitmapInfo info;
        int alpha, red, green, blue;
    } cases[] = {
        { "premultiplied first (A R G B)", kCGImageAlphaPremultipliedFirst, 0, 1, 2, 3 },
        { "premultiplied last (R G B A)", kCGImageAlphaPremultipliedLast, 3, 0, 1, 2 },
        { "first, 32-bit little (B G R A)", kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Little, 3, 2, 1, 0 },
    };
    for (const Case& k : cases) {
        // Four bytes for each of 3 by 2 pixels. A row takes 12 bytes, the stride passed below, so
        // the bottom row starts at offset 12.
        std::vector<uint8_t> memory(4 * 3 * 2, 0);
        CGContextRef c = CGBitmapContextCreate(memory.data(), 3, 2, 8, 12, CGColorSpaceCreateDeviceRGB(), k.info);
        ASSERT_TRUE(c) << k.name;
        // (0, 0, 1, 1) is the bottom-left pixel: the second row in memory.
        CGContextSetRGBFillColor(c, 1, 0, 0, 0.5);
        CGContextFillRect(c, CGRectMake(0, 0, 1, 1));
        auto* data = static_cast<uint8_t*>(CGBitmapContextGetData(c));
        ASSERT_EQ(data, memory.data()) << k.name;
        const uint8_t* px = data + 12;
        // Colours are stored multiplied by alpha, so half-transparent full red holds about 128 in
        // both bytes. Red stored unmultiplied would be 255.
        EXPECT_NEAR(px[k.alpha], 128, 1) << k.name;
        EXPECT_NEAR(px[k.red], 128, 1) << k.name;
        EXPECT_EQ(px[k.green], 0) << k.name;
        EXPECT_EQ(px[k.blue], 0) << k.name;
        EXPECT_EQ(data[k.alpha], 0) << k.name << ": the top row is untouched";

        // Caller writes after reading are the starting point of the next drawing.
        std::memset(data, 0xFF, 12);
        // The memset filled the top row only and this fill touches only the bottom right pixel, so
        // the first byte must still be FF. A context that ignored the caller's write would put the
        // old zero back.
        CGContextFillRect(c, CGRectMake(2, 0, 1, 1));
        data = static_cast<uint8_t*>(CGBitmapContextGetData(c));
        EXPECT_EQ(data[0], 0xFF) << k.name;
    }
    // No buffer and a stride of 0 are accepted elsewhere in these tests, so what is refused here
    // is 16 bits per component.
    EXPECT_FALSE(CGBitmapContextCreate(nullptr, 3, 2, 16, 0, CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedLast));
    EXPECT_FALSE(CGBitmapContextCreate(nullptr, 3, 2, 8, 0, CGColorSpaceCreateDeviceRGB(), 3 /* not premultiplied */));
}

TEST(BitmapContext, ImageCallIsUprightAndShadowsGoUp)
{
    CGContextRef c = CGBitmapContextCreate(nullptr, 20, 20, 8, 0, CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedLast);
    // With the origin at the bottom left the image call needs no flip: the picture's red corner
    // stays at the top left.
    CGContextDrawImage(c, CGRectMake(0, 0, 20, 20), quadrants(20, 20));
    CGImageRef image = CGBitmapContextCreateImage(c);
    EXPECT_EQ(image->pixelAt(0, 0), red);
    EXPECT_EQ(image->pixelAt(19, 19), white);

    CGContextRef s = CGBitmapContextCreate(nullptr, 20, 20, 8, 0, CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedFirst);
    // The square fills rows 5 to 14 and its shadow rows 1 to 10. Row 3 therefore shows shadow
    // alone, and row 16 would be black if the shadow had gone down instead.
    CGContextSetShadowWithColor(s, CGSizeMake(0, 4), 0, UIColor::blackColor()->CGColor());
    CGContextSetRGBFillColor(s, 1, 1, 1, 1);
    CGContextFillRect(s, CGRectMake(5, 5, 10, 10)); // rows 5..14 from the top as well
    CGImageRef shadowed = CGBitmapContextCreateImage(s);
    EXPECT_EQ(shadowed->pixelAt(10, 3), black) << "a positive height moves the shadow up here";
    EXPECT_EQ(shadowed->pixelAt(10, 16), clear);
}

namespace {

// Straight-alpha "over" of src at alpha onto dst, in floating point.
Pixel expectedOver(Pixel src, double alpha, Pixel dst)
{
    double sa = src.alpha / 255.0 * alpha, da = dst.alpha / 255.0;
    // The new picture covers sa, and what lies below shows through the remaining 1 - sa.
    double oa = sa + da * (1 - sa);
    // With both sides fully transparent there is no colour to speak of, and the division below
    // would be by zero.
    if (oa <= 0)
        return clear;
    // Each colour is weighted by its own cover and divided by the total, as pixelAt returns
    // colours not multiplied by alpha. Opaque red at 0.5 over opaque blue gives 127.5 for each,
    // rounded to 128.
    auto channel = [&](uint8_t s, uint8_t d) { return uint8_t(std::lround((s / 255.0 * sa + d / 255.0 * da * (1 - sa)) / oa * 255)); };
    return { channel(src.red, dst.red), channel(src.green, dst.green), channel(src.blue, dst.blue), uint8_t(std::lround(oa * 255)) };
}

}

// Pictures laid pixel for pixel take a direct path; it must agree with the
// general one, respect clips and offsets, and never copy over earlier drawing.
TEST(Drawing, PixelAlignedPicturesBlendExactly)
{
    // The left half is opaque and the right half has alpha 120 to 135, so both kinds of backdrop
    // are met.
    CGImageRef under = makeImage(16, 16, [](size_t x, size_t y) { return Pixel { 200, uint8_t(x * 15), 40, uint8_t(x < 8 ? 255 : 120 + y) }; });
    // The first four rows are fully transparent and must leave the picture below as it is; in the
    // others alpha climbs from 60 to 210 across the row.
    CGImageRef over = makeImage(16, 16, [](size_t x, size_t y) { return Pixel { 10, 90, uint8_t(y * 15), uint8_t(y < 4 ? 0 : 60 + 10 * x) }; });
    auto bitmap = [] { return CGBitmapContextCreate(nullptr, 16, 16, 8, 0, CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedLast); };
    auto layered = [](const CGContextRef& c, const CGImageRef& picture, CGFloat alpha, CGRect rect) {
        // Saving and restoring keeps one layer's alpha from being carried into the next.
        CGContextSaveGState(c);
        CGContextSetAlpha(c, alpha);
        CGContextBeginTransparencyLayer(c, nullptr);
        CGContextDrawImage(c, rect, picture);
        CGContextEndTransparencyLayer(c);
        CGContextRestoreGState(c);
    };
    CGRect whole = CGRectMake(0, 0, 16, 16);

    // Two layers over a fresh bitmap.
    CGContextRef c = bitmap();
    layered(c, under, 0.8, whole);
    layered(c, over, 0.5, whole);
    CGImageRef two = CGBitmapContextCreateImage(c);
    // Steps of 3 give 36 samples that fall on both sides of column 8 and of row 4, where the
    // alphas of the pictures change.
    for (size_t y = 0; y < 16; y += 3) {
        for (size_t x = 0; x < 16; x += 3) {
            // The inner call is the first layer over nothing, the outer one the second layer over
            // that result. A difference of 3 is allowed because rounding to bytes adds up over two
            // blends.
            Pixel expected = expectedOver(over->pixelAt(x, y), 0.5, expectedOver(under->pixelAt(x, y), 0.8, clear));
            EXPECT_TRUE(near(two->pixelAt(x, y), expected, 3)) << x << "," << y << " " << two->pixelAt(x, y) << " vs " << expected;
        }
    }

    // Cleared again, then a clipped picture moved by whole pixels.
    CGContextClearRect(c, whole);
    CGContextSetRGBFillColor(c, 0, 0, 1, 1);
    CGContextFillRect(c, CGRectMake(0, 0, 16, 2)); // the two bottom rows
    // This comes after the blue fill, which must reach the full width for the pixel at (2, 15) to
    // show that earlier drawing outside the clip survives. The clip keeps columns 4 to 11.
    CGContextClipToRect(c, CGRectMake(4, 0, 8, 16));
    CGContextDrawImage(c, CGRectMake(3, -2, 16, 16), under);
    CGImageRef moved = CGBitmapContextCreateImage(c);
    EXPECT_EQ(moved->pixelAt(2, 5), clear) << "outside the clip";
    EXPECT_EQ(moved->pixelAt(2, 15), blue) << "outside the clip, earlier fill kept";
    // The picture's top row lands on row 2 from the top, its column 0 on x 3;
    // its last two rows fall off the bitmap.
    EXPECT_TRUE(near(moved->pixelAt(5, 13), expectedOver(under->pixelAt(2, 11), 1, clear), 2)) << moved->pixelAt(5, 13);
    EXPECT_TRUE(near(moved->pixelAt(10, 15), expectedOver(under->pixelAt(7, 13), 1, blue), 2)) << "blended over the fill, not copied";
}

// A bitmap cleared whole is cleared for good, whatever comes next: its first
// picture may clear around itself in the same pass, but no pixel of the old
// drawing may show through anywhere, in any road the pixels leave by.
TEST(Drawing, AClearedFrameShowsNothingOfTheOldOne)
{
    // Alpha runs from 100 to 200 and is never full, so old drawing left beneath the picture would
    // shine through.
    CGImageRef picture = makeImage(8, 6, [](size_t x, size_t y) { return Pixel { 200, uint8_t(x * 30), 60, uint8_t(100 + y * 20) }; });
    struct Case {
        const char* name;
        std::function<void(const CGContextRef&)> draw;
        // Counted from the top, unlike the drawing calls, which count from the bottom. The scaled
        // picture runs from x 2 to 7.5 and touches columns 2 to 7, hence a width of 6.
        CGRect drawn; // in pixels from the top left; clear elsewhere
    };
    const Case cases[] = {
        { "nothing drawn", [](const CGContextRef&) { }, CGRectZero },
        { "a picture at an offset in a layer at alpha 0.6",
            [&](const CGContextRef& c) {
                CGContextSaveGState(c);
                CGContextSetAlpha(c, 0.6);
                CGContextBeginTransparencyLayer(c, nullptr);
                // From the bottom the picture spans 4 to 10, so its top edge is 16 - 10 = 6 rows
                // down.
                CGContextDrawImage(c, CGRectMake(3, 4, 8, 6), picture);
                CGContextEndTransparencyLayer(c);
                CGContextRestoreGState(c);
            },
            CGRectMake(3, 6, 8, 6) },
        { "a picture through a narrower clip",
            [&](const CGContextRef& c) {
                // The picture covers columns 3 to 10 and the clip 5 to 7, so just three columns
                // may be painted.
                CGContextClipToRect(c, CGRectMake(5, 0, 3, 16));
                CGContextDrawImage(c, CGRectMake(3, 4, 8, 6), picture);
            },
            CGRectMake(5, 6, 3, 6) },
        { "a scaled picture", [&](const CGContextRef& c) { CGContextDrawImage(c, CGRectMake(2, 2, 5.5, 4), picture); },
            CGRectMake(2, 10, 6, 4) },
    };
    for (const auto& test : cases) {
        CGContextRef c = CGBitmapContextCreate(nullptr, 16, 16, 8, 0, CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedLast);
        // Opaque green over the whole bitmap is the marker for old drawing. It is cleared at once,
        // and the case then draws on the cleared bitmap.
        CGContextSetRGBFillColor(c, 0, 1, 0, 1);
        CGContextFillRect(c, CGRectMake(0, 0, 16, 16));
        CGContextClearRect(c, CGRectMake(0, 0, 16, 16));
        // Cases may change the clip without undoing it, so the state is restored before the result
        // is read.
        CGContextSaveGState(c);
        test.draw(c);
        CGContextRestoreGState(c);
        CGImageRef out = CGBitmapContextCreateImage(c);
        // The caller's own view of the memory (RGBA) says the same.
        const auto* bytes = static_cast<const uint8_t*>(CGBitmapContextGetData(c));
        for (size_t y = 0; y < 16; ++y) {
            for (size_t x = 0; x < 16; ++x) {
                // The pixel's centre is tested, which keeps pixels along the rectangle's edges
                // clear of doubt. CGRectZero contains no point, so the first case demands an empty
                // bitmap.
                bool inside = CGRectContainsPoint(test.drawn, CGPointMake(x + 0.5, y + 0.5));
                Pixel p = out->pixelAt(x, y);
                if (!inside)
                    EXPECT_EQ(p, clear) << test.name << " at " << x << "," << y;
                else
                    EXPECT_NE(p.green, 255) << test.name << ": old green under the picture at " << x << "," << y;
                // Byte 3 of a pixel is its alpha here. The index assumes rows of exactly 16 times
                // 4 bytes with no padding.
                EXPECT_EQ(bytes[(y * 16 + x) * 4 + 3], p.alpha) << test.name << " at " << x << "," << y;
            }
        }
    }
}

TEST(Drawing, ContextArcStepsMatchThePathOnes)
{
    // A bubble body with arc-to-point corners, once through a path, once
    // through the context's own steps: the same pixels.
    auto outline = [](auto move, auto arc) {
        // Starts in the middle of the top edge. Each arc names the corner and a point on the next
        // side, and draws the straight line up to its curve itself. The last one ends at (7, 1),
        // and filling closes the gap.
        move(16, 1);
        arc(39, 1, 39, 17, 6);
        arc(39, 29, 23, 29, 6);
        arc(1, 29, 1, 13, 6);
        arc(1, 1, 16, 1, 6);
    };
    CGImageRef viaPath = render(40, 30, [&](const CGContextRef& c) {
        CGMutablePathRef path = CGPathCreateMutable();
        outline([&](CGFloat x, CGFloat y) { CGPathMoveToPoint(path, nullptr, x, y); },
            [&](CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat r) { CGPathAddArcToPoint(path, nullptr, x1, y1, x2, y2, r); });
        CGContextAddPath(c, path);
        CGContextFillPath(c);
    });
    CGImageRef viaContext = render(40, 30, [&](const CGContextRef& c) {
        outline([&](CGFloat x, CGFloat y) { CGContextMoveToPoint(c, x, y); },
            [&](CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat r) { CGContextAddArcToPoint(c, x1, y1, x2, y2, r); });
        CGContextFillPath(c);
    });
    // Stops at the first difference; otherwise one wrong curve could report up to 1200 pixels.
    for (size_t y = 0; y < 30; ++y) {
        for (size_t x = 0; x < 40; ++x)
            ASSERT_EQ(viaPath->pixelAt(x, y), viaContext->pixelAt(x, y)) << x << "," << y;
    }
    // Two blank or two square pictures would also match each other, so a corner and the middle are
    // checked for the real shape.
    EXPECT_EQ(viaPath->pixelAt(1, 1), clear) << "rounded corner";
    EXPECT_EQ(viaPath->pixelAt(20, 15), black);
}
