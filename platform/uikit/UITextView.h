#pragma once

#include "platform/graphics/TextLayout.h"
#include "platform/graphics/UIFont.h"
#include "platform/uikit/TextEditBuffer.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UITextInputTraits.h"

#include <memory>
#include <string>

class UILabel;
class UITextViewDelegate;

extern const char* const UITextViewTextDidBeginEditingNotification;
extern const char* const UITextViewTextDidChangeNotification;
extern const char* const UITextViewTextDidEndEditingNotification;

// Several lines of text, word-wrapped to the width inside an 8-point margin,
// scrolling when taller than the view (the content size follows the text).
// When editable, a tap makes it first responder and typing goes in as in a
// field, with the caret after the text; the return key types a line break.
class UITextView : public UIScrollView, public UITextInputTraits {
public:
    static constexpr CGFloat kTextInset = 8;

    void initWithFrame(CGRect frame) override;

    const std::string& text() const { return buffer_.text(); }
    void setText(const std::string& text);
    const UIFontRef& font() const { return font_; }
    void setFont(UIFontRef font);
    const UIColorRef& textColor() const { return textColor_; }
    void setTextColor(UIColorRef color);
    NSTextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(NSTextAlignment alignment);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);

    std::shared_ptr<UITextViewDelegate> delegate() const { return textDelegate_.lock(); }
    void setDelegate(const std::shared_ptr<UITextViewDelegate>& delegate);

    bool isEditing() const { return editing_; }
    virtual void selectAll(NSObject* sender);
    bool isAllSelected() const { return buffer_.isAllSelected(); }

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;

    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void layoutSubviews() override;

private:
    void change(NSRange range, const std::string& replacement);
    void updateContent();
    void updateCaret();

    std::weak_ptr<UITextViewDelegate> textDelegate_;
    TextEditBuffer buffer_;
    std::shared_ptr<UILabel> content_;
    std::shared_ptr<UIView> caret_; // after the text, while it is edited
    UIFontRef font_;
    UIColorRef textColor_;
    NSTextAlignment textAlignment_ { NSTextAlignmentLeft };
    bool editable_ { true };
    bool editing_ { false };
};
