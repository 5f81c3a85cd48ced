/*
 * Draws a tab as a filled and outlined shape in greys that follow its state. The selected and
 * highlighted setters let the button store the flag, then updateColors picks both greys and asks
 * for a redraw. drawRect traces one shape from the tab type and bounds, first to fill it and then
 * to stroke it. Disabling a tab changes only its alpha.
 */
#include "panels/CNIndexTab.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/quartz/CALayer.h"

#include <numbers>

namespace {

UIColorRef grey(int level)
{
    return UIColor::colorWithWhite(level / 255.0, 1);
}

} // namespace

void CNIndexTab::initWithFrame(CGRect frame)
{
    UIButton::initWithFrame(frame);
    bgColor_ = grey(26);
    outlineColor_ = grey(80);
    setBackgroundColor(UIColor::clearColor());
    layer()->setCornerRadius(5);
    layer()->setBorderColor(outlineColor_->CGColor());
}

void CNIndexTab::updateColors()
{
    // Either flag is enough, so a selected tab stays light when the finger lifts.
    bool light = isHighlighted() || isSelected();
    bgColor_ = grey(light ? 83 : 26);
    outlineColor_ = grey(light ? 125 : 80);
    setNeedsDisplay();
}

void CNIndexTab::setSelected(bool selected)
{
    // The base class goes first because updateColors reads the flag back through isSelected.
    UIButton::setSelected(selected);
    updateColors();
}

void CNIndexTab::setHighlighted(bool highlighted)
{
    UIButton::setHighlighted(highlighted);
    updateColors();
}

void CNIndexTab::setEnabled(bool enabled)
{
    UIButton::setEnabled(enabled);
    setAlpha(enabled ? 1.0 : 0.5);
}

void CNIndexTab::drawRect(CGRect rect)
{
    auto context = UIGraphicsGetCurrentContext();
    CGContextClearRect(context, rect);
    CGRect b = bounds();
    CGFloat r = 5;
    CGFloat minX = CGRectGetMinX(b), maxX = CGRectGetMaxX(b), minY = CGRectGetMinY(b), maxY = CGRectGetMaxY(b);
    bool roundLeft = indexTabType_ == First;
    bool roundRight = indexTabType_ == Last;
    constexpr CGFloat pi = std::numbers::pi;
    // The outline is stroked half a point inside so that its 1-point line is whole.
    minX += 0.5, minY += 0.5, maxX -= 0.5, maxY -= 0.5;
    // Filling or stroking uses up the current path, so the shape is a lambda that is run once for
    // each.
    auto shape = [&] {
        CGContextMoveToPoint(context, roundLeft ? minX + r : minX, minY);
        if (roundRight) {
            // The arc turns from the top to the right side. With bounds 100 wide, maxX is 99.5 and
            // the centre lies at 94.5.
            CGContextAddArc(context, maxX - r, minY + r, r, -pi / 2, 0, 0);
            CGContextAddArc(context, maxX - r, maxY - r, r, 0, pi / 2, 0);
        } else {
            CGContextAddLineToPoint(context, maxX, minY);
            CGContextAddLineToPoint(context, maxX, maxY);
        }
        if (roundLeft) {
            CGContextAddArc(context, minX + r, maxY - r, r, pi / 2, pi, 0);
            CGContextAddArc(context, minX + r, minY + r, r, pi, 3 * pi / 2, 0);
        } else {
            CGContextAddLineToPoint(context, minX, maxY);
        }
        CGContextClosePath(context);
    };
    if (bgColor_) {
        CGContextSetFillColorWithColor(context, bgColor_->CGColor());
        shape();
        CGContextFillPath(context);
    }
    CGContextSetLineWidth(context, 1);
    CGContextSetStrokeColorWithColor(context, outlineColor_->CGColor());
    shape();
    CGContextStrokePath(context);
}
