/*
 * Puts a control, a set of input traits and one text buffer together as an editable field. Getters
 * return stored state directly. Setters that change what is seen are defined in the source file,
 * where they ask for a redraw or layout. A single flag, editing_, decides whether input is
 * accepted, whether the caret is drawn and, for two of the modes, whether the left view is there.
 */
#pragma once

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIFont.h"
#include "platform/uikit/TextEditBuffer.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UITextInputTraits.h"

#include <memory>
#include <string>

class UITextFieldDelegate;

// Affects the text position as well as the drawing: each style but None moves the text in by 7 on
// both sides.
enum UITextBorderStyle {
    UITextBorderStyleNone = 0,
    UITextBorderStyleLine = 1,
    // Drawn just like Line, as a one-point black rectangle.
    UITextBorderStyleBezel = 2,
    UITextBorderStyleRoundedRect = 3,
};

// Checked against editing_ at each layout; without a left view no mode shows anything.
enum UITextFieldViewMode {
    UITextFieldViewModeNever = 0,
    UITextFieldViewModeWhileEditing = 1,
    UITextFieldViewModeUnlessEditing = 2,
    UITextFieldViewModeAlways = 3,
};

// Each is posted with the field as its object, after the matching control event has been sent.
extern const char* const UITextFieldTextDidBeginEditingNotification;
extern const char* const UITextFieldTextDidChangeNotification;
extern const char* const UITextFieldTextDidEndEditingNotification;

// One line of editable text. A tap (or becomeFirstResponder) starts editing
// when the field is enabled and its delegate agrees; the keyboard comes up,
// and what the host types arrives through insertText and deleteBackward, each
// change first put to the delegate. The return key asks textFieldShouldReturn
// and sends EditingDidEndOnExit; it does not end editing by itself.
class UITextField : public UIControl, public UITextInputTraits {
public:
    void initWithFrame(CGRect frame) override;

    // The real text, even when secure entry makes the field draw bullets.
    const std::string& text() const { return buffer_.text(); }
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    const UIFontRef& font() const { return font_; }
    void setFont(UIFontRef font);
    const UIColorRef& textColor() const { return textColor_; }
    void setTextColor(UIColorRef color);
    NSTextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(NSTextAlignment alignment);
    UITextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(UITextBorderStyle style);
    const std::shared_ptr<UIView>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<UIView> view);
    UITextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(UITextFieldViewMode mode);
    UITextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(UITextFieldViewMode mode) { clearButtonMode_ = mode; }
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }
    void setSecureTextEntry(bool secure) override;

    // Null once the delegate has been destroyed.
    std::shared_ptr<UITextFieldDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly: the caller must keep the delegate alive for as long as it should answer.
    void setDelegate(const std::shared_ptr<UITextFieldDelegate>& delegate) { delegate_ = delegate; }

    bool isEditing() const { return editing_; }
    // selectAll: - the sender may be the edit menu (UIMenuController).
    virtual void selectAll(NSObject* sender);
    bool isAllSelected() const { return buffer_.isAllSelected(); }

    CGRect textRectForBounds(CGRect bounds) const;
    // Same rectangle as at rest, so starting to edit moves the text only if a left view appears or
    // goes.
    CGRect editingRectForBounds(CGRect bounds) const { return textRectForBounds(bounds); }
    CGRect leftViewRectForBounds(CGRect bounds) const;

    bool canBecomeFirstResponder() const override;
    // True if editing is under way or has just begun; false when the field is disabled or the
    // delegate or base class refuses.
    bool becomeFirstResponder() override;
    // False, with editing still on, when the delegate refuses to end it.
    bool resignFirstResponder() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;

    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void layoutSubviews() override;
    void drawRect(CGRect rect) override;
    void setEnabled(bool enabled) override;

protected:
    bool drawsWithDrawRect() const override { return true; }

private:
    bool showsLeftView() const;
    void change(NSRange range, const std::string& replacement);
    // Returned by value, because the bullets are built anew on each call.
    std::string shownText() const;

    std::weak_ptr<UITextFieldDelegate> delegate_;
    TextEditBuffer buffer_;
    std::string placeholder_;
    // Not null once initWithFrame has run, as setFont replaces null with a default.
    UIFontRef font_;
    UIColorRef textColor_;
    std::shared_ptr<UIView> leftView_;
    NSTextAlignment textAlignment_ { NSTextAlignmentLeft };
    UITextBorderStyle borderStyle_ { UITextBorderStyleNone };
    UITextFieldViewMode leftViewMode_ { UITextFieldViewModeNever };
    UITextFieldViewMode clearButtonMode_ { UITextFieldViewModeNever };
    bool clearsOnBeginEditing_ { false };
    // Changed only by becomeFirstResponder and resignFirstResponder, which also bring the keyboard
    // and the events into step.
    bool editing_ { false };
};
