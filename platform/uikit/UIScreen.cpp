/*
 * Holds the screen's size and scale, and passes the scale on to the graphics code.
 */
#include "platform/uikit/UIScreen.h"

#include "platform/graphics/UIGraphics.h"

const std::shared_ptr<UIScreen>& UIScreen::mainScreen()
{
    static std::shared_ptr<UIScreen> screen = alloc_init<UIScreen>();
    return screen;
}

void UIScreen::configure(bool tallScreen, CGFloat scale)
{
    bounds_ = CGRectMake(0, 0, 320, tallScreen ? 568 : 480);
    // A zero or negative scale becomes 1.
    scale_ = scale > 0 ? scale : 1;
    UIGraphicsSetScreenScale(scale_);
}
