/*
 * Checks how colours are built from packed integers and from four separate components. Both ways
 * are read back through getRed, so what counts is the resulting component and not how it is
 * stored.
 */
#include "kit/categories/UIColorHexColor.h"

#include <gtest/gtest.h>

namespace {

struct RGBA {
    CGFloat red, green, blue, alpha;
};

RGBA components(const UIColorRef& color)
{
    RGBA c {};
    EXPECT_TRUE(color->getRed(&c.red, &c.green, &c.blue, &c.alpha));
    return c;
}

}

TEST(UIColorHexColor, PackedBytesBecomeComponents)
{
    struct Case {
        const char* name;
        int32_t hex;
        RGBA expected;
    };
    // The bytes run red, green, blue, alpha from the top down, so 0x00000080 is black with alpha
    // 128 / 255. Values with red of 0x80 or more are negative as int32_t, and their sign must not
    // spill into the other components.
    const Case cases[] = {
        { "opaque red", static_cast<int32_t>(0xFF0000FFu), { 1, 0, 0, 1 } },
        { "black at alpha 128", 0x00000080, { 0, 0, 0, 128 / 255.0 } },
        { "all bytes 255 is a negative int and still white", -1, { 1, 1, 1, 1 } },
        { "popover fill", 0x17171711, { 23 / 255.0, 23 / 255.0, 23 / 255.0, 17 / 255.0 } },
        { "box border", static_cast<int32_t>(0xB0B0B0FEu), { 176 / 255.0, 176 / 255.0, 176 / 255.0, 254 / 255.0 } },
    };
    for (const Case& c : cases) {
        RGBA got = components(colorWithHex(c.hex));
        EXPECT_DOUBLE_EQ(got.red, c.expected.red) << c.name;
        EXPECT_DOUBLE_EQ(got.green, c.expected.green) << c.name;
        EXPECT_DOUBLE_EQ(got.blue, c.expected.blue) << c.name;
        EXPECT_DOUBLE_EQ(got.alpha, c.expected.alpha) << c.name;
    }
}

TEST(UIColorHexColor, SeparateComponentsPackTheirLowEightBits)
{
    // 300 is 256 + 44, so red keeps 44; -1 has its low eight bits set and gives 255, full alpha.
    RGBA wrapped = components(colorWithHexRed(300, 0, 0, -1));
    EXPECT_DOUBLE_EQ(wrapped.red, 44 / 255.0);
    EXPECT_DOUBLE_EQ(wrapped.alpha, 1.0);
    // The low byte of -128 is 128, while 127 passes unchanged.
    RGBA mixed = components(colorWithHexRed(1, 2, -128, 127));
    EXPECT_DOUBLE_EQ(mixed.red, 1 / 255.0);
    EXPECT_DOUBLE_EQ(mixed.green, 2 / 255.0);
    EXPECT_DOUBLE_EQ(mixed.blue, 128 / 255.0);
    EXPECT_DOUBLE_EQ(mixed.alpha, 127 / 255.0);
}
