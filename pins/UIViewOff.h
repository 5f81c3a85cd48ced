#pragma once

#include "platform/uikit/UIView.h"

// The dimming laid behind a pin's title or note while it is edited: a touch on
// it ends the editing, never silently discarding an unsaved note.
class UIViewOff : public UIView {
public:
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet&, UIEvent*) override { }
    void touchesEnded(const UITouchSet&, UIEvent*) override { }
    void touchesCancelled(const UITouchSet&, UIEvent*) override { }
};
