/*
 * Edits and draws a single line of text held in a TextEditBuffer. Most setters store a value and
 * ask for a redraw or a layout, and drawRect works out positions afresh each time.
 * becomeFirstResponder and resignFirstResponder switch editing_, without which insertText and
 * deleteBackward do nothing. Both of those pass their edits through change, which asks the
 * delegate before touching the buffer, while setText writes to it directly and sends no event.
 * When editing begins or ends, the delegate hears first, then the control's actions, then the
 * notification centre.
 */
#include "platform/uikit/UITextField.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/TextEditLooks.h"
#include "platform/uikit/UIKeyboard.h"
#include "platform/uikit/UITextFieldDelegate.h"
#include "platform/uikit/UITouch.h"

#include <algorithm>

const char* const UITextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
const char* const UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
const char* const UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

namespace {

// Bullets for secure entry, one per character.
std::string bullets(const std::string& text)
{
    std::string shown;
    // Counts each UTF-8 lead byte and skips continuation bytes, which have the form 10xxxxxx. A
    // two-byte letter such as C3 A9 gives one bullet: C3 counts, A9 does not.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            shown += "\u2022";
    return shown;
}

} // namespace

void UITextField::initWithFrame(CGRect frame)
{
    UIControl::initWithFrame(frame);
    font_ = UIFont::systemFontOfSize(17);
    textColor_ = UIColor::blackColor();
    setOpaque(false);
    setBackgroundColor(UIColor::clearColor());
    setContentVerticalAlignment(UIControlContentVerticalAlignmentTop);
}

void UITextField::setText(const std::string& text)
{
    buffer_.setText(text);
    setNeedsDisplay();
}

void UITextField::setPlaceholder(const std::string& placeholder)
{
    placeholder_ = placeholder;
    setNeedsDisplay();
}

void UITextField::setFont(UIFontRef font)
{
    // Null falls back to the initial font, because drawRect uses font_ without a check.
    font_ = font ? std::move(font) : UIFont::systemFontOfSize(17);
    setNeedsDisplay();
}

void UITextField::setTextColor(UIColorRef color)
{
    // Null is accepted here; drawRect then uses black.
    textColor_ = std::move(color);
    setNeedsDisplay();
}

void UITextField::setTextAlignment(NSTextAlignment alignment)
{
    textAlignment_ = alignment;
    setNeedsDisplay();
}

void UITextField::setBorderStyle(UITextBorderStyle style)
{
    borderStyle_ = style;
    setNeedsDisplay();
}

void UITextField::setSecureTextEntry(bool secure)
{
    UITextInputTraits::setSecureTextEntry(secure);
    setNeedsDisplay();
}

void UITextField::setEnabled(bool enabled)
{
    UIControl::setEnabled(enabled);
    // A disabled field should not hold the keyboard. The delegate is still asked and can refuse,
    // in which case editing goes on.
    if (!enabled && isFirstResponder())
        resignFirstResponder();
    setNeedsDisplay();
}

void UITextField::setLeftView(std::shared_ptr<UIView> view)
{
    if (leftView_)
        leftView_->removeFromSuperview();
    // The new view is not added here: layoutSubviews does that, and only when the mode shows it.
    leftView_ = std::move(view);
    setNeedsLayout();
}

void UITextField::setLeftViewMode(UITextFieldViewMode mode)
{
    leftViewMode_ = mode;
    setNeedsLayout();
}

// Two modes depend on editing_, which is why starting and ending editing both ask for a layout.
bool UITextField::showsLeftView() const
{
    if (!leftView_)
        return false;
    switch (leftViewMode_) {
    case UITextFieldViewModeAlways: return true;
    case UITextFieldViewModeWhileEditing: return editing_;
    case UITextFieldViewModeUnlessEditing: return !editing_;
    case UITextFieldViewModeNever: break;
    }
    return false;
}

CGRect UITextField::leftViewRectForBounds(CGRect bounds) const
{
    if (!leftView_)
        return CGRectZero;
    CGSize size = leftView_->frame().size;
    return CGRectMake(bounds.origin.x, bounds.origin.y + (bounds.size.height - size.height) / 2, size.width, size.height);
}

// Example: a field 200 wide with a border and a left view 30 wide. The inset gives x = 7 and width
// 186; the left view ends at 30, so the width drops by 23 to 163 and the right edge stays at 193.
CGRect UITextField::textRectForBounds(CGRect bounds) const
{
    CGFloat inset = borderStyle_ == UITextBorderStyleNone ? 0 : 7;
    CGRect rect = CGRectInset(bounds, inset, 0);
    if (showsLeftView()) {
        CGFloat left = CGRectGetMaxX(leftViewRectForBounds(bounds));
        rect.size.width -= left - rect.origin.x;
        rect.origin.x = left;
    }
    // A left view wider than the field would otherwise give a negative width.
    rect.size.width = std::max<CGFloat>(0, rect.size.width);
    return rect;
}

void UITextField::layoutSubviews()
{
    UIControl::layoutSubviews();
    if (!leftView_)
        return;
    if (showsLeftView()) {
        leftView_->setFrame(leftViewRectForBounds(bounds()));
        if (leftView_->superview() != this)
            addSubview(leftView_);
    } else {
        leftView_->removeFromSuperview();
    }
}

// Editing ------------------------------------------------------------------------

bool UITextField::canBecomeFirstResponder() const
{
    return isEnabled();
}

bool UITextField::becomeFirstResponder()
{
    // Already editing counts as success, with no second question to the delegate and no repeated
    // events.
    if (editing_)
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (auto delegate = delegate_.lock(); delegate && !delegate->textFieldShouldBeginEditing(this))
        return false;
    if (!UIControl::becomeFirstResponder())
        return false;
    // Set before the keyboard and the callbacks, so that they find isEditing true.
    editing_ = true;
    // Cleared straight in the buffer: the delegate is not asked about this change and
    // EditingChanged is not sent.
    if (clearsOnBeginEditing_)
        buffer_.setText({});
    UIKeyboard::editingBegan(*this);
    setNeedsLayout();
    setNeedsDisplay();
    // Locked again for each message, since the pointer is weak and the calls in between may have
    // released or replaced the delegate.
    if (auto delegate = delegate_.lock())
        delegate->textFieldDidBeginEditing(this);
    sendActionsForControlEvents(UIControlEventEditingDidBegin);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidBeginEditingNotification, self<UITextField>());
    return true;
}

bool UITextField::resignFirstResponder()
{
    if (!editing_)
        return UIControl::resignFirstResponder();
    if (auto delegate = delegate_.lock(); delegate && !delegate->textFieldShouldEndEditing(this))
        return false;
    // Cleared before the calls below, so a nested resignFirstResponder goes straight to the base
    // class and does not ask the delegate twice.
    editing_ = false;
    // Without this the whole-text highlight would still be drawn after editing ends.
    buffer_.clearSelection();
    UIControl::resignFirstResponder();
    UIKeyboard::editingEnded();
    setNeedsLayout();
    setNeedsDisplay();
    if (auto delegate = delegate_.lock())
        delegate->textFieldDidEndEditing(this);
    sendActionsForControlEvents(UIControlEventEditingDidEnd);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidEndEditingNotification, self<UITextField>());
    return true;
}

void UITextField::selectAll(NSObject*)
{
    buffer_.selectAll();
    setNeedsDisplay();
}

// The one path for typed and deleted text. A refusal leaves the buffer as it was and sends
// nothing; a deletion arrives as an empty replacement.
void UITextField::change(NSRange range, const std::string& replacement)
{
    if (auto delegate = delegate_.lock(); delegate && !delegate->textField(this, range, replacement))
        return;
    buffer_.replace(range, replacement);
    setNeedsDisplay();
    sendActionsForControlEvents(UIControlEventEditingChanged);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidChangeNotification, self<UITextField>());
}

void UITextField::insertText(const std::string& text)
{
    if (!editing_)
        return;
    // Only a lone line break counts as the return key. It is never inserted, and on an empty field
    // it is ignored when the return key is set to enable itself automatically.
    if (text == "\n" || text == "\r") {
        if (enablesReturnKeyAutomatically() && buffer_.text().empty())
            return;
        if (auto delegate = delegate_.lock())
            delegate->textFieldShouldReturn(this);
        sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
        return;
    }
    change(buffer_.rangeForTyping(), text);
}

void UITextField::deleteBackward()
{
    if (!editing_)
        return;
    // No range means nothing to delete, so the delegate is not asked.
    if (auto range = buffer_.rangeForDeleting())
        change(*range, {});
}

// A touch that lifts outside the bounds does not start editing, and one on a field already being
// edited changes nothing here.
void UITextField::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    bool inside = false;
    if (auto* touch = touches.anyObject())
        inside = CGRectContainsPoint(bounds(), touch->locationInView(this));
    UIControl::touchesEnded(touches, event);
    if (inside && !editing_)
        becomeFirstResponder();
}

// Drawing ------------------------------------------------------------------------

std::string UITextField::shownText() const
{
    return isSecureTextEntry() ? bullets(buffer_.text()) : buffer_.text();
}

// Paints back to front: border, selection highlight, text, caret. The highlight has to come before
// the text or it would cover it.
void UITextField::drawRect(CGRect)
{
    auto context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    CGRect b = bounds();
    switch (borderStyle_) {
    case UITextBorderStyleRoundedRect:
        // The rounded field is white inside whatever the view's background.
        CGContextSetRGBFillColor(context, 1, 1, 1, 1);
        // The half-point inset puts the middle of the one-point outline at 0.5, so the line covers
        // 0 to 1 and stays within the bounds.
        CGContextAddPath(context, CGPathCreateWithRoundedRect(CGRectInset(b, 0.5, 0.5), 5, 5, nullptr));
        CGContextFillPath(context);
        CGContextSetRGBStrokeColor(context, 0.75, 0.75, 0.75, 1);
        CGContextSetLineWidth(context, 1);
        // Filling uses up the context's current path, so the outline has to be added again before
        // stroking.
        CGContextAddPath(context, CGPathCreateWithRoundedRect(CGRectInset(b, 0.5, 0.5), 5, 5, nullptr));
        CGContextStrokePath(context);
        break;
    case UITextBorderStyleLine:
    case UITextBorderStyleBezel:
        CGContextSetRGBStrokeColor(context, 0, 0, 0, 1);
        CGContextSetLineWidth(context, 1);
        CGContextStrokeRect(context, CGRectInset(b, 0.5, 0.5));
        break;
    case UITextBorderStyleNone:
        break;
    }
    CGRect textRect = textRectForBounds(b);
    std::string text = shownText();
    // The placeholder shows whenever the text is empty, during editing too.
    bool placeholder = text.empty();
    const std::string& drawn = placeholder ? placeholder_ : text;
    CGFloat lineHeight = font_->lineHeight();
    CGFloat y = textRect.origin.y;
    // Example: in a field 31 high with a line height of 21, centred text moves down by 5 and
    // bottom text by 10.
    switch (contentVerticalAlignment()) {
    case UIControlContentVerticalAlignmentCenter:
    case UIControlContentVerticalAlignmentFill:
        y += (textRect.size.height - lineHeight) / 2;
        break;
    case UIControlContentVerticalAlignmentBottom:
        y += textRect.size.height - lineHeight;
        break;
    case UIControlContentVerticalAlignmentTop:
        break;
    }
    // Measures the string that is drawn, so in a secure field the bullets, not the hidden text,
    // set the alignment, highlight and caret.
    CGSize size = sizeWithFont(drawn, font_, textRect.size.width, NSLineBreakByClipping);
    CGFloat x = textRect.origin.x;
    if (textAlignment_ == NSTextAlignmentCenter)
        x += (textRect.size.width - size.width) / 2;
    else if (textAlignment_ == NSTextAlignmentRight)
        x += textRect.size.width - size.width;
    if (!placeholder && buffer_.isAllSelected()) {
        constexpr auto selection = TextEditLooks::kSelectionColor;
        CGContextSetRGBFillColor(context, selection.red, selection.green, selection.blue, 1);
        CGContextFillRect(context, CGRectMake(x, y, size.width, lineHeight));
    }
    if (placeholder)
        CGContextSetRGBFillColor(context, 0.7, 0.7, 0.7, 1);
    else
        CGContextSetFillColorWithColor(context, (textColor_ ? textColor_ : UIColor::blackColor())->CGColor());
    drawAtPoint(drawn, CGPointMake(x, y), textRect.size.width, font_, NSLineBreakByClipping);
    // The caret sits after the last character, or at the start of the placeholder, and gives way
    // to the highlight when everything is selected.
    if (editing_ && !buffer_.isAllSelected()) {
        CGFloat caret = placeholder ? x : x + size.width;
        constexpr auto color = TextEditLooks::kCaretColor;
        constexpr double width = TextEditLooks::kCaretWidth;
        CGContextSetRGBFillColor(context, color.red, color.green, color.blue, 1);
        // The minimum keeps the caret inside the text rectangle when the text fills it.
        CGContextFillRect(context, CGRectMake(std::min(caret + 1, CGRectGetMaxX(textRect) - width), y, width, lineHeight));
    }
}
