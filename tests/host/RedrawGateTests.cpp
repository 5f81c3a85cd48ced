// The window draws a frame only when the screen changed or an animation runs.

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/RedrawGate.h"
#include "platform/quartz/CABasicAnimation.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Holds a window with a view, a picture and a label, and a gate that has already counted them as
// drawn. Tests change something, ask needsRedraw, and call gate.drawn() or settle() to accept the
// current state before the next question. The gate does no drawing itself; it has to be told when
// a drawing took place.
class RedrawGateTest : public testing::Test {
protected:
    void SetUp() override
    {
        view = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(10, 10, 100, 100));
        view->setBackgroundColor(UIColor::redColor());
        picture = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRectMake(10, 200, 50, 50));
        label = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(10, 300, 200, 30));
        label->setText("Anterior");
        extra = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 10, 10));
        // A uniform 16 x 16 picture: four bytes a pixel, so 64 a row and 1024 in all.
        image = UIImage::imageWithCGImage(CGImage::createWithARGB32(std::vector<uint8_t>(16 * 16 * 4, 0x80).data(), 16, 16, 16 * 4, true));
        host.window().addSubview(view);
        host.window().addSubview(picture);
        host.window().addSubview(label);
        // Building the views changed the layers, so without this each test would begin with a
        // redraw already due.
        settle();
    }

    // Draws as the window does once the loop has run, then idles a second.
    void settle()
    {
        // The order matters: the loop runs first so that pending work and short animations finish,
        // then the screen is drawn, and only then is the gate told. The idle second comes after
        // drawn(), so a redraw that time alone brings about would show up in the next
        // needsRedraw().
        host.advance(0.5);
        host.render();
        gate.drawn();
        host.advance(1.0);
    }

    bool needsRedraw() { return gate.needsRedraw(*host.window().layer()); }

    // Declared first, so it is destroyed last, after the gate and the views below.
    HeadlessHost host;
    RedrawGate gate;
    std::shared_ptr<UIView> view;
    std::shared_ptr<UIImageView> picture;
    std::shared_ptr<UILabel> label;
    // Made ahead: making a view is itself a change of the layer model.
    std::shared_ptr<UIView> extra;
    UIImageRef image;
};

TEST_F(RedrawGateTest, AnIdleScreenIsNotDrawnAgain)
{
    EXPECT_FALSE(needsRedraw());
    host.advance(5);
    EXPECT_FALSE(needsRedraw());
    // No layer has changed here; invalidate() alone has to bring the redraw about.
    gate.invalidate();
    EXPECT_TRUE(needsRedraw()) << "a window that lost its picture draws it again";
}

TEST_F(RedrawGateTest, EveryKindOfChangeDrawsOneFrame)
{
    // The cases run in order on the same views and build on each other: each "again" case needs
    // the one before it, and the removal needs the addition. The view stays hidden from the
    // "hidden" case on, so the new frame and the subview added and removed also show that a change
    // to the layers counts even where it can't be seen.
    struct Case {
        const char* name;
        std::function<void()> change;
        bool redraws;
    } cases[] = {
        { "the same hidden state again", [&] { view->setHidden(false); }, false },
        { "a colour", [&] { view->setBackgroundColor(UIColor::blueColor()); }, true },
        { "hidden", [&] { view->setHidden(true); }, true },
        { "a frame", [&] { view->setFrame(CGRectMake(20, 20, 100, 100)); }, true },
        { "a picture", [&] { picture->setImage(image); }, true },
        { "the same picture again", [&] { picture->setImage(image); }, false },
        { "a view added", [&] { view->addSubview(extra); }, true },
        { "a view removed", [&] { extra->removeFromSuperview(); }, true },
        { "a text drawn anew", [&] { label->setText("Lateral"); }, true },
        { "the same text again", [&] { label->setText("Lateral"); }, false },
    };
    for (auto& c : cases) {
        c.change();
        // Lets work that a change has left for the loop happen before the gate is asked.
        host.runLoop();
        EXPECT_EQ(needsRedraw(), c.redraws) << c.name;
        settle();
        // One drawing must use up the change, whichever kind it was.
        EXPECT_FALSE(needsRedraw()) << "after " << c.name;
    }
}

TEST_F(RedrawGateTest, AnAnimationDrawsEveryFrameUntilItEnds)
{
    UIView::animateWithDuration(0.3, [&] { view->setAlpha(0.2); });
    host.runLoop();
    // Accepts the change of alpha itself, so the answers in the loop below come from the running
    // animation. Its five steps of 0.05 s reach 0.25 s, still short of the 0.3 s end.
    gate.drawn();
    for (int frame = 1; frame <= 5; ++frame) {
        host.advance(0.05);
        EXPECT_TRUE(needsRedraw()) << "at " << frame * 0.05 << " s";
        gate.drawn();
    }
    // Now at 0.35 s, past the end. The last frame accepted was at 0.25 s and showed a value on the
    // way, so one more is due to show the final one.
    host.advance(0.1);
    EXPECT_TRUE(needsRedraw()) << "the frame after the end";
    gate.drawn();
    host.advance(1);
    EXPECT_FALSE(needsRedraw());

    // An animation kept on its layer after its end shows its last value: nothing moves.
    auto kept = CABasicAnimation::animationWithKeyPath("opacity");
    // With the forwards fill mode and no removal, the animation stays on the layer after its 0.2
    // s. The clock passes that end before drawn() is called, so the held value counts as shown. A
    // gate that looked just for the presence of an animation would go on redrawing here.
    kept->setToValue(0.5);
    kept->setDuration(0.2);
    kept->setFillMode(kCAFillModeForwards);
    kept->setRemovedOnCompletion(false);
    view->layer()->addAnimation(kept, "kept");
    host.advance(0.5);
    gate.drawn();
    host.advance(1);
    EXPECT_FALSE(needsRedraw());
}

TEST_F(RedrawGateTest, AnAnimationNobodySeesDrawsNothing)
{
    auto spinner = alloc_init<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle, UIActivityIndicatorViewStyleWhite);
    view->addSubview(spinner);
    spinner->startAnimating();
    // Settling first absorbs the change made just before the call, such as hiding the view, so
    // that only motion can ask for the three frames that follow. The first frame not needed ends
    // the check with false.
    auto drawsEveryFrame = [&] {
        settle();
        for (int frame = 0; frame < 3; ++frame) {
            host.advance(1.0 / 60);
            if (!needsRedraw())
                return false;
            gate.drawn();
        }
        return true;
    };
    EXPECT_TRUE(drawsEveryFrame()) << "a spinner in sight";

    view->setHidden(true);
    EXPECT_FALSE(drawsEveryFrame()) << "in a hidden view";
    // Shown again before its alpha goes to 0, so that transparency alone is what stops the
    // drawing.
    view->setHidden(false);
    view->setAlpha(0);
    EXPECT_FALSE(drawsEveryFrame()) << "in a transparent view";

    // A transparent model held in sight by a kept animation shows the spinner.
    auto kept = CABasicAnimation::animationWithKeyPath("opacity");
    // The animation runs from 0.5 to 0.5, and settle() takes the clock well past its 0.1 s, so the
    // fill mode is what holds the opacity. The view's own alpha is still 0: the gate has to go by
    // the opacity shown, not by the model's.
    kept->setFromValue(0.5);
    kept->setToValue(0.5);
    kept->setDuration(0.1);
    kept->setFillMode(kCAFillModeForwards);
    kept->setRemovedOnCompletion(false);
    view->layer()->addAnimation(kept, "kept");
    EXPECT_TRUE(drawsEveryFrame()) << "in a view a kept animation holds half transparent";
    spinner->stopAnimating();
}

} // namespace
