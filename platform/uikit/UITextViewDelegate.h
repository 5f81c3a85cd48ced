#pragma once

#include "platform/foundation/NSString.h"
#include "platform/uikit/UIScrollViewDelegate.h"

#include <string>

class UITextView;

// A text view's optional messages (it scrolls, so the scroll messages come
// too). Ranges are UTF-8 byte offsets into the text.
class UITextViewDelegate : public UIScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(UITextView* textView) { return true; }
    virtual void textViewDidBeginEditing(UITextView* textView) { }
    virtual bool textViewShouldEndEditing(UITextView* textView) { return true; }
    virtual void textViewDidEndEditing(UITextView* textView) { }
    // textView:shouldChangeTextInRange:replacementText: - NO keeps the text as it is.
    virtual bool textView(UITextView* textView, NSRange shouldChangeTextInRange, const std::string& replacementText) { return true; }
    virtual void textViewDidChange(UITextView* textView) { }
};
