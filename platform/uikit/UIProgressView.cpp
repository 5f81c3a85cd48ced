/*
 * Paints a track and, over its left part, the progress. Setters store a value and request a
 * redraw, and drawRect works out the filled width from the current bounds. The initialisers and
 * sizeThatFits hold the height at 2 points, whatever height is asked for.
 */
#include "platform/uikit/UIProgressView.h"

#include "platform/graphics/UIGraphics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr CGFloat kBarHeight = 2;

} // namespace

void UIProgressView::initWithFrame(CGRect frame)
{
    frame.size.height = kBarHeight;
    UIView::initWithFrame(frame);
    // The bar style paints no track, so the unfilled part must let the background through.
    setOpaque(false);
    progressTintColor_ = UIColor::colorWithRed(0, 122 / 255.0, 1, 1);
    trackTintColor_ = UIColor::colorWithRed(0.72, 0.72, 0.72, 1);
}

void UIProgressView::initWithProgressViewStyle(UIProgressViewStyle style)
{
    style_ = style;
    initWithFrame(CGRectMake(0, 0, 100, kBarHeight));
}

void UIProgressView::setProgress(float progress)
{
    // NaN reads as empty.
    progress_ = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    setNeedsDisplay();
}

// The flag is ignored: the bar jumps to the new value.
void UIProgressView::setProgress(float progress, bool) { setProgress(progress); }

void UIProgressView::setProgressViewStyle(UIProgressViewStyle style)
{
    style_ = style;
    setNeedsDisplay();
}

CGSize UIProgressView::sizeThatFits(CGSize size) const { return CGSizeMake(size.width, kBarHeight); }

void UIProgressView::drawRect(CGRect)
{
    auto context = UIGraphicsGetCurrentContext();
    CGRect b = bounds();
    if (style_ == UIProgressViewStyleDefault && trackTintColor_) {
        CGContextSetFillColorWithColor(context, trackTintColor_->CGColor());
        CGContextFillRect(context, b);
    }
    if (progressTintColor_) {
        CGContextSetFillColorWithColor(context, progressTintColor_->CGColor());
        // Painted after the track to cover it: at 0.25, a bar 100 wide is filled for 25 points.
        CGContextFillRect(context, CGRectMake(b.origin.x, b.origin.y, b.size.width * progress_, b.size.height));
    }
}
