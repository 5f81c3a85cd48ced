/*
 * Checks a popover over time: how it appears, takes touches, resizes, closes and is released. A
 * virtual clock drives the animations, so a test can step to just before and just after a moment
 * and compare model values, which change at once, with presentation values, which follow the
 * animation. The popover sits in a backdrop and the backdrop in a container; in most modes a touch
 * on the backdrop closes it. The owner records the will and did messages and lets go of the
 * popover in the second, so the order in which references are dropped matters throughout.
 */
#include "kit/popover/CNPopoverView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/VirtualClockTest.h"
#include "kit/popover/CNPopoverViewDelegate.h"
#include "kit/popover/ViewTouch.h"
#include "content/ScreenGeometry.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/quartz/CAShapeLayer.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIViewController.h"

namespace {

// The owner of a popover: records the messages with the clock's time and
// releases the popover in did-dismiss, as the main screen does.
class Owner : public NSObject, public CNPopoverViewDelegate {
public:
    void willDismissPopoverView(CNPopoverView* popover) override
    {
        // Also notes whether the popover is still in the view tree: will has to come while it is
        // shown, did after it has been taken out.
        calls.push_back({ "will", NSRunLoop::mainRunLoop().now(), popover->superview() != nullptr });
        // Asks for a second dismissal from inside the first one's message, to see that it is
        // refused.
        if (dismissAgainInWill)
            popover->dismissAnimated(false);
    }
    void didDismissPopoverView(CNPopoverView* popover) override
    {
        // Recorded before the reset, which may drop the last reference; after it the popover must
        // not be read.
        calls.push_back({ "did", NSRunLoop::mainRunLoop().now(), popover->superview() != nullptr });
        popoverView.reset();
    }

    struct Call {
        std::string name;
        double time;
        bool inTree;
    };
    std::vector<Call> calls;
    std::shared_ptr<CNPopoverView> popoverView;
    bool dismissAgainInWill { false };
};

class CNPopoverViewPresentation : public VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        // A shared value that one test sets to 568, so it is put back before each test.
        screenGeometry.viewHeight = 480;
        container_ = alloc<UIView>();
        container_->initWithFrame(CGRectMake(0, 0, 320, 480));
        target_ = alloc<UIView>();
        // The bottom right corner: a 240 x 110 bubble then gets the frame (40, 298, 256, 142) with
        // its pointer at the bottom.
        target_->initWithFrame(CGRectMake(280, 440, 40, 40));
        container_->addSubview(target_);
        owner_ = alloc_init<Owner>();
    }

    enum class Content { view, controller };

    // noPointer and the tag choose the kind of presentation: a bubble with a pointer by default, a
    // box with noPointer, and a sheet at the bottom if the tag is kBottomSheetTag as well. The
    // owner and the caller each get a strong reference, so a test about release has to drop the
    // local one too.
    std::shared_ptr<CNPopoverView> makePopover(CGSize contentSize, long tag = 0, bool noPointer = false, Content kind = Content::view)
    {
        auto content = alloc<UIView>();
        content->initWithFrame(CGRectZero);
        std::shared_ptr<CNPopoverView> popover;
        if (kind == Content::controller) {
            auto controller = alloc_init<UIViewController>();
            controller->setView(content);
            popover = alloc_init<CNPopoverView>(&CNPopoverView::initWithContentViewController, controller);
        } else {
            popover = alloc_init<CNPopoverView>(&CNPopoverView::initWithContentView, content);
        }
        popover->setContentSize(contentSize);
        popover->setTag(tag);
        popover->setNoPointer(noPointer);
        popover->setDelegate(owner_);
        owner_->popoverView = popover;
        return popover;
    }

    // What the popover shows: the plain content view or the controller's view.
    static UIViewRef shownContent(const CNPopoverView& popover)
    {
        return popover.contentViewController() ? popover.contentViewController()->view() : popover.contentView();
    }

    UIViewRef container_;
    UIViewRef target_;
    std::shared_ptr<Owner> owner_;
};

}

// The frame takes its final value at once, while what is on screen starts at 298 + 10 = 308 and
// transparent and has caught up after 0.2 s.
TEST_F(CNPopoverViewPresentation, SlideAndFadeStartsTransparentTenPointsLow)
{
    auto popover = makePopover({ 240, 110 });
    popover->presentPointingAtView(target_, container_, true);
    EXPECT_EQ(popover->frame(), CGRectMake(40, 298, 256, 142)) << "model values at once";
    EXPECT_NEAR(popover->presentationAlpha(), 0, 1e-6);
    EXPECT_NEAR(popover->presentationFrame().origin.y, 308, 1e-6);
    EXPECT_EQ(popover->superview(), popover->backgroundView().get());
    EXPECT_EQ(popover->backgroundView()->superview(), container_.get());
    // Last among the subviews, so the backdrop is drawn above its siblings and is the first to be
    // offered touches.
    EXPECT_EQ(container_->subviews().back(), popover->backgroundView());
    advance(0.2);
    EXPECT_NEAR(popover->presentationAlpha(), 1, 1e-6);
    EXPECT_NEAR(popover->presentationFrame().origin.y, 298, 1e-6);
    ASSERT_TRUE(popover->shapeLayer()->path());
    // Compares the two layers with each other, so a change that gives a new outline to one of them
    // alone fails here.
    EXPECT_EQ(popover->shapeLayer()->path(), popover->addshape()->path());
}

TEST_F(CNPopoverViewPresentation, NotAnimatedShowsAtOnce)
{
    auto popover = makePopover({ 240, 110 });
    popover->presentPointingAtView(target_, container_, false);
    EXPECT_NEAR(popover->presentationAlpha(), 1, 1e-6);
    EXPECT_EQ(popover->presentationFrame(), CGRectMake(40, 298, 256, 142));
    // The bubble's outline is set, not animated, so a touch outside closes it at once.
    popover->backgroundView()->touchesBegan(UITouchSet(), nullptr);
    // The message has arrived within the touch call itself, without a step of the clock.
    ASSERT_EQ(owner_->calls.size(), 1u);
    EXPECT_EQ(owner_->calls[0].name, "will");
}

// Animation 1 is the pop, which works on the transform. The second animation leaves 1.05 in the
// model transform, so identity at the end shows that the popover restores its true size itself,
// even when its own animation was cut short.
TEST_F(CNPopoverViewPresentation, PopEndsAtTrueSizeEvenWhenInterrupted)
{
    auto popover = makePopover({ 240, 110 });
    popover->setAnimation(1);
    popover->presentPointingAtView(target_, container_, true);
    // Another transform animation cuts the pop short.
    advance(0.05);
    UIView::animateWithDuration(0.05, [popover] { popover->setTransform(CGAffineTransformMakeScale(1.05, 1.05)); });
    advance(0.5);
    EXPECT_TRUE(CGAffineTransformIsIdentity(popover->transform()));
}

TEST_F(CNPopoverViewPresentation, DismissalIsOneShotWithWillThenDid)
{
    struct Case {
        const char* name;
        bool animated;
        double gap;
    };
    for (const Case c : { Case { "not animated", false, 0 }, Case { "animated", true, 0.35 } }) {
        owner_->calls.clear();
        auto popover = makePopover({ 240, 110 });
        popover->presentPointingAtView(target_, container_, false);
        std::weak_ptr<CNPopoverView> watch = popover;
        // Held separately so that its superview can be read once the popover is gone. As the
        // backdrop is still alive then, an expired watch also shows that it has let go of the
        // popover.
        auto backdrop = popover->backgroundView();
        popover->dismissAnimated(c.animated);
        // Unanimated, did arrives inside the first call and the owner has already let go, so the
        // local reference is what keeps this second call on a live object. The reset below must
        // therefore stay after both calls.
        popover->dismissAnimated(c.animated);
        popover.reset();
        advance(1);
        ASSERT_EQ(owner_->calls.size(), 2u) << c.name;
        EXPECT_EQ(owner_->calls[0].name, "will");
        EXPECT_TRUE(owner_->calls[0].inTree);
        EXPECT_EQ(owner_->calls[1].name, "did");
        EXPECT_FALSE(owner_->calls[1].inTree) << c.name << ": out of the tree when did-dismiss arrives";
        EXPECT_NEAR(owner_->calls[1].time - owner_->calls[0].time, c.gap, 1e-5) << c.name;
        EXPECT_EQ(backdrop->superview(), nullptr);
        EXPECT_TRUE(watch.expired()) << c.name << ": the owner's release frees it";
    }
}

// The nested request asks for no animation, the outer one for animation. Two messages 0.35 s apart
// show that the nested one neither sent a second will nor cut the closing short.
TEST_F(CNPopoverViewPresentation, DismissFromWillDismissDoesNothing)
{
    owner_->dismissAgainInWill = true;
    auto popover = makePopover({ 240, 110 });
    popover->presentPointingAtView(target_, container_, false);
    popover.reset();
    owner_->popoverView->dismissAnimated(true);
    advance(1);
    ASSERT_EQ(owner_->calls.size(), 2u);
    EXPECT_NEAR(owner_->calls[1].time - owner_->calls[0].time, 0.35, 1e-5);
}

// The sheet is its content plus 16 x 26, so 316 x 106, centred at x = (320 - 316) / 2 = 2 and
// resting 5 points above the bottom: 480 - 106 - 5 = 369. It rises from y = 480, just below the
// screen, and goes back there. The rise ends between 0.39 s and 0.41 s, and until then the
// backdrop takes no touches.
TEST_F(CNPopoverViewPresentation, BottomSheetRisesAndSlidesBackOnATouchOutside)
{
    auto popover = makePopover({ 300, 80 }, CNPopoverView::kBottomSheetTag, true);
    popover->presentPointingAtView(target_, container_, true);
    EXPECT_EQ(popover->frame(), CGRectMake(2, 369, 316, 106));
    EXPECT_NEAR(popover->presentationFrame().origin.y, 480, 1e-6);
    EXPECT_EQ(popover->viewWithTag(CNPopoverView::kActivityIndicatorTag), nullptr);
    EXPECT_FALSE(popover->backgroundView()->isUserInteractionEnabled());
    advance(0.39);
    EXPECT_FALSE(popover->backgroundView()->isUserInteractionEnabled());
    advance(0.02);
    EXPECT_TRUE(popover->backgroundView()->isUserInteractionEnabled()) << "takes touches once arrived";
    double touched = now();
    popover->backgroundView()->touchesBegan(UITouchSet(), nullptr);
    // Off as soon as closing starts, so a further touch cannot reach the backdrop of a sheet that
    // is already leaving.
    EXPECT_FALSE(popover->backgroundView()->isUserInteractionEnabled());
    EXPECT_EQ(popover->frame().origin.y, 480);
    popover.reset();
    advance(1);
    ASSERT_EQ(owner_->calls.size(), 2u);
    EXPECT_NEAR(owner_->calls[1].time - touched, 0.35, 1e-5);
}

// The slide takes about 0.5 s with the content hidden behind the spinner, and a short fade
// follows; the checks at 0.49, 0.51, 0.55 and 0.61 s bracket both. The vertical place follows the
// screen height and not the container, which stays 480 high in each round: (480 - 476) / 2 = 2 and
// (568 - 476) / 2 = 46.
TEST_F(CNPopoverViewPresentation, CentredBoxHidesItsContentBehindASpinnerWhileSliding)
{
    struct Case {
        const char* name;
        Content kind;
        int height;
    };
    // The navigation panel is a controller's view; other panels are plain views.
    for (const Case& c : { Case { "view", Content::view, 480 }, Case { "view", Content::view, 568 },
             Case { "controller", Content::controller, 480 }, Case { "controller", Content::controller, 568 } }) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.height));
        screenGeometry.viewHeight = static_cast<int16_t>(c.height);
        // The rounds share one owner, so old messages have to go before this round's two are
        // counted.
        owner_->calls.clear();
        auto popover = makePopover({ 300, 450 }, 123, true, c.kind);
        UIViewRef content = shownContent(*popover);
        popover->presentPointingAtView(target_, container_, true);
        EXPECT_EQ(popover->frame(), CGRectMake(2, c.height == 480 ? 2 : 46, 316, 476));
        EXPECT_NE(popover->viewWithTag(CNPopoverView::kActivityIndicatorTag), nullptr);
        EXPECT_TRUE(content->isHidden());
        advance(0.49);
        EXPECT_TRUE(content->isHidden()) << "hidden for the whole slide";
        // Alpha is 0 beneath the hidden flag, so the content does not flash up at full strength
        // when the flag is lifted and the fade begins.
        EXPECT_EQ(content->alpha(), 0);
        advance(0.02);
        EXPECT_FALSE(content->isHidden());
        advance(0.04);
        EXPECT_GT(content->presentationAlpha(), 0.2) << "fading in";
        EXPECT_LT(content->presentationAlpha(), 0.8) << "fading in";
        advance(0.06);
        EXPECT_EQ(content->alpha(), 1);
        EXPECT_NEAR(content->presentationAlpha(), 1, 1e-6);
        EXPECT_EQ(popover->viewWithTag(CNPopoverView::kActivityIndicatorTag), nullptr);
        EXPECT_TRUE(popover->backgroundView()->isUserInteractionEnabled());
        double start = now();
        popover->dismissAnimated(false); // the box ignores the flag
        popover.reset();
        advance(1);
        ASSERT_EQ(owner_->calls.size(), 2u);
        // The box has its own closing time, 0.55 s, where a bubble takes 0.35 s animated and none
        // at all with false.
        EXPECT_NEAR(owner_->calls[1].time - start, 0.55, 1e-5);
    }
}

// The new content size is stored at once, while the outline needs time to follow. A touch in that
// time has to be ignored without switching the backdrop off, or no later touch could close the
// popover. After 0.7 s the resize is over and the same touch closes it.
TEST_F(CNPopoverViewPresentation, TouchDuringResizeIsIgnoredAndTheBackdropStaysReady)
{
    auto popover = makePopover({ 240, 110 });
    popover->presentPointingAtView(target_, container_, false);
    popover->startAnimationToSize(CGSizeMake(200, 60));
    EXPECT_EQ(popover->contentSize(), CGSizeMake(200, 60));
    popover->startAnimationToSize(CGSizeMake(100, 30));
    EXPECT_EQ(popover->contentSize(), CGSizeMake(200, 60)) << "a resize while one runs changes nothing";
    popover->backgroundView()->touchesBegan(UITouchSet(), nullptr);
    EXPECT_TRUE(owner_->calls.empty());
    EXPECT_TRUE(popover->backgroundView()->isUserInteractionEnabled());
    advance(0.7);
    popover->backgroundView()->touchesBegan(UITouchSet(), nullptr);
    ASSERT_FALSE(owner_->calls.empty());
    EXPECT_EQ(owner_->calls[0].name, "will");
}

// The value 4 gives 1024 x 768 and 1 gives 768 x 1024, whatever the size of the container.
// Straight after the post the backdrop still has its old frame, so code that reads it in the same
// turn sees the size from before the change.
TEST_F(CNPopoverViewPresentation, OrientationChangeResizesTheBackdropLater)
{
    auto popover = makePopover({ 240, 110 });
    popover->presentPointingAtView(target_, container_, false);
    auto& center = NSNotificationCenter::defaultCenter();
    center.postNotificationName(UIApplicationWillChangeStatusBarOrientationNotification, nullptr,
        Dictionary { { UIApplicationStatusBarOrientationUserInfoKey, 4 } });
    EXPECT_EQ(popover->backgroundView()->frame(), CGRectMake(0, 0, 320, 480));
    advance(0.1);
    EXPECT_EQ(popover->backgroundView()->frame(), CGRectMake(0, 0, 1024, 768));
    EXPECT_EQ(popover->orientation(), 4);
    center.postNotificationName(UIApplicationWillChangeStatusBarOrientationNotification, nullptr,
        Dictionary { { UIApplicationStatusBarOrientationUserInfoKey, 1 } });
    advance(0.1);
    EXPECT_EQ(popover->backgroundView()->frame(), CGRectMake(0, 0, 768, 1024));
    // Takes the popover off screen and makes the owner release it before the fixture is torn down.
    popover->dismissAnimated(false);
}

TEST_F(CNPopoverViewPresentation, PointlessPresentationRisesAfterADelayAndOnlyItsOwnerClosesIt)
{
    auto popover = makePopover({ 300, 80 }, 7, true);
    popover->setContainerView(container_);
    popover->presentPointlessinView(nullptr);
    UIViewRef content = popover->contentView();
    EXPECT_EQ(popover->backgroundView()->superview(), container_.get());
    EXPECT_EQ(popover->frame(), CGRectMake(2, 187, 316, 106));
    EXPECT_TRUE(content->isHidden());
    advance(0.19);
    EXPECT_NEAR(popover->presentationFrame().origin.y, 480, 1e-6) << "waits 0.2 s";
    advance(0.28);
    EXPECT_NEAR(popover->presentationFrame().origin.y, 187, 1e-6);
    advance(0.2);
    EXPECT_FALSE(content->isHidden());
    EXPECT_EQ(content->alpha(), 1);
    EXPECT_EQ(popover->viewWithTag(CNPopoverView::kActivityIndicatorTag), nullptr);
    EXPECT_FALSE(popover->backgroundView()->isUserInteractionEnabled());
    popover.reset();
    owner_->popoverView->dismissAnimated(true);
    advance(1);
    EXPECT_EQ(owner_->calls.size(), 2u);
}

// A plain content view is hidden during this rise, but a controller's view stays visible at full
// alpha, though the spinner comes and goes all the same. The centred box differs: while it slides,
// it hides a controller's view too.
TEST_F(CNPopoverViewPresentation, PointlessPresentationLeavesAControllersViewShowing)
{
    auto popover = makePopover({ 300, 80 }, 7, true, Content::controller);
    popover->setContainerView(container_);
    popover->presentPointlessinView(nullptr);
    UIViewRef content = shownContent(*popover);
    EXPECT_NE(popover->viewWithTag(CNPopoverView::kActivityIndicatorTag), nullptr);
    EXPECT_FALSE(content->isHidden());
    EXPECT_EQ(content->alpha(), 1);
    advance(0.7);
    EXPECT_FALSE(content->isHidden());
    EXPECT_EQ(content->alpha(), 1);
    EXPECT_EQ(popover->viewWithTag(CNPopoverView::kActivityIndicatorTag), nullptr);
    popover->dismissAnimated(true);
    // Lets the closing animation run to its end while the local reference is still held.
    advance(1);
}

// Ownership runs one way, from container to backdrop to popover. Once the two outside references
// are dropped, freeing the container has to free the whole chain; a strong reference back up would
// keep one of the watched objects alive.
TEST_F(CNPopoverViewPresentation, APopoverNeverDismissedGoesWithItsContainer)
{
    struct Case {
        const char* name;
        bool noPointer;
    } cases[] = { { "pointer", false }, { "box", true } };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto container = alloc<UIView>();
        container->initWithFrame(CGRectMake(0, 0, 320, 480));
        auto popover = makePopover({ 240, 110 }, 0, c.noPointer);
        popover->presentPointingAtView(target_, container, true);
        // Lets the presentation finish first, so that a reference held by a running animation
        // cannot blur the result.
        advance(1);
        std::weak_ptr<CNPopoverView> watchedPopover = popover;
        std::weak_ptr<ViewTouch> watchedBackdrop = popover->backgroundView();
        std::weak_ptr<UIView> watchedContainer = container;
        popover.reset();
        owner_->popoverView.reset();
        // Shown, it lives in the container's tree.
        EXPECT_FALSE(watchedPopover.expired());
        container.reset();
        EXPECT_TRUE(watchedContainer.expired());
        EXPECT_TRUE(watchedBackdrop.expired());
        EXPECT_TRUE(watchedPopover.expired());
    }
}

// The reverse of the test above: the popover is kept while its container goes, so container and
// superview must read as null. Both messages are there without a step of the clock, since an
// unanimated dismissal finishes within the call, even for a popover that is no longer in a tree.
TEST_F(CNPopoverViewPresentation, AKeptPopoverOutlivesItsGoneContainerAndStillDismissesOnce)
{
    auto container = alloc<UIView>();
    container->initWithFrame(CGRectMake(0, 0, 320, 480));
    auto popover = makePopover({ 240, 110 });
    popover->presentPointingAtView(target_, container, false);
    container.reset();
    EXPECT_FALSE(popover->containerView());
    EXPECT_FALSE(popover->superview());
    popover->dismissAnimated(false);
    ASSERT_EQ(owner_->calls.size(), 2u);
    EXPECT_EQ(owner_->calls[0].name, "will");
    EXPECT_EQ(owner_->calls[1].name, "did");
}
