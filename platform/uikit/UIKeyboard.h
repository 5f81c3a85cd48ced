#pragma once

#include "platform/foundation/Value.h"
#include "platform/uikit/UIKeyboardLayout.h"
#include "platform/uikit/UITextInputTraits.h"
#include "platform/uikit/UIView.h"

#include <optional>
#include <string>

extern const char* const UIKeyboardWillShowNotification;
extern const char* const UIKeyboardDidShowNotification;
extern const char* const UIKeyboardWillHideNotification;
extern const char* const UIKeyboardDidHideNotification;
// Frames are strings (NSStringFromCGRect) in screen coordinates; read them
// with UIKeyboard::frameFromUserInfo.
extern const char* const UIKeyboardFrameBeginUserInfoKey;
extern const char* const UIKeyboardFrameEndUserInfoKey;
extern const char* const UIKeyboardAnimationDurationUserInfoKey;
extern const char* const UIKeyboardAnimationCurveUserInfoKey;

// The on-screen keyboard: a 216-point panel that slides up from the foot of
// the key window while a field or a text view is first responder, and the
// one way typing reaches that responder. The desktop keyboard's keys (through
// the hosts) and a finger on the panel's keys both type through typeText, so
// a key pressed either way does the same: a letter is inserted, the return
// key ("Done" and the like) returns as the field makes it.
//
// Will-show is posted when editing begins (not when the focus moves from one
// field to another), will-hide when no text input is first responder any more,
// checked once the run loop turns, as on the phone.
class UIKeyboard : public UIView {
public:
    static constexpr CGFloat kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;

    // The host's typing: each character goes to the first responder's
    // insertText; "\b" is a backspace (deleteBackward) and "\n" the return key.
    static void typeText(const std::string& text);

    // Called by the text inputs.
    static void editingBegan(const UITextInputTraits& traits);
    static void editingEnded();
    static bool isVisible();
    // Where the keyboard stands, or is sliding to, in `window` (window
    // coordinates); CGRectNull while it is down or up in another window.
    static CGRect frameInWindow(const UIWindow* window);
    static CGRect frameFromUserInfo(const Dictionary& userInfo, const char* key);

    void initWithFrame(CGRect frame) override;
    void drawRect(CGRect rect) override;

    // A key is pressed when the finger lifts on it; the touches stay with the
    // keyboard, whatever lies behind it.
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;

    const UIKeyboardLayoutState& layoutState() const { return layoutState_; }

protected:
    bool drawsWithDrawRect() const override { return true; }

private:
    static void hideIfNoTextInput();
    void setTraits(const UITextInputTraits& traits);
    void press(const UIKeyboardKey& key);
    void setPressedKey(std::optional<CGRect> frame);
    std::optional<UIKeyboardKey> keyUnder(const UITouchSet& touches) const;

    UIKeyboardLayoutState layoutState_ {};
    // The frame of the key under the finger, drawn pressed.
    std::optional<CGRect> pressedKey_ {};
};
