#pragma once

#include "platform/uikit/UIView.h"

#include <atomic>

// A hint callout: a dark translucent box with rounded corners, a light grey
// outline and a drop shadow, with a small pointer under its bottom edge at
// shiftX. The last 17 points of its height and 8 or 9 of its width are left
// to the pointer and the shadow.
class UIHintView : public UIView {
public:
    // Setting it does not redraw; the owner asks for that.
    double shiftX() const { return shiftX_; }
    void setShiftX(double shiftX) { shiftX_ = shiftX; }

    void drawRect(CGRect rect) override;

private:
    std::atomic<double> shiftX_ { 0 };
};
