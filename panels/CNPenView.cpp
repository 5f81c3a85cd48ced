/*
 * A transparent sheet for freehand drawing with a colour wheel. Touch down opens an image context
 * and copies the present picture into it, each move draws one segment there and shows the result
 * as the layer's contents, and lifting, cancelling or removing the view closes the context.
 * m_inTouches records that a context is open, so each opening is matched by one closing. The
 * chosen colour is kept in the user defaults and read back when the view is created.
 */
#include "panels/CNPenView.h"

#include "app/MainViewController_Pad.h"
#include "app/UIRollMenu.h"
#include "kit/utils/Utils.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITouch.h"

#include <cmath>

namespace {

constexpr const char* kPenColorKey = "pen_color";
constexpr CGRect kColorWheelFrame { { 12, 48 }, { 120, 120 } };
constexpr CGRect kPickerButtonFrame { { 7, 38 }, { 32, 32 } };
constexpr double kWheelAnimation = 0.3;
// Not zero, because a transform scaled to 0 has no inverse.
constexpr CGFloat kHiddenWheelScale = 0.01;
constexpr CGFloat kStrokeWidth = 5;

}

void CNPenView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    setUserInteractionEnabled(true);

    m_colorWheel = alloc_init<ColorPickerImageView>(&ColorPickerImageView::initWithFrame, kColorWheelFrame);
    m_colorWheel->setImage(UIImage::imageWithContentsOfFile(Utils::resourcesDirectory() + "/colorWheel.png"));
    m_colorWheel->setUserInteractionEnabled(true);
    addSubview(m_colorWheel);
    m_colorWheel->setHidden(true);
    // With no duration this only puts the wheel at its small scale, so the first showing grows
    // from there.
    animateColorWheelToShow(false, 0);
    m_colorWheel->setPickedColorDelegate(self<CNPenView>());
    m_colorWheel->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);

    // Must come before the next line, which hands the colour just read to the wheel.
    readStoredColor();
    m_colorWheel->setLastColor(UIColor::colorWithRed(m_r, m_g, m_b, m_a));

    m_colorPickerButton = UIButton::buttonWithType<UIButton>(UIButtonTypeCustom);
    m_colorPickerButton->setFrame(kPickerButtonFrame);
    m_colorPickerButton->titleLabel()->setFont(UIFont::systemFontOfSize(12.5));
    m_colorPickerButton->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin);
    m_colorPickerButton->layer()->setBorderColor(UIColor::grayColor()->CGColor());
    m_colorPickerButton->setImage(UIImage::imageNamed("picker_icon"), UIControlStateNormal);
    m_colorPickerButton->addTarget(self<CNPenView>(), &CNPenView::showColorPicker, UIControlEventTouchUpInside);
    addSubview(m_colorPickerButton);
}

void CNPenView::readStoredColor()
{
    // Anything but four numbers reads as the first-run green: a damaged
    // default must not leave the pen drawing in an invisible colour.
    auto stored = NSUserDefaults::standardUserDefaults().stringForKey(kPenColorKey);
    auto parts = stored ? componentsSeparatedByString(*stored, ",") : std::vector<std::string> {};
    std::array<CGFloat, 4> color { kDefaultColor[0], kDefaultColor[1], kDefaultColor[2], kDefaultColor[3] };
    if (parts.size() == 4) {
        for (size_t i = 0; i < 4; ++i) {
            // The finite check comes first because clamping does not remove a NaN. "0.5,2,0,1"
            // reads as 0.5, 1, 0, 1, while a non-finite part takes the default for that channel
            // alone.
            auto value = floatValue(parts[i]);
            color[i] = std::isfinite(value) ? std::clamp<CGFloat>(value, 0, 1) : kDefaultColor[i];
        }
    }
    m_r = color[0];
    m_g = color[1];
    m_b = color[2];
    m_a = color[3];
}

// Showing unhides the wheel before it grows. Hiding waits until the shrinking has ended, as an
// earlier hide would cut the animation off.
void CNPenView::animateColorWheelToShow(bool show, double duration)
{
    CGFloat scale = kHiddenWheelScale;
    if (show) {
        m_colorWheel->setNeedsDisplay();
        m_colorWheel->setHidden(false);
        scale = 1;
    }
    auto wheel = m_colorWheel;
    UIView::animateWithDuration(duration, [wheel, scale] { wheel->setTransform(CGAffineTransformMakeScale(scale, scale)); },
        [wheel, show](bool) {
            if (!show)
                wheel->hide();
        });
}

void CNPenView::showColorPicker(UIButton*)
{
    if (!m_colorWheel->isHidden()) {
        animateColorWheelToShow(false, kWheelAnimation);
        return;
    }
    // Adding a subview again moves it to the front. Touch down does the same with the picker
    // button, which would otherwise end up above the wheel.
    addSubview(m_colorWheel);
    animateColorWheelToShow(true, kWheelAnimation);
    // The sheet is not asked to redraw: its picture is the drawing, and a
    // repaint would wipe it.
}

void CNPenView::pickedColor(const UIColorRef& color)
{
    animateColorWheelToShow(false, kWheelAnimation);
    // The wheel closes even without a usable colour, but then nothing is stored.
    if (!color || !color->getRed(&m_r, &m_g, &m_b, &m_a))
        return;
    auto& defaults = NSUserDefaults::standardUserDefaults();
    // The format must stay four comma-separated numbers, as readStoredColor splits on commas.
    // Opaque red is stored as "1.000000,0.000000,0.000000,1.000000".
    defaults.setObject(Value(stringWithFormat("%f,%f,%f,%f", m_r, m_g, m_b, m_a)), kPenColorKey);
    defaults.synchronize();
}

void CNPenView::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    auto* touch = touches.anyObject();
    if (!touch)
        return;
    if (!m_colorWheel->isHidden())
        animateColorWheelToShow(false, kWheelAnimation);
    // A stroke left open by a lost lift is closed before a new one opens.
    if (m_inTouches)
        endStroke();
    m_inTouches = true;
    m_lastPoint = m_startPoint = touch->locationInView(this);
    // Not opaque, so what lies under the sheet shows through. The scale of 1 gives one pixel per
    // point, which lets touch points be used as they are.
    UIGraphicsBeginImageContextWithOptions(bounds().size, false, 1);
    // The picker button lies on the sheet but never in the picture.
    m_colorPickerButton->removeFromSuperview();
    if (auto context = UIGraphicsGetCurrentContext())
        layer()->renderInContext(context);
    addSubview(m_colorPickerButton);
}

void CNPenView::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    auto* touch = touches.anyObject();
    // This is the context opened on touch down, which stays current between the touch calls.
    auto context = UIGraphicsGetCurrentContext();
    if (!touch || !m_inTouches || !context)
        return;
    auto point = touch->locationInView(this);
    CGContextSetLineCap(context, CGLineCap::Round);
    CGContextSetLineWidth(context, kStrokeWidth);
    CGContextSetRGBStrokeColor(context, m_r, m_g, m_b, m_a);
    CGContextBeginPath(context);
    // Only the piece since the last point is drawn, as the surface already holds the rest. A tap
    // without movement therefore leaves no mark.
    CGContextMoveToPoint(context, m_lastPoint.x, m_lastPoint.y);
    CGContextAddLineToPoint(context, point.x, point.y);
    CGContextStrokePath(context);
    if (auto picture = UIGraphicsGetImageFromCurrentImageContext())
        layer()->setContents(picture->CGImage());
    // The next segment starts where this one ended, which keeps the line unbroken.
    m_lastPoint = point;
}

void CNPenView::touchesEnded(const UITouchSet&, UIEvent*)
{
    endStroke();
}

void CNPenView::touchesCancelled(const UITouchSet&, UIEvent*)
{
    // A cancelled sequence keeps what was drawn and closes the surface, which
    // would otherwise stay on this thread's context stack.
    endStroke();
}

void CNPenView::endStroke()
{
    // Makes a second call harmless. Closing with no stroke open could pop a context that belongs
    // to other code.
    if (!m_inTouches)
        return;
    m_colorPickerButton->setNeedsDisplay();
    m_inTouches = false;
    m_isBegunInMenu = false;
    UIGraphicsEndImageContext();
}

void CNPenView::removeFromSuperview()
{
    // The view can be taken away in mid-stroke, and no lift may follow to close the context.
    endStroke();
    if (auto main = MainViewController_Pad::fromStore()) {
        auto menu = main->menu();
        if (menu && main->rightDetailView())
            main->rightDetailView()->addSubview(menu);
        // The "Add pin" popover went clear while the pen was on; beside an
        // open menu it comes back.
        if (menu && menu->isOpen())
            main->fadeCustomPinPopover(1);
    }
    UIView::removeFromSuperview();
}
