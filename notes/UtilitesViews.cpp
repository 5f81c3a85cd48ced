/*
 * Makes the labels, fields, buttons and text views of the notes screens and checks the text typed
 * into them. Each factory sets up a view from its arguments, adds it to the owner if there is one
 * and returns it, so the caller may go on changing it. isBlank and acceptsLength look at a note's
 * bytes without touching a view; acceptsLength also tells the user when it refuses.
 */
#include "notes/Utilites.h"

#include "content/Store.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/UIImage.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UITextFieldDelegate.h"
#include "platform/uikit/UITextView.h"

std::shared_ptr<UILabel> UtilitesViews::createLabelWithFrame(CGRect frame, UIView* owner, CGFloat fontSize, const std::string& text,
    NSTextAlignment alignment, UIColorRef textColor, UIColorRef backColor)
{
    auto label = alloc_init<UILabel>(&UILabel::initWithFrame, frame);
    label->setTextColor(std::move(textColor));
    label->setBackgroundColor(std::move(backColor));
    label->setTextAlignment(alignment);
    label->setFont(UIFont::systemFontOfSize(fontSize));
    label->setText(text);
    // With a null owner the label belongs to the caller alone, who has to keep the returned
    // pointer and place the view.
    if (owner)
        owner->addSubview(label);
    return label;
}

std::shared_ptr<UITextField> UtilitesViews::createTextFieldWithFrame(CGRect frame, UIView* owner, CGFloat fontSize,
    const std::string& placeholder, UIColorRef textColor, UIColorRef backColor, CGFloat leftIdent,
    const std::shared_ptr<UITextFieldDelegate>& delegate, CGFloat cornerRadius, UIColorRef borderColor)
{
    auto field = alloc_init<UITextField>(&UITextField::initWithFrame, frame);
    field->layer()->setBorderWidth(1);
    // The border colour is dereferenced here, unlike the two other colours, so it must not be
    // null.
    field->layer()->setBorderColor(borderColor->CGColor());
    field->layer()->setCornerRadius(cornerRadius);
    field->setPlaceholder(placeholder);
    field->setFont(UIFont::systemFontOfSize(fontSize));
    field->setTextColor(std::move(textColor));
    field->setAutocapitalizationType(UITextAutocapitalizationTypeNone);
    field->setAutocorrectionType(UITextAutocorrectionTypeNo);
    // The spell checking trait came with iOS 5, so older systems must not be asked to set it.
    if (Store::instance()->systemVersion() >= 5)
        field->setSpellCheckingType(UITextSpellCheckingTypeNo);
    field->setContentVerticalAlignment(UIControlContentVerticalAlignmentCenter);
    // An empty view as wide as leftIdent pushes the text in: with 10 the text area starts 10
    // points from the left edge. It needs the mode set next, since a text field does not show its
    // left view by default.
    field->setLeftView(alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, leftIdent, frame.size.height)));
    field->setLeftViewMode(UITextFieldViewModeAlways);
    field->setDelegate(delegate);
    field->setBackgroundColor(std::move(backColor));
    if (owner)
        owner->addSubview(field);
    return field;
}

std::shared_ptr<UIButton> UtilitesViews::createButtonWithFrame(CGRect frame, UIView* owner, const std::string& caption, CGFloat fontSize,
    const std::string& imageNormalState, const std::string& imageHighlitedState, UIColorRef textColor,
    const std::string& imageDisabledState, UIViewContentMode contentMode)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(frame);
    button->setTitle(caption, UIControlStateNormal);
    button->setTitleColor(std::move(textColor), UIControlStateNormal);
    button->setTitleColor(UIColor::grayColor(), UIControlStateDisabled);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(fontSize));
    // An empty name leaves that state without a picture of its own. For the highlighted and
    // disabled states UIButton then falls back on the normal picture.
    if (!imageNormalState.empty())
        button->setBackgroundImage(UIImage::imageNamed(imageNormalState), UIControlStateNormal);
    if (!imageHighlitedState.empty())
        button->setBackgroundImage(UIImage::imageNamed(imageHighlitedState), UIControlStateHighlighted);
    if (!imageDisabledState.empty())
        button->setBackgroundImage(UIImage::imageNamed(imageDisabledState), UIControlStateDisabled);
    button->setContentMode(contentMode);
    if (owner)
        owner->addSubview(button);
    return button;
}

std::shared_ptr<UITextView> NotesTextView::create(CGRect frame, UIView* owner, const std::shared_ptr<UITextViewDelegate>& delegate)
{
    auto text = alloc_init<UITextView>(&UITextView::initWithFrame, frame);
    text->setFont(UIFont::systemFontOfSize(13));
    text->setTag(2);
    text->setEnablesReturnKeyAutomatically(true);
    text->setDelegate(delegate);
    text->setTextColor(UIColor::whiteColor());
    text->setBackgroundColor(UIColor::colorWithRed(0.2, 0.17, 0.17, 0.5));
    text->layer()->setBorderWidth(1);
    text->layer()->setBorderColor(UIColor::colorWithRed(0.5, 0.45, 0.45, 0.5)->CGColor());
    text->layer()->setCornerRadius(3);
    text->setAutocapitalizationType(UITextAutocapitalizationTypeNone);
    text->setAutocorrectionType(UITextAutocorrectionTypeNo);
    if (Store::instance()->systemVersion() >= 5)
        text->setSpellCheckingType(UITextSpellCheckingTypeNo);
    text->setContentSize(frame.size);
    if (owner)
        owner->addSubview(text);
    return text;
}

bool NotesTextView::isBlank(const std::string& text)
{
    // Empty text counts as blank too, since the search finds nothing in it. " \n" is blank, while
    // " a" stops at index 1 and is not. The test works on bytes, so a non-breaking space in UTF-8
    // counts as text.
    return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

bool NotesTextView::acceptsLength(const std::string& text)
{
    // size() counts bytes, not letters: 40000 Cyrillic letters take 80000 bytes and are refused,
    // though the count of letters is below the limit. Exactly 65535 bytes still pass.
    if (text.size() <= kMaxNoteBytes)
        return true;
    // The alert is shown from here, so on false the caller has just to stop sending.
    Utilites::showMessage(NSLocalizedString("Your message is too long to be sent.\nPlease shorten it"));
    return false;
}
