/*
 * Draws an edge bar with its title and two arrows, and keeps a separate click area in step with
 * it. Setting the button type creates that area once; from then on changes of frame, centre,
 * visibility and removal are repeated on it, because it is a sibling in the superview and inherits
 * none of them. Touches on the area pass through one forwarding method, which sets the highlight
 * and fires the button's own actions. Drawing and the font-size query share the same length and
 * minimum-size rules, so they agree on how far a title shrinks.
 */
#include "engine/CUIDragButton.h"

#include "engine/MainScreenLink.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/quartz/CALayer.h"

#include <cmath>

namespace {

constexpr CGSize kArrowSize { 12.6, 18.2 };
constexpr CGFloat kArrowLineWidth = 2.8;
constexpr CGFloat kArrowHeight = 6.3;
constexpr CGFloat kTitleSize = 19;
constexpr CGFloat kTitleMinimumSize = 11;
// The 11-point floor was chosen for a narrower font than DejaVu Sans, which
// sets the longest side titles of the content ("Arm & Shoulder (Right)")
// wider than the button at 11 points: such a title shrinks on, to 8 at
// most, so that it shows whole as the floor meant it to.
constexpr CGFloat kTitleFloorForWideFonts = 8;

bool pictureMirrored()
{
    // Asked afresh at each drawing, so a change of mirroring shows only after a redraw; without a
    // main screen the picture counts as not mirrored.
    auto main = MainScreenLink::fromStore();
    return main && main->isInverse();
}

}

CGFloat CUIDragButton::titleLengthIn(CGSize drawn) const
{
    // Side bars carry their title along the height. A bar 200 points long leaves 200 - 56.4 =
    // 143.6 points for it.
    bool side = m_buttonType == 1 || m_buttonType == 3;
    return (side ? drawn.height : drawn.width) - 20 - 36.4;
}

CGFloat CUIDragButton::titleMinimumSize(CGFloat length) const
{
    bool fitsAtFloor = sizeWithFont(m_visibleTitle, UIFont::systemFontOfSize(kTitleMinimumSize)).width <= length;
    return fitsAtFloor ? kTitleMinimumSize : kTitleFloorForWideFonts;
}

CGFloat CUIDragButton::titleFontSize() const
{
    CGFloat actual = kTitleSize;
    sizeWithFont(m_visibleTitle, UIFont::systemFontOfSize(kTitleSize), titleMinimumSize(titleLength()), &actual, titleLength(), NSLineBreakByCharWrapping);
    return actual;
}

void CUIDragButton::setButtonType(int type)
{
    // The area is made and wired up only on the first call, so later type changes do not register
    // the actions twice. A button that has no superview yet gets its area placed by the next
    // setFrame after it is added to one.
    if (!m_areaClick) {
        m_areaClick = UIButton::buttonWithType(UIButtonTypeCustom);
        if (auto* parent = superview())
            parent->addSubview(m_areaClick);
        auto self = this->self<CUIDragButton>();
        m_areaClick->addTarget(self, &CUIDragButton::touchUp, UIControlEventTouchUpInside);
        m_areaClick->addTarget(self, &CUIDragButton::touchDown, UIControlEventTouchDown);
        m_areaClick->addTarget(self, &CUIDragButton::touchDragInside, UIControlEventTouchDragInside);
        m_areaClick->addTarget(self, &CUIDragButton::touchDragOutside, UIControlEventTouchDragOutside);
        m_areaClick->addTarget(self, &CUIDragButton::touchDragExit, UIControlEventTouchDragExit);
        m_areaClick->addTarget(self, &CUIDragButton::touchCancel, UIControlEventTouchCancel);
    }
    setFrame(frame());
    m_buttonType = type;
}

void CUIDragButton::setFrame(CGRect frame)
{
    CUIButton::setFrame(frame);
    if (!m_areaClick)
        return;
    m_areaClick->setFrame(frame);
    // Adding a subview again brings it to the front, which keeps the area above the button and
    // follows the button into a new superview.
    if (auto* parent = superview())
        parent->addSubview(m_areaClick);
}

void CUIDragButton::setCenter(CGPoint center)
{
    CUIButton::setCenter(center);
    if (m_areaClick)
        m_areaClick->setCenter(center);
}

void CUIDragButton::setHidden(bool hidden)
{
    CUIButton::setHidden(hidden);
    if (m_areaClick)
        m_areaClick->setHidden(hidden);
}

void CUIDragButton::removeFromSuperview()
{
    if (m_areaClick)
        m_areaClick->removeFromSuperview();
    CUIButton::removeFromSuperview();
}

void CUIDragButton::setHighlighted(bool highlighted)
{
    CUIButton::setHighlighted(highlighted);
    // The border colour is chosen in drawRect from the highlighted state, so a change needs a
    // redraw.
    setNeedsDisplay();
}

void CUIDragButton::forward(unsigned event, bool highlighted)
{
    // The button's interaction is switched off after a tap until the next
    // update; its click area must not reach around that.
    if (!isUserInteractionEnabled())
        return;
    // The highlight changes before the actions run, so a receiver already sees the button in its
    // new state.
    setHighlighted(highlighted);
    sendActionsForControlEvents(event);
}

void CUIDragButton::touchUp() { forward(UIControlEventTouchUpInside, false); }
void CUIDragButton::touchDown() { forward(UIControlEventTouchDown, true); }
void CUIDragButton::touchDragInside() { forward(UIControlEventTouchDragInside, true); }
void CUIDragButton::touchDragOutside() { forward(UIControlEventTouchDragOutside, false); }
void CUIDragButton::touchDragExit() { forward(UIControlEventTouchDragExit, false); }
void CUIDragButton::touchCancel() { forward(UIControlEventTouchCancel, false); }

void CUIDragButton::drawArrowWithContext(const CGContextRef& context, CGPoint point, CGSize size, CGFloat lineWidth, CGFloat arrowHeight)
{
    // The arrow points towards +y, and callers turn or flip the context for other directions. For
    // a 12.6 by 18.2 arrow with a line width of 2.8 and a head of 6.3, e is 4.9 and k is 11.9: the
    // shaft spans x 4.9 to 7.7 down to y 11.9, and the tip lies at (6.3, 18.2).
    CGFloat x = point.x, y = point.y;
    CGFloat e = (size.width - lineWidth) / 2;
    CGFloat k = size.height - arrowHeight;
    CGContextBeginPath(context);
    CGContextMoveToPoint(context, x + e, y);
    CGContextAddLineToPoint(context, x + e, y + k);
    CGContextAddLineToPoint(context, x, y + k);
    CGContextAddLineToPoint(context, x + size.width / 2, y + size.height);
    CGContextAddLineToPoint(context, x + size.width, y + k);
    CGContextAddLineToPoint(context, x + size.width - e, y + k);
    CGContextAddLineToPoint(context, x + size.width - e, y);
    CGContextAddLineToPoint(context, x + e, y);
    CGContextFillPath(context);
}

void CUIDragButton::drawRect(CGRect rect)
{
    CGFloat w = rect.size.width, h = rect.size.height;
    layer()->setBorderWidth(0.5);
    layer()->setCornerRadius(5);
    layer()->setBorderColor(isHighlighted() ? UIColor::colorWithRed(147 / 255.0, 150 / 255.0, 247 / 255.0, 1)->CGColor() : UIColor::whiteColor()->CGColor());

    auto context = UIGraphicsGetCurrentContext();
    auto font = UIFont::systemFontOfSize(kTitleSize);
    CGContextSaveGState(context);
    CGContextSetRGBFillColor(context, 1, 1, 1, 1);
    auto arrow = [&](CGPoint at) { drawArrowWithContext(context, at, kArrowSize, kArrowLineWidth, kArrowHeight); };
    bool side = m_buttonType == 1 || m_buttonType == 3;
    if (m_buttonType == 2) {
        CGContextSaveGState(context);
        arrow({ 10, 6 });
        arrow({ 160, 6 });
        CGContextRestoreGState(context);
    } else if (m_buttonType == 0) {
        CGContextSaveGState(context);
        // The half turn maps (x, y) to (w - x, h - y), so the arrows point up. In a 200 by 30 bar
        // the first covers x 177.4 to 190; after the extra shift of 150 the second covers x 12.4
        // to 25.
        CGContextTranslateCTM(context, w, h);
        CGContextRotateCTM(context, -M_PI);
        arrow({ 10, 6 });
        CGContextTranslateCTM(context, w - h - 20, 0);
        arrow({ 25, 6 });
        CGContextRestoreGState(context);
    } else if (side) {
        // A point (x, y) now lands at (y + 1, h - x): x runs from the bottom of the bar to the
        // top, so the title reads upwards and an unflipped arrow points right.
        CGContextRotateCTM(context, -M_PI / 2);
        CGContextTranslateCTM(context, -h, 1);
        CGContextSaveGState(context);
        bool mirrored = pictureMirrored();
        // Replaces y with w - y, so the arrows point left when the bar stands at the left edge.
        // The restore below ends the flip but keeps the rotation, or the title would come out
        // mirrored.
        if ((m_buttonType == 1 && mirrored) || (m_buttonType == 3 && !mirrored))
            CGContextConcatCTM(context, CGAffineTransformMake(1, 0, 0, -1, 0, w));
        arrow({ 10, 6 });
        arrow({ 160, 6 });
        CGContextRestoreGState(context);
    }

    UIGraphicsPushContext(context);
    CGFloat length = titleLengthIn(rect.size);
    if (sizeWithFont(m_visibleTitle, font).width > length) {
        CGFloat actual = 0;
        drawAtPoint(m_visibleTitle, { 30.2, 4 }, length, font, titleMinimumSize(length), &actual, NSLineBreakByCharWrapping, UIBaselineAdjustmentAlignCenters);
    } else {
        // The box takes the whole bar, with its sides swapped for the rotated context. A title
        // that fits the length still leaves at least 28.2 points free at either end when centred.
        CGRect box = side ? CGRect { { 0, 4 }, { h, w } } : CGRect { { 0, 4 }, { w, h } };
        drawInRect(m_visibleTitle, box, font, NSLineBreakByWordWrapping, NSTextAlignmentCenter);
    }
    UIGraphicsPopContext();
    CGContextRestoreGState(context);
}
