/*
 * Checks view animations in a headless host, in the block form and in the older begin/commit form.
 * A change inside an animation sets the view's model value at once, while the presentation value
 * moves there as the host's clock is advanced. Completions and delegate messages come from the run
 * loop, so tests must advance the host or run its loop before they look for them. Tests with two
 * animations check whether one ends, delays or leaves alone the other.
 */
#include "platform/host/HeadlessHost.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives each test its own host and a view with its center at (50, 50). The host is declared before
// the view, so it is destroyed after it.
class UIViewAnimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 100, 100));
        host.window().addSubview(view);
    }

    HeadlessHost host;
    std::shared_ptr<UIView> view;
};

TEST_F(UIViewAnimationTest, BlockChangesModelAtOnceAndPresentationOverTime)
{
    bool done = false, finished = false;
    UIView::animateWithDuration(1.0, 0, UIViewAnimationOptionCurveLinear,
        [&] {
            view->setAlpha(0);
            view->setCenter(CGPointMake(150, 50));
        },
        [&](bool f) {
            done = true;
            finished = f;
        });
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(view->center(), CGPointMake(150, 50));
    EXPECT_TRUE(view->hasRunningAnimations());

    host.advance(0.5);
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 0.01);
    // The center goes from x 50 to x 150, so a linear curve shows it at 100 after half the time.
    EXPECT_NEAR(CGRectGetMidX(view->presentationFrame()), 100, 0.5);
    EXPECT_FALSE(done);

    host.advance(0.6);
    EXPECT_TRUE(done);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(view->hasRunningAnimations());
    EXPECT_NEAR(view->presentationAlpha(), 0, 1e-6);
}

TEST_F(UIViewAnimationTest, LaterAnimationOfSamePropertyInterrupts)
{
    std::vector<std::string> ends;
    UIView::animateWithDuration(1.0, [&] { view->setAlpha(0); }, [&](bool f) { ends.push_back(f ? "first YES" : "first NO"); });
    host.advance(0.3);
    UIView::animateWithDuration(0.5, [&] { view->setAlpha(1); }, [&](bool f) { ends.push_back(f ? "second YES" : "second NO"); });
    host.runLoop();
    // The second animation changes alpha too, so it ends the first at 0.3 s with finished false.
    // The message arrives on the next turn of the loop, before the second animation is over.
    ASSERT_EQ(ends, std::vector<std::string> { "first NO" });
    host.advance(0.6);
    EXPECT_EQ(ends, (std::vector<std::string> { "first NO", "second YES" }));
}

TEST_F(UIViewAnimationTest, AnimationOfAnotherPropertyDoesNotInterrupt)
{
    std::vector<bool> ends;
    UIView::animateWithDuration(1.0, [&] { view->setAlpha(0); }, [&](bool f) { ends.push_back(f); });
    UIView::animateWithDuration(0.2, [&] { view->setCenter(CGPointMake(10, 10)); }, [&](bool f) { ends.push_back(f); });
    host.advance(1.1);
    EXPECT_EQ(ends, (std::vector<bool> { true, true }));
}

TEST_F(UIViewAnimationTest, ZeroLengthAnimationCompletesOnTheNextTurn)
{
    int calls = 0;
    bool finished = false;
    UIView::animateWithDuration(0, [&] { view->setAlpha(0.5); }, [&](bool f) {
        calls++;
        finished = f;
    });
    EXPECT_EQ(view->alpha(), 0.5);
    EXPECT_EQ(calls, 0) << "the completion never runs inside the call";
    host.runLoop();
    // Counted rather than flagged, so a completion that ran twice would fail as well.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(finished);
}

TEST_F(UIViewAnimationTest, EmptyBlockTakesItsTimeLikeATimer)
{
    bool done = false;
    UIView::animateWithDuration(0.1, [] {}, [&](bool) { done = true; });
    // The steps stop just short of 0.1 s, at 0.09, and just past it, at 0.11.
    host.advance(0.09);
    EXPECT_FALSE(done);
    host.advance(0.02);
    EXPECT_TRUE(done);
}

TEST_F(UIViewAnimationTest, DelayHoldsTheOldValueOnScreen)
{
    UIView::animateWithDuration(0.5, 0.5, UIViewAnimationOptionCurveLinear, [&] { view->setAlpha(0); }, nullptr);
    EXPECT_EQ(view->alpha(), 0);
    // At 0.25 s the 0.5 s delay still holds the old alpha of 1, though the model is already 0. At
    // 0.75 s the animation is 0.25 s into its 0.5 s, so half is shown.
    host.advance(0.25);
    EXPECT_NEAR(view->presentationAlpha(), 1, 1e-6);
    host.advance(0.5);
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 0.01);
}

TEST_F(UIViewAnimationTest, RunningAnimationKeepsItsViewAliveUntilTheCompletion)
{
    std::weak_ptr<UIView> weak = view;
    bool aliveInCompletion = false;
    // The blocks reach the view through the fixture's member, so they do not own it. The changes
    // are made during this call, before the member is reset below.
    UIView::animateWithDuration(0.5, [&] { view->setAlpha(0); }, [&](bool) { aliveInCompletion = !weak.expired(); });
    view->removeFromSuperview();
    // With the window's and the fixture's references gone, what keeps the view alive is the
    // running animation.
    view.reset();
    host.advance(0.2);
    EXPECT_FALSE(weak.expired());
    host.advance(0.4);
    EXPECT_TRUE(aliveInCompletion);
    EXPECT_TRUE(weak.expired());
}

TEST_F(UIViewAnimationTest, AnimatedViewTakesNoTouchesUnlessAllowed)
{
    UIView::animateWithDuration(0.5, [&] { view->setAlpha(0.5); });
    // The test looks at 50, 50, the middle of the view; while the animation runs, the hit must
    // fall on something else.
    EXPECT_NE(host.window().hitTest(CGPointMake(50, 50), nullptr), view.get());
    host.advance(0.6);
    EXPECT_EQ(host.window().hitTest(CGPointMake(50, 50), nullptr), view.get());

    UIView::animateWithDuration(0.5, 0, UIViewAnimationOptionAllowUserInteraction, [&] { view->setAlpha(1); }, nullptr);
    EXPECT_EQ(host.window().hitTest(CGPointMake(50, 50), nullptr), view.get());

    // The old begin/commit form leaves touches alone.
    UIView::beginAnimations("old");
    view->setAlpha(0.5);
    UIView::commitAnimations();
    EXPECT_EQ(host.window().hitTest(CGPointMake(50, 50), nullptr), view.get());
    host.advance(0.6);
}

TEST_F(UIViewAnimationTest, ChangesWithAnimationsSwitchedOffApplyAtOnce)
{
    UIView::beginAnimations("block");
    UIView::setAnimationDuration(0.5);
    // Switched off around the transform alone. The block stays open, so the alpha set after
    // switching on again is animated, and "opacity" is the one key on the layer.
    UIView::setAnimationsEnabled(false);
    view->setTransform(CGAffineTransformMakeScale(2, 2));
    UIView::setAnimationsEnabled(true);
    view->setAlpha(0);
    UIView::commitAnimations();
    auto keys = view->layer()->animationKeys();
    EXPECT_EQ(keys, std::vector<std::string> { "opacity" });
    EXPECT_EQ(view->transform(), CGAffineTransformMakeScale(2, 2));
}

// Records the old-style delegate messages in order.
class Recorder : public NSObject {
public:
    void willStart(const std::string& id, void*) { log.push_back("start " + id); }
    void didStop(const std::string& id, bool finished, void*) { log.push_back("stop " + id + (finished ? " YES" : " NO")); }
    void plainStop() { log.push_back("plain stop"); }
    std::vector<std::string> log;
};

TEST_F(UIViewAnimationTest, NestedBeginCommitBlocksKeepTheirOwnTimingAndEnds)
{
    auto recorder = alloc_init<Recorder>();
    auto other = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 200, 50, 50));
    host.window().addSubview(other);

    UIView::beginAnimations("outer");
    UIView::setAnimationDuration(0.6);
    UIView::setAnimationDelegate(recorder);
    UIView::setAnimationWillStartSelector(&Recorder::willStart);
    UIView::setAnimationDidStopSelector(&Recorder::didStop);
    view->setCenter(CGPointMake(200, 200));

    // Opened before the outer block is committed. A commit closes the innermost open block, so the
    // settings made here do not touch the outer 0.6 s, and the last of the commits below belongs
    // to "outer".
    UIView::beginAnimations("inner");
    UIView::setAnimationDuration(0.15);
    UIView::setAnimationDelegate(recorder);
    UIView::setAnimationDidStopSelector(&Recorder::didStop);
    other->setAlpha(0);
    UIView::commitAnimations();

    UIView::beginAnimations("late");
    UIView::setAnimationDuration(0.3);
    UIView::setAnimationDelay(0.2);
    UIView::setAnimationDelegate(recorder);
    UIView::setAnimationDidStopSelector(&Recorder::plainStop);
    other->setCenter(CGPointMake(25, 400));
    UIView::commitAnimations();
    UIView::commitAnimations();

    host.advance(0.1);
    // Two thirds into the inner block's 0.15 s (under the outer 0.6 s it would still be near 1).
    EXPECT_LT(other->presentationAlpha(), 0.4);
    host.advance(1.0);
    // The ends come by time, not by nesting: inner at 0.15 s, late at 0.2 + 0.3 = 0.5 s, outer at
    // 0.6 s. Only the outer block set a start selector, so there is one start entry.
    EXPECT_EQ(recorder->log, (std::vector<std::string> { "start outer", "stop inner YES", "plain stop", "stop outer YES" }));
}

TEST_F(UIViewAnimationTest, DidStopIsSkippedWhenTheDelegateHasGone)
{
    auto recorder = alloc_init<Recorder>();
    std::weak_ptr<Recorder> weak = recorder;
    UIView::beginAnimations("gone");
    UIView::setAnimationDelegate(recorder);
    UIView::setAnimationDidStopSelector(&Recorder::plainStop);
    view->setAlpha(0.2);
    UIView::commitAnimations();
    // Drops the test's own reference while the animation is pending, so its stop message comes due
    // with no delegate to receive it.
    recorder.reset();
    host.advance(0.5);
    EXPECT_TRUE(weak.expired());
}

TEST_F(UIViewAnimationTest, EachSetterRunsOnlyItsOwnOverride)
{
    struct Hooked : UIView {
        std::vector<std::string> calls;
        void setFrame(CGRect f) override
        {
            calls.push_back("frame");
            UIView::setFrame(f);
        }
        void setCenter(CGPoint c) override
        {
            calls.push_back("center");
            UIView::setCenter(c);
        }
    };
    auto hooked = alloc_init<Hooked>(&UIView::initWithFrame, CGRectMake(0, 0, 10, 10));
    host.window().addSubview(hooked);
    // Making the view and adding it may already have called the setters, so the log starts empty
    // here.
    hooked->calls.clear();
    UIView::animateWithDuration(0.3, [&] {
        hooked->setFrame(CGRectMake(50, 50, 10, 10));
        hooked->setCenter(CGPointMake(0, 0));
    });
    // A setFrame that went through the virtual setCenter, or the reverse, would add a further
    // entry.
    EXPECT_EQ(hooked->calls, (std::vector<std::string> { "frame", "center" }));
    host.advance(0.4);
}

TEST_F(UIViewAnimationTest, ViewMadeInsideABlockStartsWhereItIsMade)
{
    std::shared_ptr<UIView> made;
    UIView::animateWithDuration(0.5, [&] {
        made = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(40, 40, 20, 20));
        host.window().addSubview(made);
        made->setAlpha(0);
    });
    // The frame given at creation adds no animation although the block is open; only the alpha
    // change does.
    EXPECT_EQ(made->layer()->animationKeys(), std::vector<std::string> { "opacity" });
    host.advance(0.6);
}

TEST_F(UIViewAnimationTest, BeginFromCurrentStateStartsAtWhatIsShown)
{
    UIView::animateWithDuration(1.0, 0, UIViewAnimationOptionCurveLinear, [&] { view->setAlpha(0); }, nullptr);
    host.advance(0.5);
    UIView::animateWithDuration(1.0, 0, UIViewAnimationOptionCurveLinear | UIViewAnimationOptionBeginFromCurrentState,
        [&] { view->setAlpha(1); }, nullptr);
    host.advance(0.01);
    // The first fade is halfway, so the new one starts at 0.5 and has reached about 0.505 after
    // 0.01 s of its way to 1.
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 0.02);
    UIView::animateWithDuration(1.0, 0, UIViewAnimationOptionCurveLinear, [&] { view->setAlpha(0.2); }, nullptr);
    host.advance(0.01);
    // The model value is 1 by now although about 0.5 is on screen. Starting from 1 towards 0.2
    // gives about 0.992 after 0.01 s.
    EXPECT_NEAR(view->presentationAlpha(), 1, 0.02) << "without the option it starts from the last model value";
    host.advance(1.1);
}

} // namespace
