#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/UIScrollView.h"

#include <memory>

class UITouch;

// The zoomable picture of the organ. It lets buttons on the picture (pins,
// a finger that slid off one) keep their touches and hands every other touch
// to the main controller, which decides what it means; a second finger put
// down a moment after the first, far from it, arrives as a two-finger begin.
class PinchScrollView : public UIScrollView {
public:
    // Touches reach the picture at once: a quick flick is over before any
    // delay would end, and one finger is never a drag of the scroll view.
    void initWithFrame(CGRect frame) override;
    UIView* hitTest(CGPoint point, UIEvent* event) override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    bool touchesShouldBegin(const UITouchSet& touches, UIEvent* event, UIView* contentView) override;
    // One finger always belongs to the controller (it spins the organ, even
    // on a zoomed picture): only two fingers drag the picture.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer) override;

    static double distanceBetweenTwoPoints(CGPoint a, CGPoint b);

    const std::shared_ptr<UIView>& viewTouched() const { return m_viewTouched; }
    const std::shared_ptr<UIView>& prevViewTouched() const { return m_prevViewTouched; }
    int touchCount() const { return m_touchCount; }
    void setTouchCount(int count) { m_touchCount = count; }

private:
    void setPanCancelsTouches(bool cancels);

    std::shared_ptr<UIView> m_viewTouched;
    std::shared_ptr<UIView> m_prevViewTouched;
    int m_touchCount { 0 };
    CGPoint m_point1 {};
    std::shared_ptr<UITouch> m_firstToucheOfBegan;
    double m_timeinterval { 0 };
    int m_c { 0 };
};
