/*
 * Declares a recogniser set up by a mask of directions and a finger count, which keeps the start
 * point and time of the current stroke between touch callbacks.
 */
#pragma once

#include "platform/uikit/UIGestureRecognizer.h"

// Each direction has its own bit, so several can be joined: right and left together make 3, and
// either stroke is accepted.
enum UISwipeGestureRecognizerDirection : unsigned {
    UISwipeGestureRecognizerDirectionRight = 1 << 0,
    UISwipeGestureRecognizerDirectionLeft = 1 << 1,
    UISwipeGestureRecognizerDirectionUp = 1 << 2,
    UISwipeGestureRecognizerDirectionDown = 1 << 3,
};

// Recognises a quick straight stroke in one of its directions (right unless
// set) by the required number of fingers.
class UISwipeGestureRecognizer : public UIGestureRecognizer {
public:
    unsigned direction() const { return direction_; }
    void setDirection(unsigned direction) { direction_ = direction; }
    unsigned numberOfTouchesRequired() const { return touchesRequired_; }
    // Zero is raised to 1, so a stroke needs at least one finger.
    void setNumberOfTouchesRequired(unsigned touches) { touchesRequired_ = touches ? touches : 1; }

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

private:
    unsigned direction_ { UISwipeGestureRecognizerDirectionRight };
    unsigned touchesRequired_ { 1 };
    CGPoint start_;
    double startTime_ { 0 };
};
