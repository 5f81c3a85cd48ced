/*
 * Converts a value in a range to the position of a thumb's left edge and back, with two track
 * images that meet under the thumb's centre. Image and control state changes go through
 * updateImages, which picks the images and asks for layout. Value changes go through the
 * one-argument setValue, which clamps and lays out at once. A drag first stores where the finger
 * holds the thumb, then turns each new finger position, less that offset, into a value. The image
 * views are made in initWithFrame, which must run before layout or tracking.
 */
#include "platform/uikit/UISlider.h"

#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UITouch.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr CGFloat kDefaultThumbDiameter = 28;
constexpr CGFloat kDefaultTrackHeight = 2;
constexpr CGFloat kDefaultHeight = 31;
constexpr double kAnimatedValueDuration = 0.2;

// The default looks: a white disc with a soft edge and a thin rounded track.
UIImageRef defaultThumb()
{
    // Drawn on the first call and then shared by the sliders that have no thumb image of their
    // own.
    static UIImageRef thumb = [] {
        CGFloat d = kDefaultThumbDiameter;
        // The two extra points leave a one-point margin around the 28-point disc, so the image,
        // and with it the size used for layout, is 30 by 30.
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(d + 2, d + 2), false, 0);
        auto context = UIGraphicsGetCurrentContext();
        CGContextSetShadowWithColor(context, CGSizeMake(0, 1), 2, CGColorCreateGenericGray(0, 0.35));
        CGContextSetRGBFillColor(context, 1, 1, 1, 1);
        CGContextFillEllipseInRect(context, CGRectMake(1, 1, d, d));
        // Turned off before the outline is stroked, or the outline would cast a second shadow.
        CGContextSetShadowWithColor(context, CGSizeZero, 0, nullptr);
        CGContextSetRGBStrokeColor(context, 0, 0, 0, 0.12);
        CGContextSetLineWidth(context, 0.5);
        // Inset by a quarter point, half the line width, so that the outer edge of the stroke
        // falls on the edge of the disc.
        CGContextStrokeEllipseInRect(context, CGRectMake(1.25, 1.25, d - 0.5, d - 0.5));
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image;
    }();
    return thumb;
}

UIImageRef defaultTrack(CGFloat red, CGFloat green, CGFloat blue)
{
    CGFloat h = kDefaultTrackHeight;
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(4, h), false, 0);
    auto context = UIGraphicsGetCurrentContext();
    CGContextSetRGBFillColor(context, red, green, blue, 1);
    CGContextFillRect(context, CGRectMake(0, 0, 4, h));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    // One point at each end is kept as a cap and the two in the middle stretch to the track's
    // width.
    return image ? image->resizableImageWithCapInsets(UIEdgeInsetsMake(0, 1, 0, 1)) : nullptr;
}

// Looks for the exact state, then the normal one, then gives an empty value. Combined state bits
// are not split: with images for normal and highlighted only, highlighted and selected together
// gets the normal one. An entry holding null still counts as found, so it leads to the built-in
// look and not to the normal image.
template<class V>
V lookUpState(const std::map<unsigned, V>& values, unsigned state)
{
    if (auto at = values.find(state); at != values.end())
        return at->second;
    if (auto at = values.find(UIControlStateNormal); at != values.end())
        return at->second;
    return V {};
}

} // namespace

void UISlider::initWithFrame(CGRect frame)
{
    if (frame.size.height <= 0)
        frame.size.height = kDefaultHeight;
    UIControl::initWithFrame(frame);
    setOpaque(false);
    minimumTrackView_ = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRectZero);
    maximumTrackView_ = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRectZero);
    thumbView_ = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRectZero);
    addSubview(minimumTrackView_);
    addSubview(maximumTrackView_);
    addSubview(thumbView_);
    // Must follow the creation of all three views, as it sets an image on each.
    updateImages();
}

void UISlider::setValue(float value)
{
    // std::clamp requires its low bound not to exceed its high one, which the inner max
    // guarantees.
    value_ = std::clamp(value, minimumValue_, std::max(minimumValue_, maximumValue_));
    setNeedsLayout();
    layoutIfNeeded();
}

void UISlider::setValue(float value, bool animated)
{
    if (!animated) {
        setValue(value);
        return;
    }
    // The captured pointer keeps the slider alive for as long as the animation block exists.
    auto keep = self<UISlider>();
    UIView::animateWithDuration(kAnimatedValueDuration, [keep, value] { keep->setValue(value); });
}

// A minimum above the maximum takes the maximum with it: on a 0 to 1 slider, 5 gives the range 5
// to 5. Setting the current value again then clamps it into the new range and moves the thumb.
void UISlider::setMinimumValue(float value)
{
    minimumValue_ = value;
    if (maximumValue_ < value)
        maximumValue_ = value;
    setValue(value_);
}

void UISlider::setMaximumValue(float value)
{
    maximumValue_ = value;
    if (minimumValue_ > value)
        minimumValue_ = value;
    setValue(value_);
}

void UISlider::setThumbImage(UIImageRef image, unsigned state)
{
    thumbImages_[state] = std::move(image);
    updateImages();
}

void UISlider::setMinimumTrackImage(UIImageRef image, unsigned state)
{
    minimumTrackImages_[state] = std::move(image);
    updateImages();
}

void UISlider::setMaximumTrackImage(UIImageRef image, unsigned state)
{
    maximumTrackImages_[state] = std::move(image);
    updateImages();
}

UIImageRef UISlider::thumbImageForState(unsigned state) const { return lookUpState(thumbImages_, state); }
UIImageRef UISlider::minimumTrackImageForState(unsigned state) const { return lookUpState(minimumTrackImages_, state); }
UIImageRef UISlider::maximumTrackImageForState(unsigned state) const { return lookUpState(maximumTrackImages_, state); }

void UISlider::setHighlighted(bool highlighted)
{
    UIControl::setHighlighted(highlighted);
    updateImages();
}

void UISlider::setEnabled(bool enabled)
{
    UIControl::setEnabled(enabled);
    updateImages();
    setAlpha(enabled ? 1 : 0.5);
}

void UISlider::updateImages()
{
    // The state and image setters can be called before initWithFrame has made the views; what they
    // store is picked up when it calls this.
    if (!thumbView_)
        return;
    unsigned s = state();
    auto thumb = thumbImageForState(s);
    auto minimum = minimumTrackImageForState(s);
    auto maximum = maximumTrackImageForState(s);
    thumbView_->setImage(thumb ? thumb : defaultThumb());
    // The 255.0 keeps the division in floating point; with integers the green part would be 0.
    minimumTrackView_->setImage(minimum ? minimum : defaultTrack(0, 122 / 255.0, 1));
    maximumTrackView_->setImage(maximum ? maximum : defaultTrack(0.71, 0.71, 0.71));
    setNeedsLayout();
}

CGSize UISlider::thumbSize() const
{
    auto image = thumbView_ ? thumbView_->image() : nullptr;
    return image ? image->size() : CGSizeMake(kDefaultThumbDiameter, kDefaultThumbDiameter);
}

CGRect UISlider::trackRectForBounds(CGRect bounds) const
{
    auto image = minimumTrackView_ ? minimumTrackView_->image() : nullptr;
    CGFloat h = image ? image->size().height : kDefaultTrackHeight;
    return CGRectMake(bounds.origin.x, bounds.origin.y + (bounds.size.height - h) / 2, bounds.size.width, h);
}

// The thumb's left edge travels the track's width less the thumb's own, so the thumb stays within
// the track at both ends. With a 200-point track, a 30-point thumb and 0.25 in the range 0 to 1, x
// is 0.25 * 170 = 42.5. An empty range gives fraction 0 and avoids a division by zero.
CGRect UISlider::thumbRectForBounds(CGRect bounds, CGRect track, float value) const
{
    CGSize thumb = thumbSize();
    float range = maximumValue_ - minimumValue_;
    float fraction = range > 0 ? (value - minimumValue_) / range : 0;
    CGFloat x = track.origin.x + fraction * (track.size.width - thumb.width);
    return CGRectMake(x, bounds.origin.y + (bounds.size.height - thumb.height) / 2, thumb.width, thumb.height);
}

void UISlider::layoutSubviews()
{
    CGRect b = bounds();
    CGRect track = trackRectForBounds(b);
    CGRect thumb = thumbRectForBounds(b, track, value_);
    // The two tracks meet here, hidden by the thumb. For a thumb at 42.5 that is 30 wide, the
    // split is 57.5, and a 200-point track divides into 57.5 and 142.5.
    CGFloat split = CGRectGetMidX(thumb);
    // Centres each image on the track's middle line by its own height, because the track rect
    // takes its height from the minimum image alone. A 4-point image on a 2-point track starts one
    // point above it.
    auto trackHeight = [](const std::shared_ptr<UIImageView>& view, CGRect track) {
        auto image = view->image();
        CGFloat h = image ? image->size().height : track.size.height;
        return CGRectMake(0, track.origin.y + (track.size.height - h) / 2, 0, h);
    };
    CGRect minimum = trackHeight(minimumTrackView_, track);
    minimum.origin.x = track.origin.x;
    minimum.size.width = std::max<CGFloat>(0, split - track.origin.x);
    CGRect maximum = trackHeight(maximumTrackView_, track);
    maximum.origin.x = split;
    maximum.size.width = std::max<CGFloat>(0, CGRectGetMaxX(track) - split);
    minimumTrackView_->setFrame(minimum);
    maximumTrackView_->setFrame(maximum);
    thumbView_->setFrame(thumb);
}

CGSize UISlider::sizeThatFits(CGSize size) const
{
    // Takes the offered width; the height is at least 31 and grows with a taller thumb image.
    return CGSizeMake(size.width, std::max(kDefaultHeight, thumbSize().height));
}

// The inverse of thumbRectForBounds, where x is the thumb's left edge: 42.5 over a travel of 170
// gives 0.25 again. Positions past either end are clamped to it.
float UISlider::valueForThumbX(CGFloat x) const
{
    CGRect track = trackRectForBounds(bounds());
    CGFloat travel = track.size.width - thumbSize().width;
    // A thumb as wide as the track or wider has nowhere to go, and dividing by its travel would be
    // meaningless.
    if (travel <= 0)
        return minimumValue_;
    CGFloat fraction = std::clamp<CGFloat>((x - track.origin.x) / travel, 0, 1);
    return minimumValue_ + static_cast<float>(fraction) * (maximumValue_ - minimumValue_);
}

bool UISlider::beginTrackingWithTouch(UITouch* touch, UIEvent* event)
{
    CGPoint p = touch->locationInView(this);
    CGRect thumb = thumbView_->frame();
    // Only the thumb (a little larger than drawn, as a finger is) can be dragged.
    if (!CGRectContainsPoint(CGRectInset(thumb, -8, -8), p))
        return false;
    if (!UIControl::beginTrackingWithTouch(touch, event))
        return false;
    // Remembers how far into the thumb the finger landed, so the thumb does not jump on the first
    // move. A finger at 50 on a thumb at 42.5 stores 7.5; when it moves to 67, the left edge goes
    // to 59.5.
    grabOffset_ = p.x - thumb.origin.x;
    return true;
}

bool UISlider::continueTrackingWithTouch(UITouch* touch, UIEvent*)
{
    // Compared after clamping, so a finger that moves on beyond the end of the track sends no
    // further actions.
    float old = value_;
    setValue(valueForThumbX(touch->locationInView(this).x - grabOffset_));
    if (continuous_ && value_ != old)
        sendActions(UIControlEventValueChanged, nullptr);
    return true;
}

void UISlider::endTrackingWithTouch(UITouch*, UIEvent*)
{
    // A continuous slider has already sent its changes while moving. Otherwise this is the single
    // report for the drag, sent even if the value ended where it began.
    if (!continuous_)
        sendActions(UIControlEventValueChanged, nullptr);
}
