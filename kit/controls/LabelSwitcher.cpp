/*
 * Builds a row with a label over its left half and a small switch that starts 10 points past the
 * middle.
 */
#include "kit/controls/LabelSwitcher.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UISwitch.h"

void LabelSwitcher::initWithFrame(CGRect frame, const std::string& text)
{
    UIView::initWithFrame(frame);
    const CGFloat w = frame.size.width;
    const CGFloat h = frame.size.height;
    setBackgroundColor(UIColor::clearColor());
    setUserInteractionEnabled(true);
    // Kept apart from the label's text: a later setName leaves the displayed words as they are.
    name_ = text;

    label = alloc<UILabel>();
    label->initWithFrame(CGRectMake(8, 0, w * 0.5 + 10, h));
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(14));
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextColor(UIColor::whiteColor());
    // Replaces the first frame with one reaching 5 points beyond the row above and below, which
    // gives two lines more room.
    label->setFrame(CGRectMake(8, -5, w * 0.5 + 10, h + 10));
    label->setNumberOfLines(2);
    addSubview(label);

    switcher_ = alloc<UISwitch>();
    switcher_->initWithFrame(CGRectMake(w - w * 0.5 + 10, -5, 58, 17));
    switcher_->setTransform(CGAffineTransformMakeScale(0.6, 0.6));
    addSubview(switcher_);
    switcher_->setOn(true, false);
}
