/*
 * Checks a progress bar, a labelled switch row and a button that carries a value. The progress is
 * shown by an inner view whose width follows it. The test compares the width that was set with the
 * width presented on the virtual clock, which tells an animated change from an immediate one. The
 * other two are checked straight after construction or a setter and need no time to pass.
 */
#include "kit/controls/DCProgressView.h"
#include "kit/controls/LabelSwitcher.h"
#include "kit/controls/UIButtonWithObject.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/VirtualClockTest.h"
#include "platform/graphics/UIColor.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UISwitch.h"

namespace {

class SmallControls : public VirtualClockTest { };

std::shared_ptr<DCProgressView> track(CGRect frame)
{
    return alloc_init<DCProgressView>(&DCProgressView::initWithFrame, frame);
}

}

TEST_F(SmallControls, ProgressBarEmptiesAtOnceAndAnimatesEveryRise)
{
    auto progress = track(CGRectMake(10, 20, 200, 2));
    const UIViewRef& bar = progress->progressBar();
    EXPECT_EQ(bar->frame(), CGRectMake(0, 0, 0, 2));
    CGFloat r, g, b, a;
    progress->backgroundColor()->getRed(&r, &g, &b, &a);
    EXPECT_DOUBLE_EQ(r, 0.8);
    bar->backgroundColor()->getRed(&r, &g, &b, &a);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(r, 0);

    struct Step {
        const char* name;
        float progress;
        CGFloat width;
        bool animated;
    };
    // The steps run in order on one bar, each from the width the last one left. The width is the
    // progress times the 200-point track, so 0.25 gives 50 and 1.5 gives 300. A positive value is
    // animated even when it is lower than before.
    const Step steps[] = {
        { "full", 1, 200, true },
        { "lowered but positive", 0.25f, 50, true },
        { "beyond the track, unclipped", 1.5f, 300, true },
        { "reset to zero", 0, 0, false },
        { "negative empties it, never grows it leftwards", -1, 0, false },
        { "not a number empties it", std::numeric_limits<float>::quiet_NaN(), 0, false },
    };
    for (const Step& s : steps) {
        // Read before the change, because an animated step must still present this width right
        // after the frame has taken the new one.
        CGFloat before = bar->presentationFrame().size.width;
        progress->setProgress(s.progress);
        EXPECT_EQ(bar->frame().size.width, s.width) << s.name;
        if (s.animated)
            EXPECT_NEAR(bar->presentationFrame().size.width, before, 1e-6) << s.name << " starts where it was";
        else
            EXPECT_NEAR(bar->presentationFrame().size.width, s.width, 1e-6) << s.name << " at once";
        // 0.1 s is enough for the animation to end, so the next step starts from a bar at rest.
        advance(0.1);
        EXPECT_NEAR(bar->presentationFrame().size.width, s.width, 1e-6) << s.name;
    }
    EXPECT_FALSE(progress->clipsToBounds());
}

TEST_F(SmallControls, LabelledSwitchLayoutAndState)
{
    auto row = alloc<LabelSwitcher>();
    row->initWithFrame(CGRectMake(0, 0, 200, 22), "Skeleton");
    EXPECT_EQ(row->name(), "Skeleton");
    // A label 32 high in a row 22 high starts at (22 - 32) / 2 = -5, so it sticks out equally
    // above and below.
    EXPECT_EQ(row->label->frame(), CGRectMake(8, -5, 110, 32));
    EXPECT_EQ(row->label->numberOfLines(), 2);
    EXPECT_EQ(row->label->text(), "Skeleton");
    ASSERT_TRUE(row->switcher());
    EXPECT_TRUE(row->switcher()->isOn());
    // Scaled by 0.6 about its centre: the frame before scaling starts at (110, -5).
    CGPoint center = row->switcher()->center();
    CGSize size = row->switcher()->bounds().size;
    // The transform changes the frame but not the centre or bounds, so the origin before scaling
    // is worked out from those two.
    EXPECT_EQ(CGPointMake(center.x - size.width / 2, center.y - size.height / 2), CGPointMake(110, -5));
    CGAffineTransform t = row->switcher()->transform();
    EXPECT_DOUBLE_EQ(t.a, 0.6);
    EXPECT_DOUBLE_EQ(t.d, 0.6);
    ASSERT_EQ(row->subviews().size(), 2u);
    EXPECT_EQ(row->subviews()[1], row->switcher()) << "the switch lies above the label";
}

TEST_F(SmallControls, ButtonCarriesAValue)
{
    // The factory is given the subclass, and the button type must survive that.
    auto button = UIButton::buttonWithType<UIButtonWithObject>(UIButtonTypeCustom);
    EXPECT_TRUE(button->object().isNull());
    button->setObject("heart_sound.wav");
    EXPECT_EQ(button->object(), Value("heart_sound.wav"));
    EXPECT_EQ(button->buttonType(), UIButtonTypeCustom);
}
