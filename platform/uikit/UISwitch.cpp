/*
 * Draws a pill-shaped track and moves a round knob view over it, with on_ as the state that both
 * follow. A touch is either a tap, which toggles, or a drag, in which the knob follows the finger
 * and its final place decides. Tracking only moves the knob; on_ changes when the touch ends,
 * through setOn, and the action is sent after that if the state differs.
 */
#include "platform/uikit/UISwitch.h"

#include "platform/graphics/UIGraphics.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UITouch.h"

#include <cmath>

namespace {

constexpr CGFloat kWidth = 51;
constexpr CGFloat kHeight = 31;
constexpr CGFloat kKnobInset = 2;
constexpr double kToggleDuration = 0.25;
// A drag further than this decides by where it ends instead of toggling.
constexpr CGFloat kDragThreshold = 5;

} // namespace

void UISwitch::initWithFrame(CGRect frame)
{
    // Only the origin of the given frame is used; the size is fixed.
    frame.size = CGSizeMake(kWidth, kHeight);
    UIControl::initWithFrame(frame);
    setOpaque(false);
    onTintColor_ = UIColor::colorWithRed(0.30, 0.85, 0.39, 1);
    CGFloat d = kHeight - 2 * kKnobInset;
    knob_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(kKnobInset, kKnobInset, d, d));
    knob_->setUserInteractionEnabled(false);
    knob_->setBackgroundColor(UIColor::whiteColor());
    auto& layer = *knob_->layer();
    layer.setCornerRadius(d / 2);
    layer.setShadowOpacity(0.3f);
    layer.setShadowOffset(CGSizeMake(0, 2));
    layer.setShadowRadius(2);
    addSubview(knob_);
}

// The knob is the height less an inset on both sides, 31 - 4 = 27. In a 51-point switch its x is 2
// when off and 51 - 2 - 27 = 22 when on.
CGRect UISwitch::knobFrame(bool on) const
{
    CGFloat d = bounds().size.height - 2 * kKnobInset;
    CGFloat x = on ? bounds().size.width - kKnobInset - d : kKnobInset;
    return CGRectMake(x, kKnobInset, d, d);
}

void UISwitch::setOn(bool on, bool animated)
{
    on_ = on;
    setNeedsDisplay();
    if (!animated) {
        knob_->setFrame(knobFrame(on_));
        return;
    }
    auto keep = self<UISwitch>();
    UIView::animateWithDuration(kToggleDuration, [keep] { keep->knob_->setFrame(keep->knobFrame(keep->on_)); });
}

void UISwitch::layoutSubviews()
{
    // While a finger is dragging the knob, a layout pass would otherwise pull it back to its
    // resting place.
    if (!isTracking())
        knob_->setFrame(knobFrame(on_));
}

CGSize UISwitch::sizeThatFits(CGSize) const { return CGSizeMake(kWidth, kHeight); }

void UISwitch::drawRect(CGRect)
{
    auto context = UIGraphicsGetCurrentContext();
    CGRect b = CGRectInset(bounds(), 0.5, 0.5);
    CGFloat r = b.size.height / 2;
    // Two half circles joined by straight edges. The inset rect is 50 by 30, so the radius is 15
    // and the centres lie at x 15.5 and 35.5.
    auto pill = [&] {
        CGContextBeginPath(context);
        CGContextAddArc(context, b.origin.x + r, b.origin.y + r, r, M_PI / 2, 3 * M_PI / 2, 0);
        CGContextAddArc(context, CGRectGetMaxX(b) - r, b.origin.y + r, r, -M_PI / 2, M_PI / 2, 0);
        CGContextClosePath(context);
    };
    pill();
    if (on_) {
        CGContextSetFillColorWithColor(context, onTintColor_->CGColor());
        CGContextFillPath(context);
    } else {
        CGContextSetRGBFillColor(context, 1, 1, 1, 1);
        CGContextSetRGBStrokeColor(context, 0.9, 0.9, 0.9, 1);
        CGContextSetLineWidth(context, 1.5);
        CGContextDrawPath(context, CGPathDrawingMode::FillStroke);
    }
}

bool UISwitch::beginTrackingWithTouch(UITouch* touch, UIEvent* event)
{
    if (!UIControl::beginTrackingWithTouch(touch, event))
        return false;
    dragged_ = false;
    touchStartX_ = touch->locationInView(this).x;
    return true;
}

bool UISwitch::continueTrackingWithTouch(UITouch* touch, UIEvent*)
{
    CGFloat x = touch->locationInView(this).x;
    // Once set, this stays set for the whole touch, so a finger that returns to its starting point
    // still counts as dragging.
    if (std::fabs(x - touchStartX_) > kDragThreshold)
        dragged_ = true;
    if (dragged_) {
        CGRect off = knobFrame(false), on = knobFrame(true);
        CGRect knob = off;
        // Centres the knob under the finger and holds it between the off and on positions, 2 and
        // 22.
        knob.origin.x = std::clamp<CGFloat>(x - off.size.width / 2, off.origin.x, on.origin.x);
        knob_->setFrame(knob);
    }
    return true;
}

void UISwitch::endTrackingWithTouch(UITouch* touch, UIEvent*)
{
    // A tap inside toggles. A drag goes by which half the knob's centre is in, and a touch
    // released outside without a drag keeps the old state.
    bool newState = !on_;
    if (dragged_)
        newState = CGRectGetMidX(knob_->frame()) > bounds().size.width / 2;
    else if (!isInsideForTracking(touch->locationInView(this)))
        newState = on_;
    bool changed = newState != on_;
    // Called even when the state is unchanged, so that a knob left partway slides back to its end.
    setOn(newState, true);
    if (changed)
        sendActions(UIControlEventValueChanged, nullptr);
}
