/*
 * Builds an answer row from a bordered view, a label and a control laid over the label, then shows
 * the outcome by recolouring the row's own background, which the clear label lets through.
 */
#include "quiz/QuizButton.h"

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UILabel.h"

// The row only stores isCorrect and adds no touch target; its owner reaches the control through
// button() and judges the answer.
void QuizButton::initWithFrame(CGRect frame, const std::string& text, int32_t isCorrect)
{
    UIView::initWithFrame(frame);
    const CGFloat w = frame.size.width;
    const CGFloat h = frame.size.height;
    isCorrect_ = isCorrect;
    setBackgroundColor(UIColor::clearColor());
    setUserInteractionEnabled(true);
    layer()->setCornerRadius(5);
    layer()->setBorderWidth(1);
    layer()->setBorderColor(UIColor::colorWithWhite(95 / 255.0, 1)->CGColor());

    label_ = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(4, 0, w - 8, h));
    label_->setText(text);
    label_->setNumberOfLines(3);
    label_->setFont(UIFont::systemFontOfSize(13));
    label_->setTextAlignment(NSTextAlignmentCenter);
    label_->setTextColor(UIColor::whiteColor());
    label_->setBackgroundColor(UIColor::clearColor());
    label_->setAdjustsFontSizeToFitWidth(false);
    addSubview(label_);

    // Added after the label, so it lies on top and receives the touch.
    button_ = alloc_init<UIControl>(&UIControl::initWithFrame, CGRectMake(4, 0, w - 8, h));
    addSubview(button_);
}

// Shares one background with setCorrect(), so the later call wins.
void QuizButton::setSelected() { setBackgroundColor(UIColor::colorWithRed(148 / 255.0, 38 / 255.0, 45 / 255.0, 1)); }

void QuizButton::setCorrect() { setBackgroundColor(UIColor::colorWithRed(29 / 255.0, 77 / 255.0, 51 / 255.0, 1)); }
