// Pictures whose header claims an absurd size are refused from the header
// alone, whatever their format: none of the decoders may take the pixel
// memory first.

#include "PixelHelpers.h"

#include "platform/graphics/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace pixels;

namespace {

constexpr uint16_t kAbsurdSide = 12000;

void putBigEndian16(std::vector<uint8_t>& bytes, size_t at, uint16_t value)
{
    bytes[at] = uint8_t(value >> 8);
    bytes[at + 1] = uint8_t(value);
}

// A real PNG whose header (IHDR) claims width x height; the decoder is told to
// ignore checksums, so only the size is wrong.
std::vector<uint8_t> pngClaiming(uint16_t width, uint16_t height)
{
    auto bytes = ImageCodec::encodePNG(*quadrants(8, 8));
    putBigEndian16(bytes, 16 + 2, width);
    putBigEndian16(bytes, 20 + 2, height);
    return bytes;
}

// A real JPEG whose frame header (SOF0) claims width x height.
std::vector<uint8_t> jpegClaiming(uint16_t width, uint16_t height)
{
    auto bytes = ImageCodec::encodeJPEG(*quadrants(8, 8), 80);
    for (size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            putBigEndian16(bytes, i + 5, height);
            putBigEndian16(bytes, i + 7, width);
            break;
        }
    }
    return bytes;
}

// A one-pixel GIF on a logical screen of width x height.
std::vector<uint8_t> gifClaiming(uint16_t width, uint16_t height)
{
    return {
        'G', 'I', 'F', '8', '9', 'a', uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), 0x80, 0, 0,
        255, 0, 0, 0, 0, 0, // global table: red, black
        0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, // image descriptor 1x1
        2, 2, 0x44, 0x01, 0, // LZW data
        0x3B,
    };
}

} // namespace

TEST(PictureSizeLimit, EveryFormatRefusesAnAbsurdSizeFromItsHeader)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> sane;
        std::vector<uint8_t> absurd;
    } cases[] = {
        { "PNG", pngClaiming(8, 8), pngClaiming(kAbsurdSide, kAbsurdSide) },
        { "JPEG", jpegClaiming(8, 8), jpegClaiming(kAbsurdSide, kAbsurdSide) },
        { "GIF", gifClaiming(1, 1), gifClaiming(kAbsurdSide, kAbsurdSide) },
    };
    for (const Case& c : cases) {
        auto sane = ImageCodec::decode(c.sane.data(), c.sane.size());
        EXPECT_TRUE(sane.image) << c.name << ": the unpatched picture decodes: " << sane.error;
        auto absurd = ImageCodec::decode(c.absurd.data(), c.absurd.size());
        EXPECT_FALSE(absurd.image) << c.name << " of " << kAbsurdSide << " x " << kAbsurdSide << " was decoded";
        EXPECT_FALSE(absurd.error.empty()) << c.name;
    }
}

TEST(PictureSizeLimit, TheRuleBoundsEachSideAndTheArea)
{
    struct Case {
        const char* name;
        size_t width;
        size_t height;
        bool accepted;
    } cases[] = {
        { "a screen at scale 2", 640, 1136, true },
        { "a long strip within the side limit", 16384, 16, true },
        { "empty", 0, 10, false },
        { "one side too long", 16385, 1, false },
        { "both sides fine, area too large", kAbsurdSide, kAbsurdSide, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageCodec::sizeAcceptable(c.width, c.height), c.accepted) << c.name;
}
