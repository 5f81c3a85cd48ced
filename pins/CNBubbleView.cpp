/*
 * Draws the bubble's tab strip and body by hand with Core Graphics. The setters only store the
 * tab, the count or the frame and ask for a redraw; drawRect then builds the whole shape from
 * those values. It strokes the outline first and fills the same geometry afterwards, so addTab and
 * addBody serve both passes and must stay in step with each other.
 */
#include "pins/CNBubbleView.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"

#include <cmath>

namespace {

constexpr double kTabPitch = 70;
constexpr double kStripBottom = 26;

// The outline of tab i: up its left side, along the top, down to `bottom`.
void addTab(const CGContextRef& c, int i, double startY, double bottom)
{
    // Tab 0 runs from x 1 to 67 and tab 1 from 71 to 137, which leaves a gap of 4 points between
    // neighbours.
    const double a = kTabPitch * i + 1;
    const double b = kTabPitch * (i + 1) - 3;
    CGContextMoveToPoint(c, a, startY);
    CGContextAddArcToPoint(c, a, 1, b, 1, 5);
    CGContextAddArcToPoint(c, b, 1, b, 6, 5);
    CGContextAddLineToPoint(c, b, bottom);
}

// The body below the strip, open where the selected tab joins it.
void addBody(const CGContextRef& c, int selected, int count, double w, double h)
{
    // With the first tab selected, the body's left side continues the tab's own, so there is no
    // corner to round. Otherwise the path starts under the selected tab, at 72 for tab 1, and runs
    // left into a rounded corner.
    if (selected == 0) {
        CGContextMoveToPoint(c, 1, kStripBottom);
    } else {
        CGContextMoveToPoint(c, kTabPitch * selected + 2, kStripBottom);
        CGContextAddArcToPoint(c, 1, kStripBottom, 1, kStripBottom + 5, 5);
    }
    CGContextAddArcToPoint(c, 1, h + kStripBottom, w + 1, h + kStripBottom, 5);
    CGContextAddArcToPoint(c, w + 1, h + kStripBottom, w + 1, kStripBottom, 5);
    const double end = kTabPitch * (selected + 1) - (count == 1 ? 10 : 4);
    CGContextAddArcToPoint(c, w + 1, kStripBottom, end, kStripBottom, 5);
    CGContextAddLineToPoint(c, end, kStripBottom);
}

} // namespace

void CNBubbleView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    tabsCount_ = 3;
    currentTab_ = 0;
}

void CNBubbleView::setCount(int16_t count)
{
    tabsCount_ = count;
    setNeedsDisplay();
}

void CNBubbleView::selectTab(int16_t tab)
{
    currentTab_ = tab;
    setNeedsDisplay();
}

// The body is measured from the frame, so a new frame needs a new drawing, not just a move.
void CNBubbleView::setFrame(CGRect frame)
{
    UIView::setFrame(frame);
    setNeedsDisplay();
}

void CNBubbleView::drawRect(CGRect rect)
{
    auto c = UIGraphicsGetCurrentContext();
    // A frame 200 by 232 gives w 198 and h 200: the body's right edge lies at 199 and its bottom
    // at 226.
    const double w = std::trunc(frame().size.width - 2);
    const double h = std::trunc(frame().size.height - 32);
    const int n = tabsCount_;
    const int s = currentTab_;
    CGContextClearRect(c, rect);

    CGContextBeginPath(c);
    for (int i = 0; i < n; ++i)
        addTab(c, i, i == 0 ? (s != 0 ? 30 : kStripBottom) : kStripBottom - 1, kStripBottom);
    addBody(c, s, n, w, h);
    CGContextSetRGBStrokeColor(c, 0.7, 0.7, 0.7, 1);
    CGContextSetLineWidth(c, 1.5);
    CGContextStrokePath(c);

    // Filled after the outline: the dark shape covers the line's inner half,
    // so the tabs and the body read as one piece with a thin rim.
    CGContextSetRGBFillColor(c, 0, 0, 0, 0.8);
    for (int i = 0; i < n; ++i) {
        CGContextBeginPath(c);
        // Only the selected tab is filled down to the body's top edge; the others stop a point
        // short, which leaves the line between them and the body visible.
        const double bottom = i == s ? kStripBottom : kStripBottom - 1;
        // An unselected first tab sits over the body's rounded corner, so its lower edge is curved
        // to follow it.
        if (i == 0 && s != 0) {
            const double a = 1;
            const double b = kTabPitch - 3;
            CGContextMoveToPoint(c, a, 29);
            CGContextAddArcToPoint(c, a, 1, b, 1, 5);
            CGContextAddArcToPoint(c, b, 1, b, 6, 5);
            CGContextAddLineToPoint(c, b, 25);
            CGContextAddArcToPoint(c, a + 3, 25, a, 30, 3);
        } else {
            addTab(c, i, i == 0 ? kStripBottom : kStripBottom - 1, bottom);
        }
        CGContextClosePath(c);
        CGContextFillPath(c);
    }
    CGContextBeginPath(c);
    addBody(c, s, n, w, h);
    if (s > 0)
        CGContextAddLineToPoint(c, kTabPitch * s + 2, kStripBottom);
    CGContextClosePath(c);
    CGContextFillPath(c);
}
