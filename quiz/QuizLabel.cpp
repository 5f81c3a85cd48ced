/*
 * Builds a finished label in one call, with text, font and alignment from the caller and the
 * colours fixed here; the text is not localized.
 */
#include "quiz/QuizLabel.h"

#include "platform/graphics/UIColor.h"
#include "platform/uikit/UILabel.h"

std::shared_ptr<UILabel> makeQuizLabel(CGRect frame, const std::string& text, const UIFontRef& font, NSTextAlignment alignment)
{
    auto label = alloc_init<UILabel>(&UILabel::initWithFrame, frame);
    label->setText(text);
    label->setFont(font);
    label->setTextAlignment(alignment);
    label->setTextColor(UIColor::whiteColor());
    label->setBackgroundColor(UIColor::clearColor());
    return label;
}
