/*
 * Touches are switched off before the action goes out, so it is sent once.
 */
#include "kit/popover/ViewTouch.h"

void ViewTouch::initWithFrame(CGRect frame, Action selector)
{
    UIView::initWithFrame(frame);
    selector_ = std::move(selector);
}

void ViewTouch::touchesBegan(const UITouchSet&, UIEvent*)
{
    setUserInteractionEnabled(false);
    selector_.send();
}
