#pragma once

#include "platform/uikit/UIView.h"

#include <cstdint>
#include <memory>
#include <string>

class UIControl;
class UILabel;

// One answer row of the multiple-choice quiz: a title over a plain control
// that takes the touch; red when chosen, green when it is the right one.
class QuizButton : public UIView {
public:
    void initWithFrame(CGRect frame, const std::string& text, int32_t isCorrect);

    void setSelected();
    void setCorrect();

    const std::shared_ptr<UIControl>& button() const { return button_; }
    void setButton(std::shared_ptr<UIControl> button) { button_ = std::move(button); }
    int32_t isCorrect() const { return isCorrect_; }
    void setIsCorrect(int32_t correct) { isCorrect_ = correct; }
    const std::shared_ptr<UILabel>& label() const { return label_; }

private:
    std::shared_ptr<UILabel> label_;
    std::shared_ptr<UIControl> button_;
    int32_t isCorrect_ { 0 };
};
