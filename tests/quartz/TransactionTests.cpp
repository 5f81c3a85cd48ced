/*
 * Checks when a property change starts an animation by itself, who supplies it and when a
 * transaction's completion runs. A change sets the layer's own value at once, while the
 * presentation layer shows the way there. The fixture commits its tree first, because layers new
 * in the current transaction do not animate. Tests then move the virtual clock or drain the run
 * loop, so timing and callbacks come in a fixed order.
 */
#include "platform/quartz/CABasicAnimation.h"
#include "platform/quartz/CALayer.h"
#include "platform/quartz/CALayerDelegate.h"
#include "platform/quartz/CAShapeLayer.h"
#include "platform/quartz/CATransaction.h"

#include "support/VirtualClockTest.h"

#include <gtest/gtest.h>

namespace {

// A view-like delegate: animates only the keys it is told to, from the
// present value (a basic animation with neither end).
class ViewLikeDelegate : public NSObject, public CALayerDelegate {
public:
    std::shared_ptr<CAAnimation> actionForLayer(CALayer&, const std::string& key) override
    {
        // The key is noted before the decision, so a test can tell a refused change from one that
        // was never asked about.
        asked.push_back(key);
        if (!animating)
            return nullptr;
        auto animation = CABasicAnimation::animationWithKeyPath(key);
        animation->setDuration(1);
        return animation;
    }
    bool animating { false };
    std::vector<std::string> asked;
};

// A layer that has been on screen since an earlier transaction.
class Transactions : public VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        root->addSublayer(layer);
        // Without this commit the layer would still be new, and the changes in the tests below
        // would not animate.
        CATransaction::flush();
    }
    std::shared_ptr<CALayer> root = CALayer::layer();
    std::shared_ptr<CALayer> layer = CALayer::layer();
};

}

TEST_F(Transactions, StandaloneLayerAnimatesImplicitly)
{
    layer->setOpacity(0.2f);
    EXPECT_FLOAT_EQ(layer->opacity(), 0.2f);
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string> { "opacity" });
    // No time has passed, so the screen still shows the old value of 1 although the layer already
    // holds 0.2.
    EXPECT_FLOAT_EQ(layer->presentationLayer()->opacity(), 1);
    advance(0.125);
    EXPECT_GT(layer->presentationLayer()->opacity(), 0.2f);
    EXPECT_LT(layer->presentationLayer()->opacity(), 1);
    advance(0.125);
    // The implicit animation lasts 0.25 seconds, the sum of the two steps, and is removed once it
    // ends.
    EXPECT_FLOAT_EQ(layer->presentationLayer()->opacity(), 0.2f);
    EXPECT_TRUE(layer->animationKeys().empty());
}

TEST_F(Transactions, NoImplicitAnimation)
{
    struct Case {
        const char* name;
        std::function<void(CALayer&)> change;
    };
    Case cases[] = {
        { "actions disabled", [](CALayer& l) {
             CATransaction::begin();
             CATransaction::setDisableActions(true);
             l.setOpacity(0.5f);
             CATransaction::commit();
         } },
        { "unchanged value", [](CALayer& l) { l.setOpacity(l.opacity()); } },
        { "not an animatable property", [](CALayer& l) { l.setMasksToBounds(true); } },
    };
    // The cases share one layer, so an animation started by an earlier case would fail the later
    // ones as well.
    for (const auto& c : cases) {
        c.change(*layer);
        EXPECT_TRUE(layer->animationKeys().empty()) << c.name;
    }
    // A layer new in this transaction has nothing on screen to animate from.
    auto fresh = CAShapeLayer::layer();
    root->addSublayer(fresh);
    fresh->setPath(CGPathCreateWithRect({ 0, 0, 5, 5 }, nullptr));
    fresh->setOpacity(0.5f);
    EXPECT_TRUE(fresh->animationKeys().empty());
    // Nor does one outside any tree.
    auto loose = CALayer::layer();
    // This commits fresh too, which is what lets its last change animate. A commit does not help
    // the loose layer, since it still has no superlayer.
    CATransaction::flush();
    loose->setOpacity(0.5f);
    EXPECT_TRUE(loose->animationKeys().empty());
    // Once committed, the same change animates.
    fresh->setOpacity(1);
    EXPECT_EQ(fresh->animationKeys(), std::vector<std::string> { "opacity" });
}

TEST_F(Transactions, TheImplicitTransactionCommitsOnTheRunLoop)
{
    auto fresh = CALayer::layer();
    root->addSublayer(fresh);
    fresh->setOpacity(0.5f);
    EXPECT_TRUE(fresh->animationKeys().empty());
    // No transaction was begun by hand, so the changes above belong to the implicit one, which
    // commits as the loop runs.
    loop().runUntilIdle();
    fresh->setOpacity(1);
    EXPECT_FALSE(fresh->animationKeys().empty());
}

TEST_F(Transactions, DurationAndTimingComeFromTheTransaction)
{
    CATransaction::begin();
    CATransaction::setAnimationDuration(2);
    CATransaction::setAnimationTimingFunction(CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionLinear));
    layer->setPosition({ 100, 0 });
    CATransaction::commit();
    advance(0.5);
    // A quarter of the 2 seconds has passed, and linear timing turns that into 25 of 100.
    EXPECT_NEAR(layer->presentationLayer()->position().x, 25, 1e-5);
}

TEST_F(Transactions, DelegateDecidesForViewLayers)
{
    auto delegate = alloc_init<ViewLikeDelegate>();
    layer->setDelegate(delegate);
    layer->setOpacity(0.5f);
    EXPECT_TRUE(layer->animationKeys().empty());
    EXPECT_EQ(delegate->asked, std::vector<std::string> { "opacity" });

    delegate->animating = true;
    layer->setFrame({ 10, 20, 30, 40 });
    // Setting the frame writes the position and then the bounds, and each asks the delegate for
    // its own animation.
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string> { "position", "bounds" }));
    advance(0.5);
    // Half way from the old frame (zero at the origin) to the new one.
    auto shown = layer->presentationLayer();
    // The new position is the centre of the frame, 10 + 15 = 25, so half way from 0 is 12.5.
    EXPECT_NEAR(shown->position().x, 12.5, 1e-5);
    EXPECT_NEAR(shown->bounds().size.height, 20, 1e-5);
}

TEST_F(Transactions, CompletionWaitsForTheTransactionsAnimations)
{
    int completions = 0;
    CATransaction::begin();
    CATransaction::setCompletionBlock([&] { ++completions; });
    auto spin = CABasicAnimation::animationWithKeyPath("transform.rotation");
    spin->setToValue(1.0);
    spin->setDuration(0.5);
    layer->addAnimation(spin, "spin");
    // The block belongs to the outer transaction, but it also waits for animations added in this
    // inner one.
    CATransaction::begin();
    auto slow = CABasicAnimation::animationWithKeyPath("opacity");
    slow->setToValue(0.0);
    slow->setDuration(1);
    layer->addAnimation(slow, "fade");
    CATransaction::commit();
    CATransaction::commit();
    advance(0.5);
    // The spin has ended, but the inner fade runs for another half second and holds the completion
    // back.
    EXPECT_EQ(completions, 0);
    advance(0.5);
    EXPECT_EQ(completions, 1);

    // Removal counts as an end; no animation at all completes after the commit.
    CATransaction::begin();
    CATransaction::setCompletionBlock([&] { ++completions; });
    layer->addAnimation(slow, "fade");
    CATransaction::commit();
    layer->removeAllAnimations();
    loop().runUntilIdle();
    EXPECT_EQ(completions, 2);
    CATransaction::begin();
    CATransaction::setCompletionBlock([&] { ++completions; });
    CATransaction::commit();
    // The block is not called from inside commit, even with nothing to wait for. It runs on the
    // loop's next turn.
    EXPECT_EQ(completions, 2);
    loop().runUntilIdle();
    EXPECT_EQ(completions, 3);
}
