#pragma once

#include <memory>
#include <string>

class UIAlertView;
class UIAlertViewDelegate;

// The notes screens' shared alerts. Both may be called from any thread; a
// caller off the main thread waits until the alert is on screen, not until
// it is answered (so a caller must not hold a lock the main thread needs).
class Utilites {
public:
    // "Attention" with the text and one "OK" button, no delegate.
    static std::shared_ptr<UIAlertView> showMessage(const std::string& text);
    // "Attention" with the text and two buttons (left index 0, right index
    // 1); the delegate tells the boxes apart by the tag.
    static std::shared_ptr<UIAlertView> messageBox(const std::string& text, const std::string& leftButton,
        const std::string& rightButton, const std::shared_ptr<UIAlertViewDelegate>& delegate, long messageID);
};

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITextField.h"

class UITextFieldDelegate;

// The notes screens' view factories: each view is added to `owner` and
// returned. Main thread only.
class UtilitesViews {
public:
    static std::shared_ptr<UILabel> createLabelWithFrame(CGRect frame, UIView* owner, CGFloat fontSize, const std::string& text,
        NSTextAlignment alignment, UIColorRef textColor = UIColor::whiteColor(), UIColorRef backColor = UIColor::clearColor());
    static std::shared_ptr<UITextField> createTextFieldWithFrame(CGRect frame, UIView* owner, CGFloat fontSize,
        const std::string& placeholder, UIColorRef textColor, UIColorRef backColor, CGFloat leftIdent,
        const std::shared_ptr<UITextFieldDelegate>& delegate, CGFloat cornerRadius, UIColorRef borderColor);
    // A button with a white 13-point title (grey when disabled) over the named
    // background pictures; the action is added by the caller's addTarget.
    static std::shared_ptr<UIButton> createButtonWithFrame(CGRect frame, UIView* owner, const std::string& caption, CGFloat fontSize,
        const std::string& imageNormalState, const std::string& imageHighlitedState = {}, UIColorRef textColor = UIColor::whiteColor(),
        const std::string& imageDisabledState = {}, UIViewContentMode contentMode = UIViewContentModeScaleToFill);
};

class UITextView;
class UITextViewDelegate;

// The text view of the notes post and edit forms: 13 point, tag 2, white on
// the forms' dark brown, framed, no automatic capitals, correction or
// spelling, the return key enabled only with text.
class NotesTextView {
public:
    static std::shared_ptr<UITextView> create(CGRect frame, UIView* owner, const std::shared_ptr<UITextViewDelegate>& delegate);

    // The server keeps a note in a TEXT column: at most this many bytes of UTF-8.
    static constexpr size_t kMaxNoteBytes = 65535;
    // Nothing but white space and line breaks: not worth sending.
    static bool isBlank(const std::string& text);
    // Whether the text fits the server's column; a longer one is refused
    // with a message saying so (the server would only fail the statement).
    static bool acceptsLength(const std::string& text);
};
