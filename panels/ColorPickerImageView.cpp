/*
 * Turns a lift on a picture into a colour, remembers it and reports it to a weakly held delegate.
 * A hidden wheel passes the lift to the next responder.
 */
#include "panels/ColorPickerImageView.h"

#include "kit/utils/Utils.h"
#include "platform/graphics/UIImage.h"
#include "platform/uikit/UITouch.h"

namespace {

CGFloat alphaOf(const UIColor& color)
{
    CGFloat r = 0, g = 0, b = 0, a = 0;
    color.getRed(&r, &g, &b, &a);
    return a;
}

}

void ColorPickerImageView::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    if (isHidden()) {
        if (auto next = nextResponder())
            next->touchesEnded(touches, event);
        return;
    }
    auto* touch = touches.anyObject();
    if (!touch)
        return;
    auto location = touch->locationInView(this);
    auto size = bounds().size;
    // The right and bottom edges are excluded, since a pixel at x equal to the width would lie
    // outside.
    if (location.x >= 0 && location.y >= 0 && location.x < size.width && location.y < size.height) {
        // The disc's transparent corners keep the colour already chosen.
        if (auto color = getPixelColorAtLocation(location); color && alphaOf(*color) != 0)
            m_lastColor = color;
    }
    // Told on each lift that gets here, even when the colour is unchanged; it is null if none was
    // ever set.
    if (auto delegate = m_pickedColorDelegate.lock())
        delegate->pickedColor(m_lastColor);
}

void ColorPickerImageView::hide()
{
    setHidden(true);
    removeFromSuperview();
}

UIColorRef ColorPickerImageView::getPixelColorAtLocation(CGPoint point) const
{
    auto picture = image();
    if (!picture)
        return nullptr;
    // The point goes over in view coordinates, with no scaling to the picture's size.
    return Utils::getPixelColorAtLocation(point, picture->CGImage());
}
