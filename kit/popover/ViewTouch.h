#pragma once

#include "platform/foundation/Action.h"
#include "platform/uikit/UIView.h"

// The popover's full-screen backdrop: draws nothing and, on the first touch,
// stops taking touches and sends its action (the popover closes itself).
class ViewTouch : public UIView {
public:
    // The action's target is held weakly.
    void initWithFrame(CGRect frame, Action selector);

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override { }
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override { }

private:
    Action selector_;
};
