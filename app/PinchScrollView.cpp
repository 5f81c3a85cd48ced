/*
 * Routes touches on a zoomable scroll view between the buttons on it, the view's own pan and
 * pinch, and the main controller, which is looked up afresh for each event. hitTest settles which
 * view gets a touch and remembers its last two results; the touches methods then pass on what
 * reaches this view. One finger goes to the controller, while two may pan or pinch.
 * touchesShouldBegin, touchesMoved and touchesEnded share the work of switching scrolling, and the
 * pan's cancelling of touches, as fingers and zoom change.
 */
#include "app/PinchScrollView.h"

#include "app/MainViewController_Pad.h"
#include "platform/foundation/CFAbsoluteTime.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UIGestureRecognizer.h"
#include "platform/uikit/UIPanGestureRecognizer.h"
#include "platform/uikit/UIPinchGestureRecognizer.h"
#include "platform/uikit/UIScrollViewDelegate.h"
#include "platform/uikit/UITouch.h"

#include <cmath>

namespace {

// The pin's title bubble keeps its touches like a button.
constexpr long kPinHintTag = 154;

bool blocked(const std::shared_ptr<MainViewController_Pad>& main)
{
    return !main || main->inQuiz() || main->busy();
}

std::shared_ptr<UIView> sharedView(UIView* view)
{
    return view ? view->self<UIView>() : nullptr;
}

}

double PinchScrollView::distanceBetweenTwoPoints(CGPoint a, CGPoint b)
{
    float dx = static_cast<float>(b.x - a.x);
    float dy = static_cast<float>(b.y - a.y);
    return std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
}

void PinchScrollView::initWithFrame(CGRect frame)
{
    UIScrollView::initWithFrame(frame);
    setDelaysContentTouches(false);
}

UIView* PinchScrollView::hitTest(CGPoint point, UIEvent* event)
{
    auto main = MainViewController_Pad::fromStore();
    if (blocked(main))
        return nullptr;
    // The last hit is saved before the new one replaces it, because the slide-off test below needs
    // both. They are owning pointers, so a button taken off the picture between two hit tests can
    // still be examined.
    m_prevViewTouched = m_viewTouched;
    m_viewTouched = sharedView(UIScrollView::hitTest(point, event));
    if (dynamic_cast<UIButton*>(m_viewTouched.get())) {
        ++m_c;
        return m_viewTouched.get();
    }
    if (m_viewTouched && m_viewTouched->tag() == kPinHintTag)
        return m_viewTouched.get();
    // m_c counts hit tests that found a button. After 2 to 5 of them a hit elsewhere still returns
    // the button, but just once: the next such hit no longer has a button as its previous view and
    // clears the count. After 6 or more the count is cleared first, so the button is let go at
    // once.
    if (m_c >= 6)
        m_c = 0;
    // A finger that slid off a button keeps it.
    if (dynamic_cast<UIButton*>(m_prevViewTouched.get()) && m_c >= 2)
        return m_prevViewTouched.get();
    m_c = 0;
    if (event && event->allTouches().count() == 1) {
        auto touches = event->allTouches();
        switch (touches.anyObject()->phase()) {
        case UITouchPhaseBegan:
            break;
        case UITouchPhaseEnded:
            main->touchesEnded(touches, event);
            break;
        case UITouchPhaseCancelled:
            main->touchesCancelled(touches, event);
            break;
        default:
            main->touchesMovedd(touches, event);
            break;
        }
    }
    return m_viewTouched.get();
}

void PinchScrollView::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    auto main = MainViewController_Pad::fromStore();
    if (!main)
        return;
    // These begins go on as they came and leave the remembered first touch and its time alone.
    if (touches.count() == 2 || !event || event->allTouches().isEmpty()) {
        main->touchesBegan(touches, event);
        return;
    }
    auto last = event->allTouches().lastObject()->self<UITouch>();
    double now = CFAbsoluteTimeGetCurrent();
    float since = static_cast<float>(now - m_timeinterval);
    auto location = last->locationInView(main->mainViewInScrollView().get());
    // A begin within 7 ms of the recorded time may be the second finger of a pair. The distance is
    // cut to a whole number, so 80.9 points count as 80 and do not pair, while 81 do.
    if (since < 0.007f) {
        if (static_cast<int>(distanceBetweenTwoPoints(m_point1, location)) >= 81 && m_firstToucheOfBegan) {
            // Two fingers that landed as two events count as one two-finger begin.
            auto both = touches.allObjects();
            both.push_back(m_firstToucheOfBegan);
            main->touchesBegan(UITouchSet(both), event);
            return;
        }
        // Not a pair, so the time moves on but the first touch and its point stay. With begins at
        // 0, 5 and 10 ms, the third is still measured against the finger of the first.
        m_timeinterval = now;
        main->touchesBegan(touches, event);
        return;
    }
    m_point1 = location;
    m_firstToucheOfBegan = last;
    m_timeinterval = now;
    main->touchesBegan(touches, event);
}

void PinchScrollView::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    auto main = MainViewController_Pad::fromStore();
    if (blocked(main))
        return;
    if (event && event->allTouches().count() == 1) {
        main->touchesMovedd(event->allTouches(), event);
        return;
    }
    // touchesShouldBegin turns scrolling off for one finger on a zoomed picture, so it has to be
    // on again before several fingers can drag it.
    if (zoomScale() > 1)
        setScrollEnabled(true);
    if (auto pan = panGestureRecognizer()) {
        pan->setEnabled(true);
        pan->setCancelsTouchesInView(true);
    }
    (void)touches;
}

void PinchScrollView::setPanCancelsTouches(bool cancels)
{
    if (auto pan = panGestureRecognizer())
        pan->setCancelsTouchesInView(cancels);
}

void PinchScrollView::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    auto main = MainViewController_Pad::fromStore();
    if (blocked(main))
        return;
    // Takes back the cancelling that touchesMoved turned on for a drag.
    setPanCancelsTouches(false);
    main->touchesEnded(touches, event);
}

void PinchScrollView::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    auto main = MainViewController_Pad::fromStore();
    if (blocked(main))
        return;
    // A cancelled touch on the picture ends like a lifted one.
    main->touchesEnded(touches, event);
}

bool PinchScrollView::touchesShouldBegin(const UITouchSet& touches, UIEvent* event, UIView* contentView)
{
    auto main = MainViewController_Pad::fromStore();
    if (blocked(main))
        return false;
    m_touchCount = event ? static_cast<int>(event->allTouches().count()) : static_cast<int>(touches.count());
    // At zoom 2 one finger turns scrolling off and two turn it on; at zoom 1 or less it is on for
    // both. While there is a movie player the setting stays as it was.
    if (!main->moviePlayer()) {
        if (zoomScale() <= 1)
            setScrollEnabled(true);
        else
            setScrollEnabled(m_touchCount > 1);
    }
    return UIScrollView::touchesShouldBegin(touches, event, contentView);
}

bool PinchScrollView::gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer)
{
    if (recognizer == panGestureRecognizer().get() && recognizer->touches().size() < 2)
        return false;
    // Two fingers on the picture pinch wherever they land. The pins and the
    // part buttons cover much of it; a pinch refused over them left the
    // touches to the buttons, and lifting the fingers chose a pin.
    if (recognizer == pinchGestureRecognizer().get()) {
        // A pinch needs a view to zoom and a range to zoom in: with equal minimum and maximum
        // scales it is refused.
        auto zoomDelegate = delegate();
        return zoomDelegate && zoomDelegate->viewForZoomingInScrollView(this) && maximumZoomScale() > minimumZoomScale();
    }
    return UIScrollView::gestureRecognizerShouldBegin(recognizer);
}
