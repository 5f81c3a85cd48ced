/*
 * Holds the state of a progress spinner: a style, a colour, and two flags for whether it is
 * turning and whether it disappears at rest. Callers start and stop it and can ask which state it
 * is in, while drawing and preferred size are supplied through overridden UIView methods.
 */
#pragma once

#include "platform/uikit/UIView.h"

enum UIActivityIndicatorViewStyle {
    UIActivityIndicatorViewStyleWhiteLarge = 0,
    UIActivityIndicatorViewStyleWhite = 1,
    UIActivityIndicatorViewStyleGray = 2,
};

// The spinning spokes: 37 points for the large style, 20 for the others.
// Hidden while stopped unless told otherwise.
class UIActivityIndicatorView : public UIView {
public:
    void initWithFrame(CGRect frame) override;
    void initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle style);

    UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
    void setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style);
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    void drawRect(CGRect rect) override;
    CGSize sizeThatFits(CGSize size) const override;

private:
    UIActivityIndicatorViewStyle style_ { UIActivityIndicatorViewStyleWhite };
    UIColorRef color_;
    // With these defaults a new spinner is at rest and set to hide.
    bool hidesWhenStopped_ { true };
    bool animating_ { false };
};
