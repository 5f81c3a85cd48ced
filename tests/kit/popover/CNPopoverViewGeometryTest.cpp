/*
 * Checks the arithmetic that places a popover beside its target, without a window, clock or
 * animation. The placement tests build views by hand and call calculateFrame, which returns the
 * frame and also leaves the bubble size, the chosen direction and the pointer's tip on the
 * popover. Outline and content layout are checked after that call, as they use what it stored. The
 * expected values are whole points, so a changed margin shows up in many rows.
 */
#include "kit/popover/CNPopoverView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "kit/popover/ViewTouch.h"

namespace {

UIViewRef viewWithFrame(CGRect frame)
{
    auto view = alloc<UIView>();
    view->initWithFrame(frame);
    return view;
}

// Owns the container and the target for the length of a test, because the popover does not keep
// its container alive.
struct Placement {
    std::shared_ptr<CNPopoverView> popover;
    UIViewRef content;
    UIViewRef container;
    UIViewRef target;
    CGRect frame;
};

// A popover of the given content size pointing at a target placed directly in
// a 320 x 480 container.
Placement place(CGSize contentSize, CGRect targetFrame, int direction = 0, bool noPointer = false)
{
    Placement p;
    // Starts with a zero frame, so a size found on it later must come from updateContentViewSize.
    p.content = viewWithFrame(CGRectZero);
    p.popover = alloc_init<CNPopoverView>(&CNPopoverView::initWithContentView, p.content);
    p.popover->setContentSize(contentSize);
    p.popover->setPointDirection(direction);
    p.popover->setNoPointer(noPointer);
    p.container = viewWithFrame(CGRectMake(0, 0, 320, 480));
    p.target = viewWithFrame(targetFrame);
    p.container->addSubview(p.target);
    p.popover->setTargetView(p.target);
    p.popover->setContainerView(p.container);
    return p;
}

// Points where straight pieces start or end, in drawing order. Curves are skipped, so the back of
// the list is the end of the last straight edge.
std::vector<CGPoint> lineEnds(const CGPathRef& path)
{
    std::vector<CGPoint> points;
    for (const CGPathElement& element : path->elements()) {
        if (element.type == CGPathElementType::MoveToPoint || element.type == CGPathElementType::AddLineToPoint)
            points.push_back(element.points[0]);
    }
    return points;
}

}

// Direction 0 has the pointer on top, 1 at the bottom and 2 on the right side. First row: the
// frame ends at the target's top, so y = 440 - 142 = 298. Centring on x = 300 would go too far
// right, so the right edge is held at 296 and x = 296 - 256 = 40. The tip, wanted at 300 - 40 =
// 260, is held at 229.
TEST(CNPopoverViewGeometry, FrameAndPointerForEachDirection)
{
    struct Case {
        const char* name;
        CGSize content;
        CGRect target;
        int direction;
        CGRect frame;
        int chosenDirection;
        CGPoint targetPoint;
    };
    // Odd width: the bubble is 241 + 10 = 251, half of it rounds to 126, and x = 160 - 126 = 34.
    // Too wide: x = 296 - 316 = -20 stands, though it is left of the container. Targets outside
    // count as lying at the nearest edge: y = 0 + 2 above, 480 - 142 = 338 below. A target top at
    // exactly half the height, 240 of 480, puts the bubble above.
    const Case cases[] = {
        { "bottom right corner: pointer at the bottom, both clamps", { 240, 110 }, { 280, 440, 40, 40 }, 0, { 40, 298, 256, 142 }, 1, { 229, 140 } },
        { "top left corner: pointer on top", { 240, 110 }, { 0, 0, 44, 44 }, 0, { 0, 46, 256, 142 }, 0, { 22, 0 } },
        { "top edge at half height: bubble above", { 240, 110 }, { 100, 240, 40, 40 }, 0, { 0, 98, 256, 142 }, 1, { 120, 140 } },
        { "wholly above the container", { 240, 110 }, { 100, -100, 40, 40 }, 1, { 0, 2, 256, 142 }, 0, { 120, 0 } },
        { "wholly below the container", { 240, 110 }, { 100, 500, 40, 40 }, 0, { 0, 338, 256, 142 }, 1, { 120, 140 } },
        { "odd bubble width rounds half up", { 241, 110 }, { 140, 0, 40, 40 }, 0, { 34, 42, 257, 142 }, 0, { 126, 0 } },
        { "too wide: the right clamp wins", { 300, 20 }, { 140, 0, 40, 40 }, 0, { -20, 42, 316, 52 }, 0, { 180, 0 } },
        { "side pointer", { 160, 30 }, { 250, 100, 40, 40 }, 2, { 53, 100, 195, 43 }, 2, { 195, 20 } },
    };
    for (const Case& c : cases) {
        Placement p = place(c.content, c.target, c.direction);
        CGRect frame = p.popover->calculateFrame();
        EXPECT_EQ(frame, c.frame) << c.name;
        // Read after calculateFrame, which may replace the direction asked for: the first row asks
        // for 0 and gets 1, while the side pointer keeps its 2.
        EXPECT_EQ(p.popover->pointDirection(), c.chosenDirection) << c.name;
        EXPECT_EQ(p.popover->targetPoint(), c.targetPoint) << c.name;
    }
}

TEST(CNPopoverViewGeometry, OutlineAndContentOfTheBottomPointer)
{
    Placement p = place({ 240, 110 }, { 280, 440, 40, 40 });
    CGRect frame = p.popover->calculateFrame();
    // 240 + 10 by 110 + 7; the rest of the 256 x 142 frame holds the pointer and the margins.
    EXPECT_EQ(p.popover->bubbleSize(), CGSizeMake(250, 117));
    // The tip lands 2 points above the target's top edge.
    EXPECT_EQ(CGPointMake(frame.origin.x + p.popover->targetPoint().x, frame.origin.y + p.popover->targetPoint().y), CGPointMake(269, 438));

    // The path is in the popover's own coordinates, without the frame's origin. The pointer is 15
    // high and 30 wide at its base, so below y = 125 there is only the pointer, and the bubble
    // itself spans 8 to 125, its height of 117.
    CGPathRef outline = p.popover->createPathWithFrame(frame);
    std::vector<CGPoint> points = lineEnds(outline);
    ASSERT_GE(points.size(), 3u);
    EXPECT_EQ(points[0], CGPointMake(229, 140)); // the tip
    EXPECT_EQ(points[1], CGPointMake(214, 125)); // the pointer's base on the bubble's bottom edge
    EXPECT_EQ(points.back(), CGPointMake(244, 125));
    CGRect box = CGPathGetPathBoundingBox(outline);
    EXPECT_NEAR(CGRectGetMinX(box), 2, 1e-6);
    EXPECT_NEAR(CGRectGetMinY(box), 8, 1e-6);
    EXPECT_NEAR(CGRectGetMaxX(box), 252, 1e-6);
    EXPECT_NEAR(CGRectGetMaxY(box), 140, 1e-6);

    // The content comes out 249 wide, not the 240 asked for, and reaches from x = 3 to the
    // bubble's right edge at 252.
    p.popover->updateContentViewSize();
    EXPECT_EQ(p.content->frame(), CGRectMake(3, 20, 249, 110));
    EXPECT_TRUE(p.content->clipsToBounds());
    EXPECT_EQ(p.popover->backgroundView()->frame(), CGRectMake(0, 0, 320, 480));
}

// The same pointer turned to the right: the tip is 15 beyond the base at x = 180, and the base
// runs 15 either side of the tip's y of 20. The bubble is 39 - 2 = 37 high, the content's 30 plus
// 7.
TEST(CNPopoverViewGeometry, SidePointerOutlineAndContent)
{
    Placement p = place({ 160, 30 }, { 250, 100, 40, 40 }, 2);
    CGRect frame = p.popover->calculateFrame();
    CGPathRef outline = p.popover->createPathWithFrame(frame);
    std::vector<CGPoint> points = lineEnds(outline);
    EXPECT_EQ(points[0], CGPointMake(195, 20));
    EXPECT_EQ(points[1], CGPointMake(180, 35));
    EXPECT_EQ(points.back(), CGPointMake(180, 5));
    CGRect box = CGPathGetPathBoundingBox(outline);
    EXPECT_NEAR(CGRectGetMinX(box), 2, 1e-6);
    EXPECT_NEAR(CGRectGetMinY(box), 2, 1e-6);
    EXPECT_NEAR(CGRectGetMaxY(box), 39, 1e-6);
    p.popover->updateContentViewSize();
    EXPECT_EQ(p.content->frame(), CGRectMake(5, 5, 170, 30));
}

// The bubble offset is not clamped: x goes from 0 to -88, outside the container. The pointer
// offset moves the tip within the popover, 22 + 90 = 112, which is -88 + 112 = 24 on screen
// against 22 before.
TEST(CNPopoverViewGeometry, OffsetsMoveTheBubbleOrTheTipAlone)
{
    Placement plain = place({ 240, 110 }, { 0, 0, 44, 44 });
    CGRect base = plain.popover->calculateFrame();
    Placement shifted = place({ 240, 110 }, { 0, 0, 44, 44 });
    shifted.popover->setBubbleOffsetX(-88);
    shifted.popover->setPointerOffsetX(90);
    CGRect moved = shifted.popover->calculateFrame();
    EXPECT_EQ(moved.origin.x, base.origin.x - 88);
    EXPECT_EQ(shifted.popover->targetPoint().x, plain.popover->targetPoint().x + 90);
    // The tip lies 2 points right of the clamped tip on screen.
    EXPECT_EQ(moved.origin.x + shifted.popover->targetPoint().x, base.origin.x + plain.popover->targetPoint().x + 2);
}

// Without a pointer the frame adds 16 x 26 to the content instead of 16 x 32, and the bubble 10 x
// 1 instead of 10 x 7.
TEST(CNPopoverViewGeometry, BoxModeUsesOnlyTheSize)
{
    Placement p = place({ 300, 450 }, { 0, 0, 44, 44 }, 0, true);
    CGRect frame = p.popover->calculateFrame();
    EXPECT_EQ(p.popover->bubbleSize(), CGSizeMake(310, 451));
    EXPECT_EQ(frame.size, CGSizeMake(316, 476));
}

// A top edge of 0 sits at half of a height of 0, the same tie as 240 in 480 above, so the
// direction comes out as 1. The size needs the content alone: 100 + 16 by 50 + 32.
TEST(CNPopoverViewGeometry, MissingTargetAndContainerCountAsZero)
{
    auto popover = alloc_init<CNPopoverView>();
    popover->setContentSize(CGSizeMake(100, 50));
    CGRect frame = popover->calculateFrame();
    EXPECT_EQ(frame.size, CGSizeMake(116, 82));
    EXPECT_EQ(popover->pointDirection(), 1);
}

// Works from the rectangle passed in, so calculateFrame need not run first. The outline is inset
// by 1 point, from 1 to 99 across, and starts 5 points further in, at 1 + 5 = 6, past the rounded
// corner.
TEST(CNPopoverViewGeometry, RoundedBoxOutlineWithoutPointer)
{
    auto popover = alloc_init<CNPopoverView>();
    CGPathRef outline = popover->createPathWithFrameWithNoPointer(CGRectMake(0, 0, 100, 60));
    CGRect box = CGPathGetPathBoundingBox(outline);
    EXPECT_NEAR(CGRectGetMinX(box), 1, 1e-6);
    EXPECT_NEAR(CGRectGetMaxX(box), 99, 1e-6);
    EXPECT_NEAR(CGRectGetMaxY(box), 59, 1e-6);
    EXPECT_EQ(lineEnds(outline).front(), CGPointMake(6, 1));
}
