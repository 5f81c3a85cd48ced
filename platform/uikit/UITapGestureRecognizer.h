#pragma once

#include "platform/uikit/UIGestureRecognizer.h"

// Recognises taps: the required number of fingers come down and lift without
// travelling, the required number of times, each tap soon after the last.
class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    unsigned numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(unsigned taps) { tapsRequired_ = taps ? taps : 1; }
    unsigned numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(unsigned touches) { touchesRequired_ = touches ? touches : 1; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void reset() override;

private:
    void failLater();

    unsigned tapsRequired_ { 1 };
    unsigned touchesRequired_ { 1 };
    unsigned tapsDone_ { 0 };
    unsigned fingersSeen_ { 0 };
    unsigned generation_ { 0 };
    CGPoint start_;
};
