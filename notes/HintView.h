#pragma once

#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"

#include <array>

class NSNotification;

// The notes panel's pulsing hint line: two labels cross-fading on a change,
// the whole line pulsing until the pin's title bubble closes once, then
// staying fully visible.
class HintView : public UIView {
public:
    void initWithFrame(CGRect frame) override;
    void setHint(const std::string& text);
    void beginAnimation();
    void stopHintAnimation(const NSNotification& notification);

    int currentHint() const { return currentHint_; }
    std::string hint() const { return labels_[currentHint_]->text(); }
    bool pulsing() const { return pulsing_; }

private:
    void pulse(bool appear);

    std::array<std::shared_ptr<UILabel>, 2> labels_;
    int currentHint_ { 1 };
    bool pulsing_ { false };
};
