/*
 * Covers a host view with a translucent black sheet and passes each beginning touch, along with
 * the tag given at show time, to the stored callback.
 */
#include "notes/BlackTouchView.h"

void BlackTouchView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::blackColor());
    setAlpha(0.3);
}

void BlackTouchView::showOnView(UIView* host, UIView* front, std::function<void(const std::string&)> touchBack, std::string tag)
{
    touchBack_ = std::move(touchBack);
    tag_ = std::move(tag);
    if (!host)
        return;
    setFrame(host->bounds());
    host->addSubview(self<UIView>());
    if (front && front->superview() == host)
        host->bringSubviewToFront(front);
}

void BlackTouchView::close()
{
    removeFromSuperview();
}

void BlackTouchView::touchesBegan(const UITouchSet&, UIEvent*)
{
    // Called through a copy, so a callback that leads to touchBack_ being replaced does not
    // destroy itself while running.
    if (auto touchBack = touchBack_)
        touchBack(tag_);
}
