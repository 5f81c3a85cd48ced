/*
 * Declares a progress bar whose state is one fraction, a style and two colours, all read when it
 * draws.
 */
#pragma once

#include "platform/uikit/UIView.h"

enum UIProgressViewStyle {
    UIProgressViewStyleDefault,
    // Draws the filled part without the track behind it.
    UIProgressViewStyleBar,
};

// A bar filled to the progress, which is kept within 0..1.
class UIProgressView : public UIView {
public:
    void initWithFrame(CGRect frame) override;
    void initWithProgressViewStyle(UIProgressViewStyle style);

    float progress() const { return progress_; }
    void setProgress(float progress);
    void setProgress(float progress, bool animated);
    UIProgressViewStyle progressViewStyle() const { return style_; }
    void setProgressViewStyle(UIProgressViewStyle style);

    void drawRect(CGRect rect) override;
    CGSize sizeThatFits(CGSize size) const override;

private:
    UIProgressViewStyle style_ { UIProgressViewStyleDefault };
    // Both colours are set by initWithFrame; a null one leaves its part undrawn.
    UIColorRef progressTintColor_;
    UIColorRef trackTintColor_;
    float progress_ { 0 };
};
