/*
 * Checks the bubble paths and pictures that Utils makes, and the popover outline it leaves behind
 * as a clip. Paths are judged by their corner points and bounding box, pictures by their size and
 * by the alpha of chosen pixels, since pointer, body and shadow differ in how opaque they are. The
 * coordinates are exact, so a change to the bubble's insets or pointer has to be carried into
 * these numbers.
 */
#include "kit/utils/Utils.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

namespace {

std::vector<CGPoint> lineEnds(const CGPathRef& path)
{
    std::vector<CGPoint> points;
    for (const CGPathElement& element : path->elements()) {
        // Curve elements are left out, so the list holds only starting points and the ends of
        // straight lines; its front is where the path begins.
        if (element.type == CGPathElementType::MoveToPoint || element.type == CGPathElementType::AddLineToPoint)
            points.push_back(element.points[0]);
    }
    return points;
}

bool contains(const std::vector<CGPoint>& points, CGPoint p)
{
    return std::find(points.begin(), points.end(), p) != points.end();
}

uint8_t alphaAt(const UIImageRef& picture, size_t x, size_t y)
{
    return picture->CGImage()->pixelAt(x, y).alpha;
}

}

TEST(UtilsBubbles, PathHangsItsPointerBelowTheBody)
{
    CGPathRef path = Utils::createBubblePathWithWidth(120, 60);
    std::vector<CGPoint> points = lineEnds(path);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front(), CGPointMake(60, 34.5)); // starts on the body's bottom edge
    // The pointer is 8 wide and its tip lies 4 to the left of the requested x: asked for 60, it
    // runs from 60 to 52 with the tip at 56.
    EXPECT_TRUE(contains(points, CGPointMake(52, 34.5)));
    EXPECT_TRUE(contains(points, CGPointMake(56, 40.5))); // the tip
    EXPECT_EQ(path->elements().back().type, CGPathElementType::CloseSubpath);
    // The body spans x 1 to We - 9 = 111 and y 0.5 to 34.5.
    CGRect box = CGPathGetPathBoundingBox(path);
    EXPECT_NEAR(CGRectGetMinX(box), 1, 1e-6);
    EXPECT_NEAR(CGRectGetMinY(box), 0.5, 1e-6);
    EXPECT_NEAR(CGRectGetMaxY(box), 40.5, 1e-6);

    // Narrow widths are widened to 98 and the pointer goes to x 0.
    CGPathRef narrow = Utils::createBubblePathWithWidth(40);
    EXPECT_EQ(lineEnds(narrow).front(), CGPointMake(0, 34.5));
    // The right edge follows the widened width: 98 - 9 = 89, not 40 - 9 = 31.
    EXPECT_NEAR(CGRectGetMaxX(CGPathGetPathBoundingBox(narrow)), 89, 1.5);
}

TEST(UtilsBubbles, PictureSizesFollowTheRequest)
{
    struct Case {
        const char* name;
        UIImageRef picture;
        CGSize size;
    };
    const Case cases[] = {
        { "odd width kept", Utils::createBubbleWithWidth(101, 58), { 101, 58 } },
        { "narrow widened to 98", Utils::createBubbleWithWidth(40), { 98, 58 } },
        { "wide kept", Utils::createBubbleWithWidth(150), { 150, 58 } },
        { "pointer kind keeps 58 high", Utils::createBubbleWithWidthPointer(60, 1), { 98, 58 } },
        { "without pointer", Utils::createBubbleWithoutPointerWithWidth(130, 44), { 130, 44 } },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.picture) << c.name;
        EXPECT_EQ(c.picture->size(), c.size) << c.name;
        EXPECT_EQ(c.picture->scale(), 1) << c.name;
    }
    // This call yields no picture even for an ordinary width, so its result has to be checked for
    // null.
    EXPECT_EQ(Utils::createBubbleWithWidthPointerOffset(100, 20), nullptr);
}

TEST(UtilsBubbles, PointerSitsWhereItsKindSays)
{
    // Just below the body (fill bottom at H - 17 = 41) only the pointer is
    // filled; elsewhere there is at most the lighter shadow.
    const size_t row = 43;
    UIImageRef centre = Utils::createBubbleWithWidth(101, 58);
    UIImageRef left = Utils::createBubbleWithWidth(101, 58, 1);
    UIImageRef right = Utils::createBubbleWithWidth(100, 58, 2);
    UIImageRef none = Utils::createBubbleWithoutPointerWithWidth(101, 58);
    UIImageRef explicitPlace = Utils::createBubbleWithSizePointerOffsetX(CGSizeMake(101, 58), UIColor::colorWithRed(0, 0, 0, 0.7), 30);

    // Both pixels lie in one row of one picture, below the body, so a gap of more than 40 alpha
    // steps marks the pointer's fill and not the shadow.
    EXPECT_GT(alphaAt(centre, 50, row), alphaAt(centre, 27, row) + 40);
    EXPECT_GT(alphaAt(left, 27, row), alphaAt(left, 50, row) + 40);
    EXPECT_GT(alphaAt(right, 69, row), alphaAt(right, 50, row) + 40);
    // As in the path, the tip is 4 left of the given offset: 30 - 4 = 26.
    EXPECT_GT(alphaAt(explicitPlace, 26, row), alphaAt(explicitPlace, 50, row) + 40);
    EXPECT_NEAR(alphaAt(none, 50, row), alphaAt(none, 27, row), 8);
    // Inside the body the fill colour shows: black at 0.7 over its own shadow.
    CGImage::Pixel body = centre->CGImage()->pixelAt(50, 20);
    // 0.7 * 255 = 178.5, and the shadow beneath can only add to that.
    EXPECT_GE(body.alpha, 178);
    EXPECT_LT(body.red, 40);
}

TEST(UtilsBubbles, PopoverDrawingLeavesTheContextClippedToItsOutline)
{
    for (int position : { 0, 2, 5 }) {
        // The context is 20 wider than the popover's rectangle, so x 119 lies outside it for every
        // position. It also starts out clear, which lets alpha 0 mean that nothing was drawn.
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(120, 80), false, 1);
        CGContextRef context = UIGraphicsGetCurrentContext();
        Utils::drawPopoverInContext(context, position, CGRectMake(0, 0, 100, 80));
        // Anything drawn afterwards lands only inside the outline.
        CGContextSetRGBFillColor(context, 1, 0, 0, 1);
        CGContextFillRect(context, CGRectMake(0, 0, 120, 80));
        UIImageRef picture = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        ASSERT_TRUE(picture);
        CGImage::Pixel corner = picture->CGImage()->pixelAt(119, 0);
        EXPECT_NE(corner.red, 255) << "position " << position;
        CGImage::Pixel middle = picture->CGImage()->pixelAt(40, 40);
        if (position == 2) {
            EXPECT_EQ(middle.red, 255) << "the body is filled";
        }
        if (position == 5) {
            EXPECT_EQ(middle.alpha, 0) << "nothing visible, everything clipped";
        }
    }
}
