/*
 * Checks the image helpers of Utils on tiny pictures whose pixels are written out by hand. Pixels
 * go in through pictureOf as 0xAARRGGBB words and come back through pixelsOf in the same layout,
 * so a whole result can be compared as one list. The bitmaps hold premultiplied colour, while the
 * pixel sampler returns straight colour.
 */
#include "kit/utils/Utils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"

#include "support/TemporaryFolder.h"

namespace {

// Premultiplied ARGB pixels, row by row, top row first.
CGImageRef pictureOf(size_t width, size_t height, const std::vector<uint32_t>& pixels)
{
    // Rows are packed at four bytes a pixel, so the vector must hold width * height words.
    return CGImage::createWithARGB32(reinterpret_cast<const uint8_t*>(pixels.data()), width, height, width * 4, true);
}

// Six different opaque colours: a misplaced pixel shows at once, and at full alpha premultiplying
// changes nothing.
constexpr uint32_t A = 0xFFFF0000, B = 0xFF00FF00, C = 0xFF0000FF, D = 0xFFFFFF00, E = 0xFF00FFFF, F = 0xFFFF00FF;

std::vector<uint32_t> pixelsOf(const UIImageRef& image)
{
    const CGImageRef& bitmap = image->CGImage();
    std::vector<uint32_t> out;
    for (size_t y = 0; y < bitmap->height(); ++y) {
        for (size_t x = 0; x < bitmap->width(); ++x) {
            CGImage::Pixel p = bitmap->pixelAt(x, y);
            out.push_back(uint32_t(p.alpha) << 24 | uint32_t(p.red) << 16 | uint32_t(p.green) << 8 | p.blue);
        }
    }
    return out;
}

// Three by two and not square, so a turn that forgets to swap the sides can't pass.
UIImageRef sixPixels()
{
    // A B C
    // D E F
    return UIImage::imageWithCGImage(pictureOf(3, 2, { A, B, C, D, E, F }), 1);
}

}

TEST(UtilsImages, RotationKindsTurnThePicture)
{
    struct Case {
        const char* name;
        int64_t kind;
        size_t width, height;
        std::vector<uint32_t> expected;
    };
    // Kinds 2 and 3 swap width and height. For kind 2 the top row is the right column read
    // downwards, C then F; kind 1 is the whole list reversed.
    const Case cases[] = {
        { "kind 0 is a copy", 0, 3, 2, { A, B, C, D, E, F } },
        { "kind 4 is a copy", 4, 3, 2, { A, B, C, D, E, F } },
        { "kind 1 half turn", 1, 3, 2, { F, E, D, C, B, A } },
        // Top row = the left column read from bottom to top.
        { "kind 3 quarter clockwise", 3, 2, 3, { D, A, E, B, F, C } },
        { "kind 2 three quarters", 2, 2, 3, { C, F, B, E, A, D } },
    };
    for (const Case& c : cases) {
        UIImageRef turned = Utils::rotateImage(sixPixels(), c.kind);
        ASSERT_TRUE(turned) << c.name;
        EXPECT_EQ(turned->CGImage()->width(), c.width) << c.name;
        EXPECT_EQ(turned->CGImage()->height(), c.height) << c.name;
        EXPECT_EQ(pixelsOf(turned), c.expected) << c.name;
    }
}

TEST(UtilsImages, InverseMirrorsLeftToRight)
{
    UIImageRef mirrored = Utils::inverseImageByY(sixPixels());
    ASSERT_TRUE(mirrored);
    // Each row is reversed by itself and the rows keep their order.
    EXPECT_EQ(pixelsOf(mirrored), (std::vector<uint32_t> { C, B, A, F, E, D }));
}

TEST(UtilsImages, PixelSamplerRoundsChecksBoundsAndUnpremultiplies)
{
    // Row 0: transparent, opaque green, transparent, red at half alpha (premultiplied 0x80).
    CGImageRef picture = pictureOf(4, 2, { 0x00000000, 0xFF00FF00, 0x00000000, 0x80800000, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF });
    struct Case {
        const char* name;
        CGPoint point;
        bool found;
        CGFloat red, green, blue, alpha;
    };
    // Bounds are checked after rounding: y -0.4 becomes 0 and is found, -0.6 becomes -1 and is
    // not, and x 3.6 becomes 4, one past the last column. Premultiplied red 0x80 over alpha 0x80
    // gives back 1; alpha 0 has to be kept out of that division.
    const Case cases[] = {
        { "rounds (2.5, 0.4) to (3, 0), straight red", { 2.5, 0.4 }, true, 1, 0, 0, 128 / 255.0 },
        { "transparent reads all zero", { 0, 0 }, true, 0, 0, 0, 0 },
        { "opaque green", { 1.2, -0.4 }, true, 0, 1, 0, 1 },
        { "second row", { 0, 1 }, true, 0, 0, 1, 1 },
        { "right of the picture", { 3.6, 0 }, false, 0, 0, 0, 0 },
        { "above the picture", { 0, -0.6 }, false, 0, 0, 0, 0 },
        { "below the picture", { 0, 2 }, false, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        UIColorRef color = Utils::getPixelColorAtLocation(c.point, picture);
        ASSERT_EQ(color != nullptr, c.found) << c.name;
        if (!color)
            continue;
        CGFloat r, g, b, a;
        ASSERT_TRUE(color->getRed(&r, &g, &b, &a));
        EXPECT_NEAR(r, c.red, 1 / 255.0) << c.name;
        EXPECT_NEAR(g, c.green, 1 / 255.0) << c.name;
        EXPECT_NEAR(b, c.blue, 1 / 255.0) << c.name;
        EXPECT_NEAR(a, c.alpha, 1 / 255.0) << c.name;
    }
    EXPECT_EQ(Utils::getPixelColorAtLocation({ 0, 0 }, nullptr), nullptr);
}

TEST(UtilsImages, BitmapContextIsTopRowFirstPremultipliedARGB)
{
    CGImageRef picture = pictureOf(2, 2, { 0x80800000, 0, 0, 0xFF0000FF });
    ARGBBitmapContext bitmap = Utils::createARGBBitmapContextFromImage(picture);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(CGBitmapContextGetBytesPerRow(bitmap.context), 8u);
    // Drawing blends over what the buffer holds, so it is cleared first; otherwise earlier bytes
    // could show through the half-transparent pixel.
    CGContextClearRect(bitmap.context, CGRectMake(0, 0, 2, 2));
    CGContextDrawImage(bitmap.context, CGRectMake(0, 0, 2, 2), picture);
    auto* bytes = static_cast<const uint8_t*>(CGBitmapContextGetData(bitmap.context));
    // The context draws into the memory held by the bitmap member, so the struct has to outlive
    // any use of the context.
    ASSERT_EQ(bytes, bitmap.bitmap.get());
    EXPECT_EQ(bytes[0], 0x80); // alpha
    EXPECT_EQ(bytes[1], 0x80); // premultiplied red
    // Row 1, column 1 starts at byte 1 * 8 + 1 * 4 = 12.
    EXPECT_EQ(bytes[12], 0xFF);
    EXPECT_EQ(bytes[15], 0xFF); // blue of the bottom-right pixel
}

TEST(UtilsImages, PNGLoaderReadsPathsAndFileURLsAndRefusesOtherBytes)
{
    TemporaryFolder scratch("velmora-kit-utils");
    const std::string& folder = scratch.path();
    std::string png = folder + "/kit_utils_picture.png";
    std::vector<uint8_t> bytes = UIImagePNGRepresentation(UIImage::imageWithCGImage(pictureOf(3, 2, { A, B, C, D, E, F }), 1));
    ASSERT_FALSE(bytes.empty());
    FILE* file = std::fopen(png.c_str(), "wb");
    ASSERT_TRUE(file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Closing flushes the buffered bytes; the loader opens the file by name next and could
    // otherwise find it incomplete.
    std::fclose(file);

    CGImageRef byPath = Utils::createPNGImageRef(png);
    ASSERT_TRUE(byPath);
    EXPECT_EQ(byPath->width(), 3u);
    EXPECT_TRUE(Utils::createPNGImageRef("file://" + png));
    EXPECT_FALSE(Utils::createPNGImageRef(folder + "/no_such_picture.png"));

    // The name ends in .png, so only the contents can give this file away.
    std::string text = folder + "/kit_utils_not_a_picture.png";
    file = std::fopen(text.c_str(), "wb");
    std::fputs("not a picture", file);
    std::fclose(file);
    EXPECT_FALSE(Utils::createPNGImageRef(text));
}
