/*
 * Passes unhandled touches up the chain and moves the first responder role between objects. The
 * role is held by the shared application, so at most one object has it. An override that does not
 * call the base touch handler stops the touches there.
 */
#include "platform/uikit/UIResponder.h"

#include "platform/uikit/UIApplication.h"

void UIResponder::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    if (auto* next = nextResponder())
        next->touchesBegan(touches, event);
}

void UIResponder::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    if (auto* next = nextResponder())
        next->touchesMoved(touches, event);
}

void UIResponder::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    if (auto* next = nextResponder())
        next->touchesEnded(touches, event);
}

void UIResponder::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    if (auto* next = nextResponder())
        next->touchesCancelled(touches, event);
}

bool UIResponder::becomeFirstResponder()
{
    if (!canBecomeFirstResponder())
        return false;
    auto& application = *UIApplication::sharedApplication();
    // Asking again succeeds without making the holder resign first.
    if (application.firstResponder() == this)
        return true;
    // The present holder may refuse, and then it keeps the role; hence the new one is stored only
    // afterwards.
    if (auto* current = application.firstResponder(); current && !current->resignFirstResponder())
        return false;
    application.setFirstResponder(this);
    return true;
}

bool UIResponder::resignFirstResponder()
{
    auto& application = *UIApplication::sharedApplication();
    // Resigning without holding the role must not take it from another responder.
    if (application.firstResponder() == this)
        application.setFirstResponder(nullptr);
    return true;
}

bool UIResponder::isFirstResponder() const
{
    return UIApplication::sharedApplication()->firstResponder() == this;
}
