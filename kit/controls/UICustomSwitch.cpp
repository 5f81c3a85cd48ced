/*
 * Makes an on/off switch out of a slider whose value is 0 or 1 at rest, with three labels that
 * slide along with the thumb inside a clipping view. awakeFromNib builds the parts, and
 * layoutSubviews places the labels from the slider's value. A touch inverts on_ when it goes down;
 * the end of the touch applies that through setOn, which stores the state in the user defaults,
 * moves the thumb and reports the change shortly after. A cancelled touch takes the inversion
 * back. The stored setting also decides the position in which a new switch starts.
 */
#include "kit/controls/UICustomSwitch.h"

#include "kit/categories/UIViewFrameOperations.h"
#include "kit/utils/SystemVersion.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

#include <algorithm>

namespace {

constexpr CGFloat kSwitchWidth = 90;
constexpr CGFloat kSwitchHeight = 27;
constexpr CGFloat kLabelHeight = 23;
// "Hints" keeps this far from the thumb's outline and from the clipping
// view's edges, and shrinks down to the smallest size to do so.
constexpr CGFloat kHintsTextMargin = 2;
constexpr CGFloat kSmallestHintsFontSize = 8;

std::string localized(const std::string& key)
{
    return NSLocalizedString(key);
}

}

// The texts are replaced after the set-up has filled in the localized ones; the middle label keeps
// its own.
std::shared_ptr<UICustomSwitch> UICustomSwitch::switchWithLeftText(const std::string& leftText, const std::string& right)
{
    auto control = alloc<UICustomSwitch>();
    control->initWithFrame(CGRectZero);
    control->leftLabel_->setText(leftText);
    control->rightLabel_->setText(right);
    return control;
}

void UICustomSwitch::initWithFrame(CGRect frame)
{
    // Only the origin of the given frame counts; the size is always 90 by 27. The set-up method is
    // then called by hand, so a switch made in code is built like one loaded from a nib.
    UISlider::initWithFrame(CGRectMake(frame.origin.x, frame.origin.y, kSwitchWidth, kSwitchHeight));
    awakeFromNib();
}

// Adds the label to the clipping view, which therefore has to exist already.
std::shared_ptr<UILabel> UICustomSwitch::makeLabel(const std::string& text, CGRect frame, const UIColorRef& textColor, CGFloat fontSize)
{
    auto label = alloc<UILabel>();
    label->initWithFrame(frame);
    label->setText(text);
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setFont(UIFont::boldSystemFontOfSize(fontSize));
    label->setTextColor(textColor);
    label->setBackgroundColor(UIColor::clearColor());
    clippingView_->addSubview(label);
    return label;
}

void UICustomSwitch::awakeFromNib()
{
    UISlider::awakeFromNib();
    setBackgroundColor(UIColor::clearColor());
    setThumbImage(UIImage::imageNamed("switchThumb.png"), UIControlStateNormal);
    setMinimumTrackImage(UIImage::imageNamed("switchBlueBg.png"), UIControlStateNormal);
    setMaximumTrackImage(UIImage::imageNamed("switchOffPlain.png"), UIControlStateNormal);
    setMinimumValue(0);
    setMaximumValue(1);
    // Keeps the slider from reporting every step of a drag.
    setContinuous(false);
    setOn(isHintsOn());

    clippingView_ = alloc<UIView>();
    // Only the height depends on the system version; x and width are equal, so the horizontal sums
    // in hintsTextRoom and layoutSubviews hold for both.
    clippingView_->initWithFrame(systemVersionIsAtLeast("7.0") ? CGRectMake(2, 2, 85, 43) : CGRectMake(2, 2, 85, 23));
    clippingView_->setClipsToBounds(true);
    // This view lies in front of the slider's parts, so it has to let touches through to them.
    clippingView_->setUserInteractionEnabled(false);
    clippingView_->setBackgroundColor(UIColor::clearColor());
    addSubview(clippingView_);

    std::string onText = localized("ON");
    std::string offText = localized("OFF");
    // The x positions and widths given to the three labels are provisional: layoutSubviews sets
    // all of them from the thumb's width and the value.
    leftLabel_ = makeLabel(onText.empty() ? "l" : onText, CGRectMake(0, 0, 48, kLabelHeight), UIColor::whiteColor(), 17);
    rightLabel_ = makeLabel(offText.empty() ? "O" : offText, CGRectMake(92, 0, 48, kLabelHeight), UIColor::grayColor(), 17);
    std::string hints = localized("Hints");
    CGFloat measured = sizeWithFont(hints, UIFont::systemFontOfSize(13), CGSizeMake(1000000, 13), NSLineBreakByWordWrapping).width;
    CGFloat fontSize = measured > 45 ? 11 : 13;
    // Our fonts run wider than the ones the sizes were chosen for: the text
    // shrinks until it sits inside the thumb in both positions.
    CGFloat room = hintsTextRoom();
    // Measured in bold because makeLabel draws in bold. With no thumb picture the room is
    // negative, and the loop still stops at size 8.
    while (fontSize > kSmallestHintsFontSize && sizeWithFont(hints, UIFont::boldSystemFontOfSize(fontSize)).width > room)
        fontSize -= 1;
    centerLabel_ = makeLabel(hints, CGRectMake(45, 0, 48, kLabelHeight), UIColor::grayColor(), fontSize);
    setNeedsLayout();
}

CGFloat UICustomSwitch::hintsTextRoom() const
{
    // The text is centred on the thumb; at either end the clipping view cuts
    // into the thumb by the gap between its edge and the switch's.
    UIImageRef thumb = currentThumbImage();
    CGFloat half = (thumb ? thumb->size().width : 0) / 2;
    CGRect clip = clippingView_->frame();
    CGFloat cutAtLeft = std::max<CGFloat>(0, clip.origin.x);
    // The larger of the two cuts is taken off both sides because the text stays centred. A thumb
    // 45 wide has a half of 22.5, the cuts are 2 and 90 - 87 = 3, and the room is 2 * (22.5 - 3 -
    // 2) = 35.
    CGFloat cutAtRight = std::max<CGFloat>(0, kSwitchWidth - CGRectGetMaxX(clip));
    return 2 * (half - std::max(cutAtLeft, cutAtRight) - kHintsTextMargin);
}

void UICustomSwitch::layoutSubviews()
{
    UISlider::layoutSubviews();
    // A track that lies wholly under the thumb would show through the
    // thumb's rounded corners (the blue track beside an "off" thumb).
    CGRect thumbFrame = thumbView().frame();
    for (UIImageView* track : { &minimumTrackView(), &maximumTrackView() }) {
        CGRect frame = track->frame();
        bool covered = frame.origin.x >= thumbFrame.origin.x && CGRectGetMaxX(frame) <= CGRectGetMaxX(thumbFrame);
        track->setHidden(covered);
    }
    // A layout can run before awakeFromNib has made all the labels; it then stops after the
    // tracks.
    if (!clippingView_ || !leftLabel_ || !centerLabel_ || !rightLabel_)
        return;
    bringSubviewToFront(clippingView_.get());
    UIImageRef thumb = currentThumbImage();
    CGFloat thumbWidth = thumb ? thumb->size().width : 0;
    CGFloat boundsWidth = bounds().size.width;
    // The distance the thumb travels, used as the width of each label as well.
    CGFloat track = boundsWidth - thumbWidth;
    CGFloat clipX = clippingView_->frame().origin.x;
    CGFloat v = value();
    // Subtracting clipX converts from the switch's coordinates to the clipping view's. With a
    // 45-point thumb, value 1 gives left -2, centre 43 and right 86, so the left text shows beside
    // the thumb; value 0 gives -47, -2 and 41, so the right text shows.
    CGFloat leftX = truncateToInt32(track * v - track - clipX);
    CGFloat centerX = truncateToInt32(leftX + track);
    CGFloat rightX = truncateToInt32(boundsWidth + track * v - track - clipX - 2);
    leftLabel_->setFrame(CGRectMake(leftX, 0, track, kLabelHeight));
    centerLabel_->setFrame(CGRectMake(centerX, 0, track, kLabelHeight));
    rightLabel_->setFrame(CGRectMake(rightX, 0, track, kLabelHeight));
}

void UICustomSwitch::scaleSwitch(float scale)
{
    setTransform(CGAffineTransformMakeScale(scale, scale));
}

// Every call stores the state and reports a change, even when the state is the same as before or
// the call comes from code rather than a touch.
void UICustomSwitch::setOn(bool on, bool animated)
{
    on_ = on;
    // Reads on_, so it has to follow the assignment.
    saveHintsState();
    float target = on ? 1.0f : 0.0f;
    if (animated) {
        UIView::beginAnimations("UICustomSwitch");
        UIView::setAnimationDuration(0.2);
        UIView::setAnimationCurve(UIViewAnimationCurveEaseInOut);
        setValue(target);
        // Called directly so that the labels get their new frames inside the animation block and
        // slide together with the thumb.
        layoutSubviews();
        UIView::commitAnimations();
    } else {
        setValue(target);
        layoutSubviews();
    }
    performSelector(&UICustomSwitch::valueDidChange, 0.05);
}

void UICustomSwitch::valueDidChange()
{
    sendActionsForControlEvents(UIControlEventValueChanged);
}

bool UICustomSwitch::isHintsOn() const
{
    // Stored values are 1 for on and 2 for off. A key never written reads as 0, so the setting
    // starts as on.
    return NSUserDefaults::standardUserDefaults().integerForKey(kHintsOnOffKey) != 2;
}

void UICustomSwitch::saveHintsState() const
{
    auto& defaults = NSUserDefaults::standardUserDefaults();
    // The key does not depend on the instance: all switches of this class read and write one
    // setting.
    defaults.setInteger(on_ ? 1 : 2, kHintsOnOffKey);
    defaults.synchronize();
}

UIImageRef UICustomSwitch::image(const UIImageRef& image, const UIColorRef& tintedWithColor) const
{
    // Without a tint the picture comes back as it is, so setting a null tint restores the plain
    // track.
    if (!tintedWithColor || !image)
        return image;
    CGSize size = image->size();
    // The context is not opaque, so uncovered areas stay transparent, and the scale of 1 gives one
    // pixel per point.
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return image;
    CGRect area = CGRectMake(0, 0, size.width, size.height);
    // The mask and the bitmap are placed bottom-up by the drawing calls; flip
    // them so the tinted track comes out upright, like the picture itself.
    CGContextSaveGState(context);
    CGContextTranslateCTM(context, 0, size.height);
    CGContextScaleCTM(context, 1, -1);
    CGContextClipToMask(context, area, image->CGImage());
    CGContextDrawImage(context, area, image->CGImage());
    // These two calls undo the flip exactly, so the next drawing uses normal coordinates while the
    // clip set above stays in force.
    CGContextScaleCTM(context, 1, -1);
    CGContextTranslateCTM(context, 0, -size.height);
    image->drawAtPoint(CGPointZero);
    tintedWithColor->setFill();
    // This mode takes hue and saturation from the tint and keeps the brightness of the picture
    // beneath, so its shading survives.
    CGContextSetBlendMode(context, kCGBlendModeColor);
    CGContextFillRect(context, area);
    CGContextRestoreGState(context);
    UIImageRef tinted = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return tinted;
}

void UICustomSwitch::setTintColor(const UIColorRef& tintColor)
{
    // The first test covers the same object and two nulls, the second equal colours in different
    // objects; either way the track need not be drawn again.
    if (tintColor == tintColor_ || (tintColor && tintColor_ && tintColor->isEqual(*tintColor_)))
        return;
    tintColor_ = tintColor;
    setMinimumTrackImage(image(UIImage::imageNamed("switchBlueBg.png"), tintColor_), UIControlStateNormal);
}

void UICustomSwitch::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    UISlider::touchesBegan(touches, event);
    // False means that the inversion below is not yet applied. Whichever end handler comes first
    // applies it; the distance dragged plays no part, so any completed touch toggles the switch.
    m_touchedSelf = false;
    on_ = !on_;
}

void UICustomSwitch::endTrackingWithTouch(UITouch* touch, UIEvent* event)
{
    UISlider::endTrackingWithTouch(touch, event);
    // Tells touchesEnded that this touch has been dealt with.
    m_touchedSelf = true;
    setOn(on_, true);
}

void UICustomSwitch::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    UISlider::touchesEnded(touches, event);
    // Covers a touch for which endTrackingWithTouch did not run; without the test the change could
    // be stored and reported twice.
    if (!m_touchedSelf)
        setOn(on_, true);
}

void UICustomSwitch::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    UISlider::touchesCancelled(touches, event);
    // A cancelled touch changes nothing: take back the inversion made at
    // touch-down and put the thumb back where the stored state says.
    if (!m_touchedSelf) {
        on_ = !on_;
        // Sets the value directly instead of through setOn, so nothing is stored and no change is
        // reported.
        setValue(on_ ? 1.0f : 0.0f);
        layoutSubviews();
    }
    m_touchedSelf = true;
}
