#pragma once

#include "platform/uikit/UIView.h"

// A flat progress bar: a light grey track with a blue bar whose width follows
// the progress; every rise is animated, a value of 0 or below empties it at once.
class DCProgressView : public UIView {
public:
    void initWithFrame(CGRect frame) override;
    // Above 1 the bar outgrows the track, which does not clip it; 0, below 0
    // and not a number give an empty bar at once.
    void setProgress(float progress);

    const UIViewRef& progressBar() const { return progressBar_; }

private:
    UIViewRef progressBar_;
};
