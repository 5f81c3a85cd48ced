/*
 * Checks the named colours, the component readers and colour comparison. Greys are held as white
 * and alpha, RGB colours as four components, and the difference matters: equal looks in different
 * spaces do not make equal colours.
 */
#include "platform/graphics/UIColor.h"

#include <gtest/gtest.h>

TEST(Color, NamedColoursKeepThePhonesSpacesAndValues)
{
    struct Case {
        const char* name;
        UIColorRef color;
        // Says how many of the four values count: 2 for a grey, 4 for RGB. The rest stay zero and
        // are not compared.
        size_t components;
        CGFloat values[4];
    } cases[] = {
        { "black", UIColor::blackColor(), 2, { 0, 1 } },
        { "white", UIColor::whiteColor(), 2, { 1, 1 } },
        { "clear", UIColor::clearColor(), 2, { 0, 0 } },
        { "gray", UIColor::grayColor(), 2, { 0.5, 1 } },
        { "lightGray", UIColor::lightGrayColor(), 2, { 2.0 / 3.0, 1 } },
        { "darkGray", UIColor::darkGrayColor(), 2, { 1.0 / 3.0, 1 } },
        { "blue", UIColor::blueColor(), 4, { 0, 0, 1, 1 } },
        { "rgba", UIColor::colorWithRed(0.1, 0.2, 0.3, 0.4), 4, { 0.1, 0.2, 0.3, 0.4 } },
    };
    for (const Case& c : cases) {
        const CGColorRef& cg = c.color->CGColor();
        // This has to stop the test on a mismatch, because the loop below reads that many
        // components.
        ASSERT_EQ(CGColorGetNumberOfComponents(cg), c.components) << c.name;
        for (size_t i = 0; i < c.components; ++i)
            EXPECT_DOUBLE_EQ(CGColorGetComponents(cg)[i], c.values[i]) << c.name << " component " << i;
    }
}

TEST(Color, ComponentReadersAndEquality)
{
    // No component can be -1, so a reader that left an output unwritten would be noticed.
    CGFloat r = -1, g = -1, b = -1, a = -1;
    EXPECT_TRUE(UIColor::colorWithWhite(0.25, 0.5)->getRed(&r, &g, &b, &a));
    EXPECT_EQ(r, 0.25);
    EXPECT_EQ(g, 0.25);
    EXPECT_EQ(b, 0.25);
    EXPECT_EQ(a, 0.5);
    CGFloat w = -1;
    // Grey widens to RGB by repeating its white value, but red has no single white value, so this
    // reader refuses it.
    EXPECT_FALSE(UIColor::redColor()->getWhite(&w, &a));

    EXPECT_TRUE(UIColor::blackColor()->isEqual(*UIColor::colorWithWhite(0, 1)));
    EXPECT_FALSE(UIColor::blackColor()->isEqual(NSObject {})) << "not a colour";
    EXPECT_FALSE(UIColor::blackColor()->isEqual(*UIColor::colorWithRed(0, 0, 0, 1))) << "grey black is not RGB black";
    // The result is a separate colour; blueColor itself must still have alpha 1 afterwards.
    UIColorRef half = UIColor::blueColor()->colorWithAlphaComponent(0.5);
    EXPECT_EQ(CGColorGetAlpha(half->CGColor()), 0.5);
    EXPECT_EQ(CGColorGetAlpha(UIColor::blueColor()->CGColor()), 1);
    EXPECT_TRUE(CGColorEqualToColor(nullptr, nullptr));
    EXPECT_FALSE(CGColorEqualToColor(nullptr, UIColor::blackColor()->CGColor()));
}
