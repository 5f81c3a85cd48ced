/*
 * Keeps the text in an edit buffer and shows it through two subviews, a wrapped label and a thin
 * caret view. The setters, selection and typing change the stored state and then call
 * updateContent(), which copies it to the label, measures it, sets the scrollable size and places
 * the caret. Typed edits also pass through change(), which asks the delegate first and announces
 * the result afterwards. Typing and deleting are ignored unless becomeFirstResponder() has started
 * editing.
 */
#include "platform/uikit/UITextView.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/uikit/TextEditLooks.h"
#include "platform/uikit/UIKeyboard.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITextViewDelegate.h"
#include "platform/uikit/UITouch.h"

#include <algorithm>

const char* const UITextViewTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
const char* const UITextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";
const char* const UITextViewTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

void UITextView::initWithFrame(CGRect frame)
{
    UIScrollView::initWithFrame(frame);
    font_ = UIFont::systemFontOfSize(12);
    textColor_ = UIColor::blackColor();
    setBackgroundColor(UIColor::whiteColor());
    // The label goes in before the caret so that the caret lies in front of the text.
    content_ = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectZero);
    content_->setNumberOfLines(0);
    content_->setLineBreakMode(NSLineBreakByWordWrapping);
    content_->setBackgroundColor(UIColor::clearColor());
    // With interaction off, hit testing passes over the label and the text view itself receives
    // the touch.
    content_->setUserInteractionEnabled(false);
    addSubview(content_);
    caret_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectZero);
    constexpr auto caret = TextEditLooks::kCaretColor;
    caret_->setBackgroundColor(UIColor::colorWithRed(caret.red, caret.green, caret.blue, 1));
    caret_->setUserInteractionEnabled(false);
    caret_->setHidden(true);
    addSubview(caret_);
    updateContent();
}

// One object serves both roles: the text messages go through the weak reference here, the scroll
// messages through the base class.
void UITextView::setDelegate(const std::shared_ptr<UITextViewDelegate>& delegate)
{
    textDelegate_ = delegate;
    UIScrollView::setDelegate(delegate);
}

// Goes straight to the buffer, so the delegate is not asked and no change notification is posted,
// unlike a typed edit.
void UITextView::setText(const std::string& text)
{
    buffer_.setText(text);
    updateContent();
}

// A null font falls back to the 12-point system font, so measuring has a font to work with.
void UITextView::setFont(UIFontRef font)
{
    font_ = font ? std::move(font) : UIFont::systemFontOfSize(12);
    updateContent();
}

void UITextView::setTextColor(UIColorRef color)
{
    textColor_ = std::move(color);
    updateContent();
}

void UITextView::setTextAlignment(NSTextAlignment alignment)
{
    textAlignment_ = alignment;
    updateContent();
}

void UITextView::setEditable(bool editable)
{
    editable_ = editable;
    if (!editable && isFirstResponder())
        resignFirstResponder();
}

// Works from the view's width: at 320 points the label gets 320 - 2 * 8 = 304, and text 100 points
// high gives a content height of 116. Does nothing until initWithFrame has made the label.
void UITextView::updateContent()
{
    if (!content_)
        return;
    content_->setText(buffer_.text());
    content_->setFont(font_);
    content_->setTextColor(textColor_);
    content_->setTextAlignment(textAlignment_);
    CGFloat width = std::max<CGFloat>(0, bounds().size.width - 2 * kTextInset);
    // Empty text is measured as one space so that the label keeps a line's height. The 1e6 height
    // limit leaves the text free to grow downwards.
    CGSize size = sizeWithFont(buffer_.text().empty() ? std::string(" ") : buffer_.text(), font_, CGSizeMake(width, 1e6), NSLineBreakByWordWrapping);
    content_->setFrame(CGRectMake(kTextInset, kTextInset, width, size.height));
    constexpr auto selection = TextEditLooks::kSelectionColor;
    // Selection is all or nothing, so colouring the label's whole background is enough to show it.
    content_->setBackgroundColor(buffer_.isAllSelected() ? UIColor::colorWithRed(selection.red, selection.green, selection.blue, 1) : UIColor::clearColor());
    setContentSize(CGSizeMake(bounds().size.width, size.height + 2 * kTextInset));
    updateCaret();
}

// Reads the label's frame, so it has to run after updateContent() has set that frame.
void UITextView::updateCaret()
{
    if (!caret_)
        return;
    caret_->setHidden(!editing_ || buffer_.isAllSelected());
    if (caret_->isHidden())
        return;
    CGRect text = content_->frame();
    CGRect end = TextLayout(buffer_.text(), font_, text.size.width, NSLineBreakByWordWrapping, 0).caretRectAtEnd(text.size.width, textAlignment_);
    // Holds the caret one point inside the label's right edge: with a label from 8 to 312, x stops
    // at 311 even when the last line is full.
    CGFloat x = std::min(text.origin.x + end.origin.x, CGRectGetMaxX(text) - 1);
    caret_->setFrame(CGRectMake(x, text.origin.y + end.origin.y, TextEditLooks::kCaretWidth, end.size.height));
}

void UITextView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    // Wrapping depends on the width alone, so a layout pass that leaves the width as it was skips
    // the measuring.
    if (content_ && std::abs(content_->frame().size.width - (bounds().size.width - 2 * kTextInset)) > 0.01)
        updateContent();
}

bool UITextView::becomeFirstResponder()
{
    if (editing_)
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (auto delegate = textDelegate_.lock(); delegate && !delegate->textViewShouldBeginEditing(this))
        return false;
    // The flag is set only once the view, the delegate and the base class have all agreed, so a
    // refusal leaves nothing to undo.
    if (!UIScrollView::becomeFirstResponder())
        return false;
    editing_ = true;
    updateCaret();
    UIKeyboard::editingBegan(*this);
    if (auto delegate = textDelegate_.lock())
        delegate->textViewDidBeginEditing(this);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidBeginEditingNotification, self<UITextView>());
    return true;
}

bool UITextView::resignFirstResponder()
{
    if (!editing_)
        return UIScrollView::resignFirstResponder();
    if (auto delegate = textDelegate_.lock(); delegate && !delegate->textViewShouldEndEditing(this))
        return false;
    // Cleared before updateContent(), which hides the caret by this flag. By the time the delegate
    // and observers hear of the end, isEditing() is already false.
    editing_ = false;
    buffer_.clearSelection();
    updateContent();
    UIScrollView::resignFirstResponder();
    UIKeyboard::editingEnded();
    if (auto delegate = textDelegate_.lock())
        delegate->textViewDidEndEditing(this);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidEndEditingNotification, self<UITextView>());
    return true;
}

void UITextView::selectAll(NSObject*)
{
    buffer_.selectAll();
    updateContent();
}

void UITextView::change(NSRange range, const std::string& replacement)
{
    if (auto delegate = textDelegate_.lock(); delegate && !delegate->textView(this, range, replacement))
        return;
    buffer_.replace(range, replacement);
    updateContent();
    // Keep the end of the text, where typing happens, in view.
    CGFloat bottom = std::max<CGFloat>(0, contentSize().height - bounds().size.height);
    // Scrolls down but not back up: content 500 high in a 200-point view gives a bottom of 300, so
    // an offset of 120 becomes 300.
    if (contentOffset().y < bottom)
        setContentOffset(CGPointMake(0, bottom));
    if (auto delegate = textDelegate_.lock())
        delegate->textViewDidChange(this);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextViewTextDidChangeNotification, self<UITextView>());
}

void UITextView::insertText(const std::string& text)
{
    if (!editing_)
        return;
    if ((text == "\n" || text == "\r") && enablesReturnKeyAutomatically() && buffer_.text().empty())
        return;
    // A lone carriage return becomes a line feed here, so the delegate and the buffer both see the
    // same line break.
    change(buffer_.rangeForTyping(), text == "\r" ? std::string("\n") : text);
}

void UITextView::deleteBackward()
{
    if (!editing_)
        return;
    // No range means there is nothing to delete, and then the delegate is not asked either.
    if (auto range = buffer_.rangeForDeleting())
        change(*range, {});
}

void UITextView::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    UIScrollView::touchesEnded(touches, event);
    if (editable_ && !editing_)
        becomeFirstResponder();
}
