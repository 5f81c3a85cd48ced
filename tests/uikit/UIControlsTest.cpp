/*
 * Checks the state, sizes and displayed content of small controls and views: progress bar, button,
 * label, switch, spinner and image view. Most tests set a property and read the result straight
 * back from the view, with no window involved. Only the switch test adds its view to a host's
 * window, since it needs a real tap and time to pass. Button frames are the exception to reading
 * straight back, as they are valid only after layoutIfNeeded.
 */
#include "platform/graphics/UIGraphics.h"
#include "platform/host/HeadlessHost.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIProgressView.h"
#include "platform/uikit/UISwitch.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(UIProgressViewTest, ProgressIsKeptWithinZeroAndOne)
{
    auto bar = alloc_init<UIProgressView>(&UIProgressView::initWithFrame, CGRectMake(0, 0, 100, 9));
    // The bar keeps its own height of 2 and ignores the 9 it was given.
    EXPECT_EQ(bar->frame().size.height, 2);
    // NaN needs its own case because every ordered comparison with it is false, so a simple clamp
    // can let it through. Here it has to become 0.
    for (auto [given, kept] : std::vector<std::pair<float, float>> { { 0.4f, 0.4f }, { 1.7f, 1.0f }, { -3.0f, 0.0f },
             { std::numeric_limits<float>::quiet_NaN(), 0.0f }, { 1.0f, 1.0f } }) {
        bar->setProgress(given);
        EXPECT_EQ(bar->progress(), kept) << given;
    }
}

// Lookup falls back to the normal state separately for title and colour: selected has no title and
// gives "Go", and disabled has no colour and gives red.
TEST(UIButtonTest, StatesWithoutTheirOwnValuesShowTheNormalOnes)
{
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setTitle("Go", UIControlStateNormal);
    button->setTitle("Going", UIControlStateHighlighted);
    button->setTitleColor(UIColor::redColor(), UIControlStateNormal);
    EXPECT_EQ(button->titleForState(UIControlStateSelected), "Go");
    EXPECT_EQ(button->titleForState(UIControlStateHighlighted), "Going");
    EXPECT_TRUE(button->titleColorForState(UIControlStateDisabled)->isEqual(*UIColor::redColor()));
    button->setHighlighted(true);
    // The label is read directly after the change, so setHighlighted itself has to refresh it.
    EXPECT_EQ(button->titleLabel()->text(), "Going");
    button->setHighlighted(false);
    EXPECT_EQ(button->titleLabel()->text(), "Go");
}

// The factory has to construct the subclass itself. Making a plain UIButton and casting it would
// leave payload without its initial value.
TEST(UIButtonTest, SubclassComesFromTheFactory)
{
    struct ObjectButton : UIButton {
        int payload = 42;
    };
    auto button = UIButton::buttonWithType<ObjectButton>(UIButtonTypeCustom);
    EXPECT_EQ(button->payload, 42);
    EXPECT_EQ(button->buttonType(), UIButtonTypeCustom);
}

TEST(UIButtonTest, ImageEdgeInsetsMoveTheImage)
{
    HeadlessHost host;
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(0, 0, 100, 40));
    // An empty drawing is enough, as only the size matters. At scale 1 the image measures 20 by 20
    // points.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(20, 20), false, 1);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    button->setImage(image, UIControlStateNormal);
    button->layoutIfNeeded();
    // Centred in 100 by 40: (100 - 20) / 2 = 40 and (40 - 20) / 2 = 10.
    EXPECT_EQ(button->imageView()->frame(), CGRectMake(40, 10, 20, 20));
    // A left inset of 10 moves the image by the full 10, from 40 to 50. Centring it in the
    // narrowed area would give 10 + (90 - 20) / 2 = 45 instead.
    button->setImageEdgeInsets(UIEdgeInsetsMake(0, 10, 0, 0));
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame(), CGRectMake(50, 10, 20, 20));
    button->sizeToFit();
    // The fitted size is that of the image alone; the image inset adds nothing to it.
    EXPECT_EQ(button->frame().size, CGSizeMake(20, 20));
}

TEST(UILabelTest, SizeToFitAndShrinkingToTheWidth)
{
    auto label = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(0, 0, 10, 10));
    EXPECT_FALSE(label->isUserInteractionEnabled());
    label->setFont(UIFont::systemFontOfSize(17));
    label->setText("Neighbouring parts");
    label->sizeToFit();
    // This is the width the text needs at 17 points, and the narrower frames below are fractions
    // of it, so the test does not depend on exact font metrics.
    CGSize fitted = label->frame().size;
    EXPECT_GT(fitted.width, 100);
    EXPECT_LT(fitted.height, 30);

    // Half the width would call for about 8.5 points, which is below the minimum, so the size
    // stops at 12.
    label->setFrame(CGRectMake(0, 0, fitted.width / 2, fitted.height));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(12);
    EXPECT_EQ(label->fontForDrawing()->pointSize(), 12) << "the text cannot fit, so the minimum size";
    // At 85 percent the text needs roughly 17 x 0.85 = 14.45 points. Only the limits are checked,
    // since text width need not scale exactly with font size.
    label->setFrame(CGRectMake(0, 0, fitted.width * 0.85, fitted.height));
    CGFloat size = label->fontForDrawing()->pointSize();
    EXPECT_LT(size, 17);
    EXPECT_GT(size, 12);
}

TEST(UISwitchTest, TapTogglesAndReportsWhileCodeDoesNotReport)
{
    HeadlessHost host;
    auto toggle = alloc_init<UISwitch>(&UISwitch::initWithFrame, CGRectMake(100, 100, 0, 0));
    host.window().addSubview(toggle);
    // The size comes from the switch, not from the empty frame; only the origin is kept. It
    // therefore covers x 100 to 151 and y 100 to 131, and the tap lands near its centre.
    EXPECT_EQ(toggle->frame().size, CGSizeMake(51, 31));
    struct Listener : NSObject {
        int changes = 0;
        void changed() { changes++; }
    };
    auto listener = alloc_init<Listener>();
    toggle->addTarget(listener, &Listener::changed, UIControlEventValueChanged);
    host.tap(CGPointMake(125, 115));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(listener->changes, 1);
    // Set from code with animation. The half second that follows gives a late event the chance to
    // show up before the count is checked again.
    toggle->setOn(false, true);
    host.advance(0.5);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(listener->changes, 1);
}

TEST(UIActivityIndicatorViewTest, HiddenWhileStoppedAndSpinningWhileStarted)
{
    auto spinner = alloc<UIActivityIndicatorView>();
    spinner->initWithActivityIndicatorStyle(UIActivityIndicatorViewStyleWhiteLarge);
    EXPECT_EQ(spinner->frame().size, CGSizeMake(37, 37));
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    // Checked apart from isAnimating, which could be a mere flag: an animation must really be
    // running, and be gone after the stop.
    EXPECT_TRUE(spinner->hasRunningAnimations());
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_FALSE(spinner->hasRunningAnimations());
}

// Both images are blank and equal in size, so the layer's contents can be told apart only by which
// CGImage they are.
TEST(UIImageViewTest, HighlightedImageStandsInWhileHighlighted)
{
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(30, 20), false, 1);
    auto plain = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(30, 20), false, 1);
    auto lit = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    auto view = alloc<UIImageView>();
    view->initWithImage(plain, lit);
    EXPECT_EQ(view->frame().size, CGSizeMake(30, 20));
    EXPECT_EQ(view->layer()->contents(), plain->CGImage());
    view->setHighlighted(true);
    EXPECT_EQ(view->layer()->contents(), lit->CGImage());
}

} // namespace
