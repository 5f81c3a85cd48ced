/*
 * Keeps a window's subviews in level order and carries touches from an event to recognisers and
 * views. A new touch is first bound to the view it hits and to the recognisers on that view and
 * its ancestors; then the recognisers hear the event, touches they have claimed are cancelled in
 * their views, and the rest are delivered. A touch inside a scroll view may wait in heldTouches_
 * until a timer or its end releases it. Two marks on the touch steer this: withheld stops further
 * delivery, and delivered says that the view has had began, which later phases require.
 */
#include "platform/uikit/UIWindow.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UIGestureRecognizer.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIViewController.h"

#include <algorithm>
#include <map>

namespace {

// How long a scroll view holds a new touch back from its content while it
// waits to see whether the finger scrolls.
constexpr double kContentTouchDelay = 0.15;

// Runs a view's handler for one phase with the touches shown in that phase.
void sendPhase(UIView* view, const UITouchSet& touches, UITouchPhase phase, UIEvent* event)
{
    // A released touch may already have moved or ended, yet the view has to see it as began. The
    // true phases are put back afterwards in the same order, since the rest of the event still
    // goes by them.
    std::vector<UITouchPhase> saved;
    for (auto& touch : touches) {
        saved.push_back(touch->phase());
        touch->setPhase(phase);
    }
    switch (phase) {
    case UITouchPhaseBegan: view->touchesBegan(touches, event); break;
    case UITouchPhaseMoved:
    case UITouchPhaseStationary: view->touchesMoved(touches, event); break;
    case UITouchPhaseEnded: view->touchesEnded(touches, event); break;
    case UITouchPhaseCancelled: view->touchesCancelled(touches, event); break;
    }
    size_t i = 0;
    for (auto& touch : touches)
        touch->setPhase(saved[i++]);
}

bool recognizerTakesTouches(const UIGestureRecognizer& r)
{
    // A recogniser that is still possible, or has failed, leaves the touch to the view.
    auto state = r.state();
    return r.cancelsTouchesInView()
        && (state == UIGestureRecognizerStateBegan || state == UIGestureRecognizerStateChanged || state == UIGestureRecognizerStateEnded);
}

} // namespace

UIWindow::~UIWindow() = default;

void UIWindow::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    UIApplication::sharedApplication()->addWindow(self<UIWindow>());
}

void UIWindow::setRootViewController(const std::shared_ptr<UIViewController>& controller)
{
    if (controller == rootViewController_)
        return;
    // Holds the old controller until the end, since rootViewController_ may have been its last
    // owner. Its view is removed only if it is loaded and still directly in this window.
    auto old = rootViewController_;
    rootViewController_ = controller;
    if (old && old->isViewLoaded() && old->view()->superview() == this)
        old->view()->removeFromSuperview();
    if (controller) {
        auto view = controller->view();
        view->setFrame(bounds());
        addSubview(view);
    }
}

void UIWindow::makeKeyAndVisible()
{
    setHidden(false);
    makeKeyWindow();
}

void UIWindow::makeKeyWindow()
{
    UIApplication::sharedApplication()->setKeyWindow(self<UIWindow>());
}

bool UIWindow::isKeyWindow() const
{
    return UIApplication::sharedApplication()->keyWindow().get() == this;
}

UIResponder* UIWindow::nextResponder() const
{
    return UIApplication::sharedApplication().get();
}

void UIWindow::addSubviewAtLevel(const UIViewRef& view, UIWindowLevel level)
{
    if (!view || view.get() == this)
        return;
    // The old entry goes first, so that adding a view again changes its level. Normal is not
    // stored: a view without an entry counts as normal. The level is recorded before the
    // insertion, where didAddSubview will look for it.
    std::erase_if(levels_, [&](const auto& entry) { return entry.first == view.get(); });
    if (level != UIWindowLevelNormal)
        levels_.emplace_back(view.get(), level);
    insertSubview(view, indexOfFirstSubviewAbove(level, view.get()));
}

UIWindowLevel UIWindow::levelOfSubview(const UIView* view) const
{
    auto at = std::find_if(levels_.begin(), levels_.end(), [view](const auto& entry) { return entry.first == view; });
    return at == levels_.end() ? UIWindowLevelNormal : at->second;
}

long UIWindow::indexOfFirstSubviewAbove(UIWindowLevel level, const UIView* view) const
{
    // With A normal and B higher, a new normal view gets index 1, between them. Equal levels do
    // not count as above, so a newer view goes over older ones of its level; with nothing higher,
    // the index is the end of the list.
    const auto& list = subviews();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() != view && levelOfSubview(list[i].get()) > level)
            return static_cast<long>(i);
    return static_cast<long>(list.size());
}

void UIWindow::didAddSubview(UIView* subview)
{
    // Added over a view of a higher level: it goes down below that view.
    long above = indexOfFirstSubviewAbove(levelOfSubview(subview), subview);
    // Once the view sits below the higher one this test fails, so a repeated call caused by the
    // insertion does not go on for ever.
    if (above < subview->indexInSuperview())
        insertSubview(subview->self<UIView>(), above);
}

void UIWindow::willRemoveSubview(UIView* subview)
{
    // Entries are keyed by address; one left behind could give its level to a later view at the
    // same address.
    std::erase_if(levels_, [subview](const auto& entry) { return entry.first == subview; });
}

UIScrollView* UIWindow::contentScrollViewFor(UIView* view) const
{
    if (!view)
        return nullptr;
    // Starts above the view itself: a touch on the scroll view's own surface is not a touch on its
    // content.
    for (UIView* v = view->superview(); v; v = v->superview())
        if (auto* scroll = dynamic_cast<UIScrollView*>(v))
            return scroll;
    return nullptr;
}

void UIWindow::beginTouch(const UITouchRef& touch, UIEvent* event)
{
    // sendEvent begins only touches without a window, so this also marks the touch as begun.
    touch->setWindow(this);
    CGPoint point = convertPointFromView(touch->locationInWindow(), nullptr);
    UIView* hit = hitTest(point, event);
    if (!hit) {
        touch->setWithheldFromView(true);
        return;
    }
    // Later phases go to this view, wherever the finger moves.
    touch->setView(hit->self<UIView>());

    // Recognisers are bound before the checks below, so they hear a touch even when it is withheld
    // from the view. The hit view's own come first, then those of its ancestors.
    for (UIView* v = hit; v; v = v->superview()) {
        for (auto& recognizer : v->gestureRecognizers()) {
            if (!recognizer->isActive())
                continue;
            if (auto delegate = recognizer->delegate(); delegate && !delegate->gestureRecognizerShouldReceiveTouch(recognizer.get(), touch.get()))
                continue;
            recognizer->addTouch(touch);
            touch->gestureRecognizers().push_back(recognizer);
        }
    }

    // A view without multiple touch hears only the first finger on it.
    if (!hit->isMultipleTouchEnabled()) {
        for (auto& other : event->allTouches()) {
            // A further finger is refused only while an earlier one is still down on this view and
            // not itself withheld.
            if (other != touch && other->view() == hit && !other->isWithheldFromView()
                && other->phase() != UITouchPhaseEnded && other->phase() != UITouchPhaseCancelled) {
                touch->setWithheldFromView(true);
                return;
            }
        }
    }

    if (auto* scroll = contentScrollViewFor(hit)) {
        if (scroll->delaysContentTouches()) {
            // deliver passes over the touch while it is in this list. The timer holds weak
            // references and uses the latest event, as the present one may be gone by then; if the
            // touch has already left the list, its call does nothing.
            heldTouches_.push_back(touch);
            std::weak_ptr<UIWindow> weak = self<UIWindow>();
            std::weak_ptr<UITouch> weakTouch = touch;
            NSRunLoop::mainRunLoop().dispatchAfter(kContentTouchDelay, [weak, weakTouch] {
                auto window = weak.lock();
                auto held = weakTouch.lock();
                if (window && held && window->lastEvent_)
                    window->releaseHeldTouch(held, window->lastEvent_.get(), false);
            });
        } else if (!scroll->touchesShouldBegin(UITouchSet({ touch }), event, hit)) {
            // Without the delay, the scroll view is asked at once whether its content may have the
            // touch.
            touch->setWithheldFromView(true);
        }
    }
}

void UIWindow::releaseHeldTouch(const UITouchRef& touch, UIEvent* event, bool andEnd)
{
    auto at = std::find(heldTouches_.begin(), heldTouches_.end(), touch);
    if (at == heldTouches_.end())
        return;
    // Out of the list before any handler runs, so that a second release finds nothing to do.
    heldTouches_.erase(at);
    if (touch->isWithheldFromView())
        return;
    UIView* view = touch->view();
    if (!view)
        return;
    // The handler for began may take the view out of its tree, and ended can follow on the same
    // pointer.
    auto keep = view->self<UIView>();
    auto* scroll = contentScrollViewFor(view);
    UITouchSet touches({ touch });
    if (scroll && !scroll->touchesShouldBegin(touches, event, view)) {
        touch->setWithheldFromView(true);
        return;
    }
    touch->setDeliveredToView(true);
    sendPhase(view, touches, UITouchPhaseBegan, event);
    // A finger lifted after 0.1 seconds, before the 0.15 second timer, gives the view began and
    // ended one after the other, so a quick tap is not lost.
    if (andEnd)
        sendPhase(view, touches, touch->phase() == UITouchPhaseCancelled ? UITouchPhaseCancelled : UITouchPhaseEnded, event);
}

void UIWindow::cancelTakenTouches(UIEvent* event)
{
    for (auto& touch : event->allTouches()) {
        if (touch->isWithheldFromView())
            continue;
        bool taken = false;
        for (auto& weak : touch->gestureRecognizers())
            if (auto recognizer = weak.lock(); recognizer && recognizerTakesTouches(*recognizer))
                taken = true;
        if (!taken)
            continue;
        // A claimed touch must leave the list, or it would still count as held.
        heldTouches_.erase(std::remove(heldTouches_.begin(), heldTouches_.end(), touch), heldTouches_.end());
        touch->setWithheldFromView(true);
        // Only a view that has had began hears cancelled; for a touch that was still held, the
        // view is told nothing.
        if (touch->isDeliveredToView()) {
            if (UIView* view = touch->view()) {
                auto keep = view->self<UIView>();
                sendPhase(view, UITouchSet({ touch }), UITouchPhaseCancelled, event);
            }
        }
    }
}

void UIWindow::deliver(UIEvent* event)
{
    struct Sets {
        // Keeps the view alive while the handlers run, as one of them may remove it.
        std::shared_ptr<UIView> view;
        UITouchSet began, moved, ended, cancelled;
    };
    std::vector<Sets> byView;
    // The returned reference lasts only until the next call, which can grow the vector, so it has
    // to be used at once.
    auto setsFor = [&byView](UIView* view) -> Sets& {
        for (auto& sets : byView)
            if (sets.view.get() == view)
                return sets;
        byView.push_back({ view->self<UIView>(), {}, {}, {}, {} });
        return byView.back();
    };
    for (auto& touch : event->allTouches()) {
        UIView* view = touch->view();
        if (!view || touch->isWithheldFromView())
            continue;
        bool held = std::find(heldTouches_.begin(), heldTouches_.end(), touch) != heldTouches_.end();
        if (held) {
            if (touch->phase() == UITouchPhaseEnded || touch->phase() == UITouchPhaseCancelled)
                releaseHeldTouch(touch, event, true);
            continue;
        }
        switch (touch->phase()) {
        case UITouchPhaseBegan:
            // A touch can still be in the began phase when another event arrives; the mark keeps
            // began from being sent twice.
            if (!touch->isDeliveredToView()) {
                touch->setDeliveredToView(true);
                setsFor(view).began.addObject(touch);
            }
            break;
        case UITouchPhaseMoved:
            if (touch->isDeliveredToView())
                setsFor(view).moved.addObject(touch);
            break;
        case UITouchPhaseStationary:
            break;
        case UITouchPhaseEnded:
            if (touch->isDeliveredToView())
                setsFor(view).ended.addObject(touch);
            break;
        case UITouchPhaseCancelled:
            if (touch->isDeliveredToView())
                setsFor(view).cancelled.addObject(touch);
            break;
        }
    }
    // Handlers run after the sorting, with one call per view and phase, so two fingers moving on
    // one view arrive together.
    for (auto& sets : byView) {
        if (!sets.began.isEmpty())
            sets.view->touchesBegan(sets.began, event);
        if (!sets.moved.isEmpty())
            sets.view->touchesMoved(sets.moved, event);
        if (!sets.ended.isEmpty())
            sets.view->touchesEnded(sets.ended, event);
        if (!sets.cancelled.isEmpty())
            sets.view->touchesCancelled(sets.cancelled, event);
    }
}

void UIWindow::sendEvent(UIEvent* event)
{
    // A handler may let go of the window in the middle of the event.
    auto keep = self<UIWindow>();
    // Kept for the timers of held touches, which fire between events.
    lastEvent_ = event->self<UIEvent>();
    for (auto& touch : event->allTouches())
        if (touch->phase() == UITouchPhaseBegan && !touch->window())
            beginTouch(touch, event);

    // The recognisers see the touches first.
    std::vector<UIGestureRecognizerRef> recognizers;
    // Strong references that last for the whole event, with each recogniser listed once however
    // many fingers it follows.
    for (auto& touch : event->allTouches())
        for (auto& weak : touch->gestureRecognizers())
            if (auto r = weak.lock(); r && std::find(recognizers.begin(), recognizers.end(), r) == recognizers.end())
                recognizers.push_back(r);
    for (auto& recognizer : recognizers) {
        UITouchSet began, moved, ended, cancelled;
        for (auto& touch : recognizer->touches()) {
            if (!event->allTouches().containsObject(touch.get()))
                continue;
            switch (touch->phase()) {
            case UITouchPhaseBegan: began.addObject(touch); break;
            case UITouchPhaseMoved: moved.addObject(touch); break;
            case UITouchPhaseStationary: break;
            case UITouchPhaseEnded: ended.addObject(touch); break;
            case UITouchPhaseCancelled: cancelled.addObject(touch); break;
            }
        }
        // Activity is checked anew before each call, as the previous call may have changed it.
        if (recognizer->isActive() && !began.isEmpty())
            recognizer->touchesBegan(began, event);
        if (recognizer->isActive() && !moved.isEmpty())
            recognizer->touchesMoved(moved, event);
        if (recognizer->isActive() && !ended.isEmpty())
            recognizer->touchesEnded(ended, event);
        if (recognizer->isActive() && !cancelled.isEmpty())
            recognizer->touchesCancelled(cancelled, event);
    }
    // Has to come between the recognisers and deliver: when a recogniser ends as the finger lifts,
    // the view then hears cancelled instead of ended.
    cancelTakenTouches(event);
    deliver(event);

    // Recognisers are reset only now, because cancelTakenTouches reads their state to see which
    // touches they claimed.
    for (auto& recognizer : recognizers) {
        for (auto& touch : event->allTouches())
            if (touch->phase() == UITouchPhaseEnded || touch->phase() == UITouchPhaseCancelled)
                recognizer->removeTouch(touch.get());
        // Without touches and still possible, a recogniser has nothing to reset.
        if (!recognizer->isTracking() && recognizer->state() == UIGestureRecognizerStatePossible)
            continue;
        recognizer->resetIfIdle();
    }
    // deliver passes over a held touch whose view has gone, so ended and cancelled ones are
    // cleared from the list here.
    for (auto& touch : event->allTouches())
        if (touch->phase() == UITouchPhaseEnded || touch->phase() == UITouchPhaseCancelled)
            heldTouches_.erase(std::remove(heldTouches_.begin(), heldTouches_.end(), touch), heldTouches_.end());
}
