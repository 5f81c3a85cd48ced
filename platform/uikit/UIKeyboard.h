#pragma once

#include "platform/foundation/Value.h"
#include "platform/uikit/UITextInputTraits.h"
#include "platform/uikit/UIView.h"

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
// way the hosts' typing reaches that responder. Its keys are a picture; the
// desktop keyboard does the typing.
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
    static CGRect frameFromUserInfo(const Dictionary& userInfo, const char* key);

    void initWithFrame(CGRect frame) override;
    void drawRect(CGRect rect) override;

protected:
    bool drawsWithDrawRect() const override { return true; }

private:
    static void hideIfNoTextInput();

    UIKeyboardType keyboardType_ { UIKeyboardTypeDefault };
    UIReturnKeyType returnKeyType_ { UIReturnKeyDefault };
};
