/*
 * Sends taps and drags to a view that carries a gesture recogniser, and watches both ends: Target
 * keeps the recogniser's state at each action, while Pad counts the touch calls that still reach
 * the view. Comparing the two shows whether a recognised gesture took the touch away from the
 * view. Each test attaches its own recogniser to the fixture's pad, which is already in the host's
 * window. Time is advanced between gestures where they must count as separate.
 */
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UISwipeGestureRecognizer.h"
#include "platform/uikit/UITapGestureRecognizer.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

class Target : public NSObject {
public:
    // Reads the state during the call, because the recogniser is reused for later gestures and its
    // state does not stay the same.
    void fired(UIGestureRecognizer* recognizer) { states.push_back(recognizer->state()); }
    std::vector<UIGestureRecognizerState> states;
};

// A view that counts what reaches it.
struct Pad : UIView {
    int began = 0, ended = 0, cancelled = 0;
    // None of these calls the base class, so the touches stop here and only the counts change.
    void touchesBegan(const UITouchSet&, UIEvent*) override { began++; }
    void touchesEnded(const UITouchSet&, UIEvent*) override { ended++; }
    void touchesCancelled(const UITouchSet&, UIEvent*) override { cancelled++; }
};

class UIGestureRecognizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pad = alloc_init<Pad>(&UIView::initWithFrame, CGRectMake(0, 0, 320, 480));
        host.window().addSubview(pad);
        target = alloc_init<Target>();
    }

    HeadlessHost host;
    std::shared_ptr<Pad> pad;
    std::shared_ptr<Target> target;
};

TEST_F(UIGestureRecognizerTest, DoubleTapRecognisesOnTheSecondTapAndTakesItFromTheView)
{
    auto tap = alloc_init<UITapGestureRecognizer>();
    tap->setNumberOfTapsRequired(2);
    tap->addTarget(target, &Target::fired);
    pad->addGestureRecognizer(tap);
    host.tap(CGPointMake(100, 100));
    EXPECT_TRUE(target->states.empty());
    // A short gap and a shift of two points across and one down still count as one double tap.
    host.advance(0.1);
    host.tap(CGPointMake(102, 101));
    EXPECT_EQ(target->states, std::vector<UIGestureRecognizerState> { UIGestureRecognizerStateRecognized });
    // Both taps reach the view as they begin. The first one ends normally, since nothing is
    // recognised yet; the second completes the gesture and is cancelled instead of ended.
    EXPECT_EQ(pad->began, 2);
    EXPECT_EQ(pad->ended, 1);
    EXPECT_EQ(pad->cancelled, 1) << "the recognised tap's touch is cancelled in the view";
}

TEST_F(UIGestureRecognizerTest, TapFailsWhenTheFingerTravels)
{
    auto tap = alloc_init<UITapGestureRecognizer>();
    tap->addTarget(target, &Target::fired);
    pad->addGestureRecognizer(tap);
    // The finger travels 60 points, too far for a tap, so no action is sent at all, not even one
    // with a failed state.
    host.drag(CGPointMake(100, 100), CGPointMake(160, 100));
    EXPECT_TRUE(target->states.empty());
    host.advance(1);
    host.tap(CGPointMake(100, 100));
    EXPECT_EQ(target->states.size(), 1u) << "it is ready again after the failed sequence";
}

TEST_F(UIGestureRecognizerTest, SwipeUpWithoutCancellingTouches)
{
    auto swipe = alloc_init<UISwipeGestureRecognizer>();
    swipe->setDirection(UISwipeGestureRecognizerDirectionUp);
    // With this off, the view sees the touch through to its normal end even though the swipe is
    // recognised.
    swipe->setCancelsTouchesInView(false);
    swipe->addTarget(target, &Target::fired);
    pad->addGestureRecognizer(swipe);
    // y grows downwards, so going from 400 to 250 is upwards. The 5 points of sideways drift must
    // not spoil the swipe.
    host.drag(CGPointMake(160, 400), CGPointMake(165, 250), 0.2, 6);
    EXPECT_EQ(target->states, std::vector<UIGestureRecognizerState> { UIGestureRecognizerStateRecognized });
    EXPECT_EQ(pad->ended, 1);
    EXPECT_EQ(pad->cancelled, 0);

    // Emptied so that the last check sees only what the downward drag adds.
    target->states.clear();
    host.advance(1);
    host.drag(CGPointMake(160, 250), CGPointMake(160, 400), 0.2, 6);
    EXPECT_TRUE(target->states.empty()) << "a swipe down is not a swipe up";
}

} // namespace
