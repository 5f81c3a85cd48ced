#pragma once

#include "platform/uikit/UIImageView.h"

// The pin-shaped handle of the "Add pin" popover: dragged onto the picture and
// let go, it makes a new user-made pin there.
class CustomPinView : public UIImageView {
public:
    void setFrameForOrientation(int orientation);
    bool inDragState() const { return inDragState_; }
    void setInDragState(bool drag) { inDragState_ = drag; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    // A drag taken away makes no pin: the handle goes back into the popover.
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

private:
    void makePinAtDrop();
    void endDrag() { inDragState_ = false; }

    bool inDragState_ { false };
};

// The "Add pin" popover: its touches go to the handle, so a drag may start
// anywhere on it.
class CustomPinPopover : public UIImageView {
public:
    // The popover's picture; adds its "Add pin" label and arrow.
    void initWithImage(UIImageRef image) override;
    void setFrameForOrientation(int orientation);
    std::shared_ptr<CustomPinView> pin() const { return pin_.lock(); }
    void setPin(const std::shared_ptr<CustomPinView>& pin) { pin_ = pin; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

private:
    std::weak_ptr<CustomPinView> pin_;
};
