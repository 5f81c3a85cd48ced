#pragma once

#include "platform/uikit/UIGestureRecognizer.h"

#include <deque>

// Recognises fingers dragging: it begins once their centroid has travelled
// 10 points, then reports the translation and the velocity of the centroid.
// A finger added or lifted on the way does not make the translation jump.
class UIPanGestureRecognizer : public UIGestureRecognizer {
public:
    unsigned minimumNumberOfTouches() const { return minimumTouches_; }
    void setMinimumNumberOfTouches(unsigned touches) { minimumTouches_ = touches ? touches : 1; }
    unsigned maximumNumberOfTouches() const { return maximumTouches_; }
    void setMaximumNumberOfTouches(unsigned touches) { maximumTouches_ = touches; }

    // In the coordinates of `view` (the window's when null).
    CGPoint translationInView(const UIView* view) const;
    // Points per second.
    CGPoint velocityInView(const UIView* view) const;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void reset() override;

private:
    void rebase();
    CGPoint centroid() const { return locationInView(nullptr); }

    unsigned minimumTouches_ { 1 };
    unsigned maximumTouches_ { 1000 };
    // Window coordinates: where the centroid would have started to give the
    // translation shown (moved when a finger comes or goes).
    CGPoint origin_;
    struct Sample {
        double time;
        CGPoint point;
    };
    std::deque<Sample> samples_;
};
