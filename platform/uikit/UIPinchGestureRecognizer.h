#pragma once

#include "platform/uikit/UIGestureRecognizer.h"

// Recognises two fingers moving apart or together: it begins once their
// distance has changed by a few points and reports the scale (the distance
// over the starting distance) until a finger lifts.
class UIPinchGestureRecognizer : public UIGestureRecognizer {
public:
    CGFloat scale() const { return scale_; }
    void setScale(CGFloat scale);
    // Scale per second.
    CGFloat velocity() const { return velocity_; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void reset() override;

private:
    CGFloat distance() const;

    CGFloat startDistance_ { 0 };
    CGFloat scale_ { 1 };
    CGFloat velocity_ { 0 };
    double lastTime_ { 0 };
};
