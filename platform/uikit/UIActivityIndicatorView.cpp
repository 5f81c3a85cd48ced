/*
 * Draws a ring of spokes that go from faint to full, and turns it with a layer animation instead
 * of drawing each step. animating_ guards start and stop, which add and remove the animation under
 * one key. The view begins hidden, and startAnimating shows it.
 */
#include "platform/uikit/UIActivityIndicatorView.h"

#include "platform/graphics/UIGraphics.h"
#include "platform/quartz/CABasicAnimation.h"
#include "platform/quartz/CALayer.h"

#include <cmath>

namespace {

constexpr int kSpokes = 12;
constexpr double kTurnDuration = 1.0;
const char* const kSpinKey = "spin";

CGFloat sideForStyle(UIActivityIndicatorViewStyle style)
{
    return style == UIActivityIndicatorViewStyleWhiteLarge ? 37 : 20;
}

} // namespace

void UIActivityIndicatorView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    setOpaque(false);
    setUserInteractionEnabled(false);
    setActivityIndicatorViewStyle(style_);
    setHidden(true);
}

void UIActivityIndicatorView::initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle style)
{
    // Set before initWithFrame, which applies whatever style_ holds.
    style_ = style;
    CGFloat side = sideForStyle(style);
    initWithFrame(CGRectMake(0, 0, side, side));
}

void UIActivityIndicatorView::setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style)
{
    style_ = style;
    // The frame keeps its size; sizeThatFits gives the side for the new style.
    color_ = style == UIActivityIndicatorViewStyleGray ? UIColor::grayColor() : UIColor::whiteColor();
    setNeedsDisplay();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    hidesWhenStopped_ = hides;
    // A running indicator stays visible; a stopped one follows the new setting at once.
    if (!animating_)
        setHidden(hides);
}

void UIActivityIndicatorView::startAnimating()
{
    if (animating_)
        return;
    animating_ = true;
    setHidden(false);
    auto spin = CABasicAnimation::animationWithKeyPath("transform.rotation");
    spin->setFromValue(0.0);
    // A full turn ends where it began, so the repeats join without a jump.
    spin->setToValue(2 * M_PI);
    spin->setDuration(kTurnDuration);
    spin->setRepeatCount(kCARepeatForever);
    layer()->addAnimation(spin, kSpinKey);
}

void UIActivityIndicatorView::stopAnimating()
{
    if (!animating_)
        return;
    animating_ = false;
    layer()->removeAnimationForKey(kSpinKey);
    if (hidesWhenStopped_)
        setHidden(true);
}

CGSize UIActivityIndicatorView::sizeThatFits(CGSize) const
{
    CGFloat side = sideForStyle(style_);
    return CGSizeMake(side, side);
}

void UIActivityIndicatorView::drawRect(CGRect)
{
    auto context = UIGraphicsGetCurrentContext();
    CGRect b = bounds();
    CGFloat side = std::min(b.size.width, b.size.height);
    CGFloat outer = side / 2, inner = outer * 0.45;
    CGFloat width = style_ == UIActivityIndicatorViewStyleWhiteLarge ? 3.5 : 2;
    CGContextSetLineWidth(context, width);
    CGContextSetLineCap(context, CGLineCap::Round);
    CGFloat cx = CGRectGetMidX(b), cy = CGRectGetMidY(b);
    for (int i = 0; i < kSpokes; ++i) {
        double angle = 2 * M_PI * i / kSpokes;
        // Spoke 0 gets 0.25 and spoke 11 gets 0.25 + 0.75 = 1; the colour's own alpha then scales
        // this.
        CGFloat alpha = 0.25 + 0.75 * i / (kSpokes - 1);
        CGContextSetStrokeColorWithColor(context, CGColorCreateCopyWithAlpha(color_->CGColor(), alpha * CGColorGetAlpha(color_->CGColor())));
        // The round cap adds half the line width, so the outer end is pulled in by as much: side
        // 20 gives outer 10, width 2 and an end at 9.
        CGPoint segment[2] = {
            { cx + inner * std::cos(angle), cy + inner * std::sin(angle) },
            { cx + (outer - width / 2) * std::cos(angle), cy + (outer - width / 2) * std::sin(angle) },
        };
        CGContextStrokeLineSegments(context, segment, 2);
    }
}
