#pragma once

#include "platform/foundation/NSObject.h"

#include <string>

class UIEvent;
class UITouchSet;

// A link of the responder chain. The default touch handlers pass the touches on
// to the next responder, so a view that does not handle touches lets its
// superview (and then its controller, window and application) see them.
class UIResponder : public NSObject {
public:
    virtual UIResponder* nextResponder() const { return nullptr; }

    virtual void touchesBegan(const UITouchSet& touches, UIEvent* event);
    virtual void touchesMoved(const UITouchSet& touches, UIEvent* event);
    virtual void touchesEnded(const UITouchSet& touches, UIEvent* event);
    virtual void touchesCancelled(const UITouchSet& touches, UIEvent* event);

    // Run after an object has been built the way an interface file would
    // build it (our screens are built in code and call it themselves).
    virtual void awakeFromNib() { }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;

    // Text typed on a keyboard reaches the first responder through these.
    virtual void insertText(const std::string& text) { }
    virtual void deleteBackward() { }
};
