/*
 * Loads a screen's root view on demand, turns that view's moves in and out of a window into appear
 * and disappear calls, and runs the switch between a presenting screen and the one over it.
 * Presenting adds the new view to the window, animates it and then takes the presenter's view out;
 * dismissing first puts that view back underneath and removes the top one at the end. The closing
 * steps of either switch sit in the closure given to transition, which therefore has to run it on
 * every path.
 */
#include "platform/uikit/UIViewController.h"

#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

namespace {

// Durations of the full-screen transitions (the flip turns in two halves).
constexpr double kCoverDuration = 0.4;
constexpr double kDissolveDuration = 0.4;
constexpr double kFlipHalfDuration = 0.3;

} // namespace

UIViewController::~UIViewController()
{
    // The view may outlive its controller in a view tree, or by now belong to another one; only a
    // link that still points here is cleared.
    if (view_ && view_->viewController() == this)
        view_->setViewController(nullptr);
}

void UIViewController::initWithNibName(const std::string& nibName)
{
    nibName_ = nibName;
}

const std::shared_ptr<UIView>& UIViewController::view()
{
    // An override of loadView has to hand its view to setView and must not call view() before
    // that: view_ is still null, so loading would start again. If it sets nothing, a plain view of
    // the screen's size is used.
    if (!view_) {
        loadView();
        if (!view_)
            setView(alloc_init<UIView>(&UIView::initWithFrame, UIScreen::mainScreen()->bounds()));
        // By now view_ is set, so an override can call view() without loading twice.
        viewDidLoad();
    }
    return view_;
}

void UIViewController::setView(const std::shared_ptr<UIView>& view)
{
    if (view_ && view_->viewController() == this)
        view_->setViewController(nullptr);
    // A null view leaves the controller unloaded, and the next view() call loads again.
    view_ = view;
    if (view_)
        view_->setViewController(self<UIViewController>());
}

void UIViewController::loadView()
{
    setView(alloc_init<UIView>(&UIView::initWithFrame, UIScreen::mainScreen()->bounds()));
}

UIResponder* UIViewController::nextResponder() const
{
    if (view_ && view_->superview())
        return view_->superview();
    return nullptr;
}

void UIViewController::viewWillMoveToWindow(UIWindow* newWindow)
{
    // inWindow_ still holds the state before the move, so a move straight from one window to
    // another calls neither hook.
    if (newWindow && !inWindow_)
        viewWillAppear(moveAnimated_);
    else if (!newWindow && inWindow_)
        viewWillDisappear(moveAnimated_);
}

void UIViewController::viewDidMoveToWindow()
{
    bool now = view_ && view_->window();
    if (now == inWindow_)
        return;
    // Set before the hook runs, so that a further move made from inside the hook is compared with
    // the new state.
    inWindow_ = now;
    if (now)
        viewDidAppear(moveAnimated_);
    else
        viewDidDisappear(moveAnimated_);
}

void UIViewController::presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated, std::function<void()> completion)
{
    // Only one controller can be presented at a time. A refused call, like one that finds no
    // window below, returns without running the completion.
    if (!controller || presented_)
        return;
    auto keep = self<UIViewController>();
    auto* window = view()->window();
    if (!window)
        window = UIApplication::sharedApplication()->keyWindow().get();
    if (!window)
        return;
    presented_ = controller;
    controller->presenting_ = keep;
    auto incoming = controller->view();
    incoming->setFrame(window->bounds());
    controller->moveAnimated_ = animated;
    window->addSubview(incoming);
    controller->moveAnimated_ = false;
    transition(incoming, view_, controller->modalTransitionStyle_, true, animated, [keep, completion] {
        // Full screen: the screen below leaves the window until the dismissal.
        keep->moveAnimated_ = true;
        // A dismissal that finished before this closure ran has emptied presented_; the
        // presenter's view must then stay where it is.
        if (keep->view_ && keep->view_->window() && keep->presented_ && keep->presented_->view_ != keep->view_)
            keep->view_->removeFromSuperview();
        keep->moveAnimated_ = false;
        if (completion)
            completion();
    });
}

void UIViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    // Sent to the presented controller, the presenter dismisses it.
    if (!presented_) {
        // If A presents B and B presents C, a call on C goes to B and takes C away, and so does a
        // call on B itself. With neither link set, nothing happens and the completion is not run.
        if (auto presenter = presenting_.lock())
            presenter->dismissViewControllerAnimated(animated, std::move(completion));
        return;
    }
    auto keep = self<UIViewController>();
    auto controller = presented_;
    auto outgoing = controller->view();
    auto* window = outgoing->window();
    // A finished presentation took this view out of the window, so it returns below the outgoing
    // one, at the window's present size, before the animation uncovers it. A presentation still
    // under way has left it in place.
    if (window && view_ && !view_->window()) {
        moveAnimated_ = animated;
        view_->setFrame(window->bounds());
        window->insertSubviewBelow(view_, outgoing.get());
        moveAnimated_ = false;
    }
    transition(view_, outgoing, controller->modalTransitionStyle_, false, animated, [keep, controller, animated, completion] {
        controller->moveAnimated_ = animated;
        if (controller->view_)
            controller->view_->removeFromSuperview();
        controller->moveAnimated_ = false;
        // Both links go before the completion runs, so that it can present another controller from
        // here.
        controller->presenting_.reset();
        keep->presented_.reset();
        if (completion)
            completion();
    });
}

void UIViewController::transition(const std::shared_ptr<UIView>& incoming, const std::shared_ptr<UIView>& outgoing,
    UIModalTransitionStyle style, bool presenting, bool animated, std::function<void()> done)
{
    // The finished flag is dropped: an interrupted animation still has to complete the
    // presentation or dismissal.
    auto finish = [done](bool) { done(); };
    UIView* moving = presenting ? incoming.get() : outgoing.get();
    // With no animation the closure still goes through animateWithDuration, so both cases end by
    // the same route.
    if (!animated || !moving) {
        UIView::animateWithDuration(0, 0, 0, nullptr, finish);
        return;
    }
    auto movingRef = moving->self<UIView>();
    CGRect home = movingRef->frame();
    // Every style has to end in finish; a new one without a case here would leave the switch half
    // done and its completion unrun.
    switch (style) {
    case UIModalTransitionStyleCrossDissolve:
        if (presenting)
            movingRef->setAlpha(0);
        UIView::animateWithDuration(kDissolveDuration, 0, 0, [movingRef, presenting] { movingRef->setAlpha(presenting ? 1 : 0); },
            [movingRef, presenting, finish](bool f) {
                // Opaque again after fading out, or the view would be invisible if it were
                // presented later in another style.
                if (!presenting)
                    movingRef->setAlpha(1);
                finish(f);
            });
        break;
    case UIModalTransitionStyleFlipHorizontal: {
        // The card turns edge on, then shows its other side.
        auto first = outgoing;
        auto second = incoming;
        if (second)
            second->setHidden(true);
        // Only the width shrinks: 320 points become 0.32, which looks edge on while the matrix can
        // still be inverted.
        auto squeeze = CGAffineTransformMakeScale(0.001, 1);
        UIView::animateWithDuration(kFlipHalfDuration, 0, UIViewAnimationOptionCurveEaseIn,
            [first, squeeze] { if (first) first->setTransform(squeeze); },
            [first, second, squeeze, finish](bool) {
                // Hiding has to go with the reset of the transform, or the old side would show at
                // full width during the second half.
                if (first) {
                    first->setHidden(true);
                    first->setTransform(CGAffineTransformIdentity);
                }
                if (!second) {
                    if (first)
                        first->setHidden(false);
                    finish(true);
                    return;
                }
                second->setHidden(false);
                second->setTransform(squeeze);
                UIView::animateWithDuration(kFlipHalfDuration, 0, UIViewAnimationOptionCurveEaseOut,
                    [second] { second->setTransform(CGAffineTransformIdentity); },
                    [first, finish](bool f) {
                        if (first)
                            first->setHidden(false);
                        finish(f);
                    });
            });
        break;
    }
    case UIModalTransitionStyleCoverVertical:
    case UIModalTransitionStylePartialCurl: {
        // One height lower: a home of (0, 0, 320, 480) gives (0, 480, 320, 480). Presenting slides
        // from here to home and dismissing slides back; the partial curl shares this movement.
        CGRect below = CGRectOffset(home, 0, home.size.height);
        if (presenting)
            movingRef->setFrame(below);
        UIView::animateWithDuration(kCoverDuration, 0, 0, [movingRef, presenting, home, below] { movingRef->setFrame(presenting ? home : below); },
            [movingRef, presenting, home, finish](bool f) {
                if (!presenting)
                    movingRef->setFrame(home);
                finish(f);
            });
        break;
    }
    }
}
