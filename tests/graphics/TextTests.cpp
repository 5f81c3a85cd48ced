/*
 * Checks how text is measured, broken into lines, shrunk to fit and drawn. Measuring cases compare
 * sizes from sizeWithFont and TextLayout with fixed numbers or with bounds that must hold between
 * them. Drawing cases render into small off-screen images and look for ink by alpha, or compare
 * two renderings pixel by pixel.
 */
#include "PixelHelpers.h"

#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// Widths are the sums of the glyph advances in Debian's DejaVu Sans files
// (checked against the files' hmtx tables), rounded up; heights are whole lines.
TEST(Text, FixedStringsMeasureTheSameEverywhere)
{
    // Sizes are compared exactly, so a change of font file, advance or rounding shows here. The
    // empty string still takes one line: no width, but a height of 16 at size 13.
    struct Case {
        const char* name;
        std::string text;
        UIFontRef font;
        CGSize size;
    } cases[] = {
        { "system 12", "Hello", UIFont::systemFontOfSize(12), { 31, 14 } },
        { "bold system 14", "Anterior", UIFont::boldSystemFontOfSize(14), { 66, 17 } },
        { "Helvetica 14", "Image is from", UIFont::fontWithName("Helvetica", 14), { 97, 17 } },
        { "italic 16", "Quiz", UIFont::italicSystemFontOfSize(16), { 36, 19 } },
        { "empty", "", UIFont::systemFontOfSize(13), { 0, 16 } },
    };
    for (const Case& c : cases) {
        // The fatal form ends the test before a null font can reach the measuring calls.
        ASSERT_TRUE(c.font) << c.name;
        EXPECT_EQ(sizeWithFont(c.text, c.font), c.size) << c.name << ": " << NSStringFromCGSize(sizeWithFont(c.text, c.font));
    }
    EXPECT_EQ(sizeWithAttributes("Hello", { UIFont::systemFontOfSize(12), nullptr }), sizeWithFont("Hello", UIFont::systemFontOfSize(12)));
    EXPECT_EQ(UIFont::fontWithName("Helvetica", 14)->lineHeight(), UIFont::systemFontOfSize(14)->lineHeight());
    EXPECT_FALSE(UIFont::fontWithName("Comic Sans", 12)) << "unknown names give no font";
}

TEST(Text, WrappingTruncationAndLineLimits)
{
    UIFontRef font = UIFont::systemFontOfSize(14);
    std::string text = "The heart pumps blood through the body";
    CGFloat line = std::ceil(font->lineHeight());
    CGSize oneLine = sizeWithFont(text, font);

    CGSize wrapped = sizeWithFont(text, font, CGSizeMake(100, 1000), NSLineBreakByWordWrapping);
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GE(wrapped.height, 3 * line - 1);

    // Room for two and a half lines must yield two. The expected height rounds the sum once rather
    // than each line: at a line height of 16.3 that would be 33, not 34.
    CGSize twoLines = sizeWithFont(text, font, CGSizeMake(100, 2.5 * font->lineHeight()), NSLineBreakByWordWrapping);
    EXPECT_EQ(twoLines.height, std::ceil(2 * font->lineHeight())) << "only whole lines that fit";

    // The lower bound of 60 rules out a result that is little more than the ellipsis, so text must
    // fill most of the 80 points wherever the cut falls.
    for (NSLineBreakMode mode : { NSLineBreakByTruncatingHead, NSLineBreakByTruncatingMiddle, NSLineBreakByTruncatingTail }) {
        CGSize cut = sizeWithFont(text, font, 80, mode);
        EXPECT_LE(cut.width, 80) << mode;
        EXPECT_GT(cut.width, 60) << mode << ": the ellipsis and what fits";
        EXPECT_EQ(cut.height, line) << mode;
    }
    // A word longer than the width: word wrapping breaks inside it only then;
    // character wrapping fills every line.
    std::string longWord = "Sternocleidomastoid muscle";
    EXPECT_LE(TextLayout(longWord, font, 60, NSLineBreakByWordWrapping, 0).size().width, 60);
    EXPECT_GE(TextLayout(longWord, font, 60, NSLineBreakByCharWrapping, 0).lineCount(), TextLayout(longWord, font, 60, NSLineBreakByWordWrapping, 0).lineCount());
    EXPECT_EQ(TextLayout("a b", font, 500, NSLineBreakByWordWrapping, 0).lineCount(), 1);

    // Clipping reports the full 80 points only for text that is wider; the short "Hi" below keeps
    // its own width and is not padded out.
    CGSize clipped = sizeWithFont(text, font, 80, NSLineBreakByClipping);
    EXPECT_EQ(clipped.width, 80) << "a clipped line fills the width";
    EXPECT_EQ(sizeWithFont("Hi", font, 80, NSLineBreakByClipping).width, sizeWithFont("Hi", font).width);

    // The last argument caps the number of lines. At this width the text needs more than two, as
    // the wrapped height above shows, so the count of 2 comes from the cap.
    TextLayout limited(text, font, 100, NSLineBreakByWordWrapping, 2);
    EXPECT_EQ(limited.lineCount(), 2);
    EXPECT_LT(oneLine.height, wrapped.height);
}

TEST(Text, ShrinkToFitPicksTheLargestSizeThatFits)
{
    UIFontRef font = UIFont::systemFontOfSize(18);
    std::string text = "Superior mesenteric artery";
    CGFloat actual = 0;
    // The chosen size comes back through actual, between the minimum of 12 and the font's own 18.
    // Measuring again half a point larger must overflow the 180 points, which shows that the text
    // was not shrunk further than needed.
    CGSize size = sizeWithFont(text, font, 12, &actual, 180, NSLineBreakByTruncatingTail);
    EXPECT_LT(actual, 18);
    EXPECT_GE(actual, 12);
    EXPECT_LE(size.width, 180);
    EXPECT_GT(sizeWithFont(text, font->fontWithSize(actual + 0.5)).width, 180) << "half a point more no longer fits";

    // Even at 12 points this text is wider than 20, so shrinking stops at the minimum and the
    // truncation mode deals with the rest.
    sizeWithFont(text, font, 12, &actual, 20, NSLineBreakByTruncatingTail);
    EXPECT_EQ(actual, 12) << "never below the minimum";
    // Here actual still holds 12 from the call before, so reading 18 proves that the call writes
    // it even when nothing is shrunk.
    sizeWithFont("Aorta", font, 12, &actual, 180, NSLineBreakByTruncatingTail);
    EXPECT_EQ(actual, 18) << "text that fits keeps its size";
}

TEST(Text, DrawingUsesTheFillColourAndAlignment)
{
    UIFontRef font = UIFont::boldSystemFontOfSize(20);
    // Finds the leftmost and rightmost columns with ink, where an alpha above 128 leaves out the
    // faint edges of smoothed glyphs. An image without ink returns first as its width and last as
    // 0, so first is then the larger.
    auto inkColumns = [](const CGImageRef& image) {
        size_t first = image->width(), last = 0;
        for (size_t y = 0; y < image->height(); ++y) {
            for (size_t x = 0; x < image->width(); ++x) {
                if (image->pixelAt(x, y).alpha > 128) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        return std::make_pair(first, last);
    };
    CGImageRef left = pixels::render(200, 30, [&](const CGContextRef& c) {
        CGContextSetRGBFillColor(c, 1, 0, 0, 1);
        drawInRect("MMM", CGRectMake(0, 0, 200, 30), font, NSLineBreakByWordWrapping, NSTextAlignmentLeft);
    });
    // No fill colour is set here, since the column search reads only alpha; the colour check below
    // uses the left picture.
    CGImageRef right = pixels::render(200, 30, [&](const CGContextRef& c) {
        drawInRect("MMM", CGRectMake(0, 0, 200, 30), font, NSLineBreakByWordWrapping, NSTextAlignmentRight);
    });
    auto [l0, l1] = inkColumns(left);
    auto [r0, r1] = inkColumns(right);
    EXPECT_LT(l0, 5u);
    EXPECT_GT(r1, 194u);
    // The same string must cover the same span on either side; one column is allowed because right
    // alignment may start the glyphs at a fraction of a pixel.
    EXPECT_NEAR(double(l1 - l0), double(r1 - r0), 1);
    bool sawRed = false;
    // An exact match with opaque red needs a pixel the glyph covers fully, as smoothed edges have
    // a lower alpha. The search ends after the first column that has one.
    for (size_t x = l0; x <= l1 && !sawRed; ++x) {
        for (size_t y = 0; y < 30; ++y)
            sawRed |= left->pixelAt(x, y) == pixels::red;
    }
    EXPECT_TRUE(sawRed);
}

TEST(Text, ContextTextStandsUpInABitmapContext)
{
    // Baseline 10 points above the bottom edge of a bottom-left bitmap.
    CGContextRef c = CGBitmapContextCreate(nullptr, 120, 40, 8, 0, CGColorSpaceCreateDeviceRGB(), kCGImageAlphaPremultipliedLast);
    CGContextSelectFont(c, "Helvetica", 14, 0);
    CGContextSetTextDrawingMode(c, CGTextDrawingMode::Fill);
    CGContextSetRGBFillColor(c, 1, 1, 1, 1);
    // Here y counts up from the bottom while pixelAt counts rows from the top, so the baseline
    // lands at row 40 - 10 = 30. Text drawn upside down would hang below that row and fail the
    // checks.
    CGContextShowTextAtPoint(c, 5, 10, "Hd");
    CGImageRef image = CGBitmapContextCreateImage(c);
    // Starting values are the opposite extremes, so a blank image keeps top at 40 and bottom at 0
    // and fails the bounds below.
    size_t top = image->height(), bottom = 0;
    for (size_t y = 0; y < image->height(); ++y) {
        for (size_t x = 0; x < image->width(); ++x) {
            if (image->pixelAt(x, y).alpha > 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Ink sits above the baseline row 30 (from the top) and reaches up by the cap height.
    EXPECT_LE(bottom, 30u);
    // Neither letter of "Hd" goes below the baseline, so the lowest ink must lie right at it.
    EXPECT_GE(bottom, 28u);
    EXPECT_LE(top, 20u);
    EXPECT_GE(top, 18u) << "cap height of 14 points is about 10 pixels";
}

TEST(Text, ALineBrokenInsideAWordEndsAtItsLastFittingCharacterWithoutAHyphen)
{
    UIFontRef font = UIFont::systemFontOfSize(14);
    const std::string word = "Shoulder(Right)";
    // Counts unequal pixels over the size of a, so b must be at least as large; both renderings
    // here are 120 x 20.
    auto differing = [](const CGImageRef& a, const CGImageRef& b) {
        size_t count = 0;
        for (size_t y = 0; y < a->height(); ++y)
            for (size_t x = 0; x < a->width(); ++x)
                count += a->pixelAt(x, y) != b->pixelAt(x, y);
        return count;
    };
    for (CGFloat width : { 40.0, 60.0, 90.0 }) {
        // Grows the prefix one character at a time until it measures wider than the limit, keeping
        // the last that fitted. Cutting by bytes is fine because the word is plain ASCII.
        std::string fitting;
        for (size_t length = 1; length <= word.size() && sizeWithFont(word.substr(0, length), font).width <= width; ++length)
            fitting = word.substr(0, length);
        // The word has no space to break at, so word wrapping must cut it at the same character as
        // character wrapping.
        for (NSLineBreakMode mode : { NSLineBreakByCharWrapping, NSLineBreakByWordWrapping }) {
            // The image is wider than each limit tried, so a hyphen, an ellipsis or one character
            // too many would show as differing pixels instead of being cut off by the image's
            // edge.
            CGImageRef cut = pixels::render(120, 20, [&](const CGContextRef& c) {
                CGContextSetRGBFillColor(c, 0, 0, 0, 1);
                drawAtPoint(word, CGPointMake(0, 0), width, font, mode);
            });
            // The reference draws the fitting prefix with no width limit, so line breaking plays
            // no part in it.
            CGImageRef prefix = pixels::render(120, 20, [&](const CGContextRef& c) {
                CGContextSetRGBFillColor(c, 0, 0, 0, 1);
                drawAtPoint(fitting, CGPointMake(0, 0), font);
            });
            EXPECT_EQ(differing(cut, prefix), 0u) << width << " points, mode " << mode << ": \"" << fitting << "\"";
        }
    }
}
