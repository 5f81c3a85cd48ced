/*
 * Drives the alert box through its layout, the shrinking of its message text, and the steps from a
 * button press to its removal. The fixture builds each alert with a fresh listener as delegate,
 * finds the buttons by tag and the message area by type. Geometry is checked against a 320 x 480
 * screen and the size of the fixture's button pictures. Presses are sent as control events and the
 * virtual clock then runs the pop-out, which lets the tests check the order: the delegate is told
 * first, the animation starts next, the alert leaves last.
 */
#include "kit/controls/CustomAlert.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "kit/KitFixtureBundle.h"
#include "support/VirtualClockTest.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"

namespace {

// The fixture's "cancel_btn.png" and "other_btn.png" are 127 x 43.
constexpr CGFloat kButtonWidth = 127;
constexpr CGFloat kButtonHeight = 43;

// Records each reported index together with the state of the alert at that moment, because the
// press goes on to start the hide animation and both flags could no longer be told apart
// afterwards.
class Listener : public NSObject, public CustomAlertDelegate {
public:
    void customAlertView(CustomAlert* alert, int64_t index) override
    {
        indexes.push_back(index);
        hidingWhenTold = alert->alertview()->layer()->animationForKey("hide") != nullptr;
        inTreeWhenTold = alert->superview() != nullptr;
    }
    std::vector<int64_t> indexes;
    // Both flags start at the value the press test does not expect, so a callback that never comes
    // cannot pass for a correct one.
    bool hidingWhenTold { true };
    bool inTreeWhenTold { false };
};

class CustomAlertTest : public VirtualClockTest {
protected:
    std::shared_ptr<CustomAlert> make(std::optional<std::string> title, std::optional<std::string> message,
        std::optional<std::string> cancel, std::optional<std::string> other)
    {
        // Each alert gets a new listener with an empty list, which lets a loop compare indexes
        // case by case. The fixture holds the listener, so a test can let the delegate go by
        // resetting listener_.
        listener_ = alloc_init<Listener>();
        auto alert = alloc<CustomAlert>();
        alert->initWithTitle(title, message, listener_, cancel, other);
        return alert;
    }

    UIButton* button(const std::shared_ptr<CustomAlert>& alert, long tag)
    {
        // The cast gives null when no button carries the tag, so callers that are not sure of the
        // button assert on the result.
        return dynamic_cast<UIButton*>(alert->alertview()->viewWithTag(tag));
    }

    UIScrollView* messageScroll(const std::shared_ptr<CustomAlert>& alert)
    {
        // Only direct children of the box are searched and the first scroll view is taken; null
        // means there is none.
        for (const UIViewRef& view : alert->alertview()->subviews()) {
            if (auto* scroll = dynamic_cast<UIScrollView*>(view.get()))
                return scroll;
        }
        return nullptr;
    }

    KitFixtureBundle bundle_;
    std::shared_ptr<Listener> listener_;
};

}

TEST_F(CustomAlertTest, TitleShortMessageAndTwoButtons)
{
    auto alert = make("Choose views to be loaded", "Two lines\nof text", "Cancel", "Apply");
    EXPECT_EQ(alert->frame(), CGRectMake(0, 0, 320, 480));
    UIScrollView* scroll = messageScroll(alert);
    ASSERT_TRUE(scroll);
    ASSERT_EQ(scroll->subviews().size(), 1u);
    // The text height depends on the font, so it is read from the laid-out label and the other
    // rectangles are worked out from it.
    CGFloat labelHeight = scroll->subviews()[0]->frame().size.height;
    EXPECT_GT(labelHeight, 30);
    EXPECT_EQ(scroll->frame(), CGRectMake(10, 40, 295, labelHeight));
    EXPECT_EQ(scroll->contentSize(), scroll->subviews()[0]->frame().size);

    // From top to bottom: 40 down to the message, the message, 15, the button row, 15. A label 38
    // high would give 151, and the box would start at 164, since (480 - 151) / 2 = 164.5 is cut.
    CGFloat boxHeight = 40 + labelHeight + 15 + kButtonHeight + 15;
    EXPECT_EQ(alert->alertview()->frame(), CGRectMake(2, int((480 - boxHeight) / 2), 315, boxHeight));
    UIButton* cancel = button(alert, CustomAlert::kCancelButtonTag);
    UIButton* other = button(alert, CustomAlert::kOtherButtonTag);
    ASSERT_TRUE(cancel && other);
    CGFloat row = 40 + labelHeight + 15;
    EXPECT_EQ(cancel->frame(), CGRectMake(20, row, kButtonWidth, kButtonHeight)); // gap trunc(61 / 3) = 20
    // A gap, the first button and another gap give 20 + 127 + 20 = 167. The point lost in
    // truncation ends up on the right, where 315 - 294 = 21 remain.
    EXPECT_EQ(other->frame(), CGRectMake(167, row, kButtonWidth, kButtonHeight));
    EXPECT_EQ(cancel->titleForState(UIControlStateNormal), "Cancel");
    // The background is the bottom-most element of the box, the buttons the top-most.
    EXPECT_EQ(alert->alertview()->subviews().front()->frame(), alert->alertview()->bounds());
    EXPECT_EQ(alert->alertview()->subviews().back().get(), other);
}

TEST_F(CustomAlertTest, BoxHeightsWithoutParts)
{
    struct Case {
        const char* name;
        std::optional<std::string> title;
        std::optional<std::string> message;
        std::optional<std::string> cancel;
        std::optional<std::string> other;
        // Here and in the next field, -1 means that the case does not check the value.
        CGFloat messageTop;
        CGFloat boxHeight;
    };
    // A title moves the content down by 20, which shows both in the boxes without a message, 70
    // against 50, and in the message top, 40 against 20. One button without a title gives 20 + 15
    // + 43 + 15 = 93.
    const Case cases[] = {
        { "title only", "T", std::nullopt, std::nullopt, std::nullopt, -1, 70 },
        { "nothing", std::nullopt, std::nullopt, std::nullopt, std::nullopt, -1, 50 },
        { "one button, no title", std::nullopt, std::nullopt, "OK", std::nullopt, -1, 20 + 15 + kButtonHeight + 15 },
        { "message without title starts at 20", std::nullopt, "Hello", std::nullopt, std::nullopt, 20, -1 },
    };
    for (const Case& c : cases) {
        auto alert = make(c.title, c.message, c.cancel, c.other);
        if (c.boxHeight >= 0) {
            EXPECT_EQ(alert->alertview()->frame().size.height, c.boxHeight) << c.name;
        }
        if (c.messageTop >= 0) {
            ASSERT_TRUE(messageScroll(alert)) << c.name;
            EXPECT_EQ(messageScroll(alert)->frame().origin.y, c.messageTop) << c.name;
        }
    }
}

TEST_F(CustomAlertTest, LongMessageShrinksToTwelvePointsThenScrolls)
{
    // Forty lines cannot fit even at the smallest font size, so shrinking alone does not solve
    // this case.
    std::string message;
    for (int i = 0; i < 40; ++i)
        message += "A long line of the message that wraps.\n";
    auto alert = make("Title", message, "Cancel", "Apply");
    UIScrollView* scroll = messageScroll(alert);
    ASSERT_TRUE(scroll);
    auto* label = dynamic_cast<UILabel*>(scroll->subviews()[0].get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->font()->pointSize(), 12);
    // The box may use 300 points. Less 40 above the message and 73 for the button row with its two
    // margins, 187 are left for the text.
    const CGFloat limit = 300 - 40 - (30 + kButtonHeight);
    EXPECT_EQ(scroll->frame().size.height, limit);
    // The frame stops at the limit while the content keeps its full height, and that difference is
    // what makes the message scroll.
    EXPECT_GT(scroll->contentSize().height, limit);

    // A message just too tall at 16 points stops shrinking as soon as it fits.
    UIFontRef font16 = UIFont::systemFontOfSize(16);
    std::string medium;
    // Words are added until the text, measured at 16 points and 275 wide, first passes the limit,
    // so it is too tall by very little. The unbounded height keeps the measurement itself from
    // being cut off.
    while (sizeWithFont(medium, font16, CGSizeMake(275, std::numeric_limits<CGFloat>::max()), NSLineBreakByWordWrapping).height <= limit)
        medium += "Words upon words. ";
    auto shrunk = make("Title", medium, "Cancel", "Apply");
    auto* shrunkLabel = dynamic_cast<UILabel*>(messageScroll(shrunk)->subviews()[0].get());
    EXPECT_LT(shrunkLabel->font()->pointSize(), 16);
    // So small an excess is gone after a step or two, hence 14 up to but not including 16.
    EXPECT_GE(shrunkLabel->font()->pointSize(), 14);
    EXPECT_LE(messageScroll(shrunk)->frame().size.height, limit);
    // Equal heights mean that nothing is left to scroll.
    EXPECT_EQ(messageScroll(shrunk)->contentSize().height, messageScroll(shrunk)->frame().size.height);
}

TEST_F(CustomAlertTest, PressReportsItsIndexThenPopsOutAndLeaves)
{
    struct Case {
        const char* name;
        std::optional<std::string> cancel;
        std::optional<std::string> other;
        long tag;
        int64_t index;
        CGFloat x;
    };
    // A lone button is centred: (315 - 127) / 2 = 94. The index belongs to the button's role and
    // not to its place, so a lone other button still reports 1.
    const Case cases[] = {
        { "cancel of two", "Cancel", "Apply", CustomAlert::kCancelButtonTag, 0, 20 },
        { "other of two", "Cancel", "Apply", CustomAlert::kOtherButtonTag, 1, 167 },
        { "lone other keeps its index", std::nullopt, "Apply", CustomAlert::kOtherButtonTag, 1, 94 },
        { "lone cancel", "Cancel", std::nullopt, CustomAlert::kCancelButtonTag, 0, 94 },
    };
    for (const Case& c : cases) {
        auto host = alloc<UIView>();
        host->initWithFrame(CGRectMake(0, 0, 320, 480));
        auto alert = make("Title", "Message", c.cancel, c.other);
        alert->showInView(host);
        EXPECT_EQ(host->subviews().back(), alert) << c.name;
        EXPECT_TRUE(alert->alertview()->layer()->animationForKey("show")) << c.name;
        UIButton* pressed = button(alert, c.tag);
        ASSERT_TRUE(pressed) << c.name;
        EXPECT_EQ(pressed->frame().origin.x, c.x) << c.name;
        pressed->sendActionsForControlEvents(UIControlEventTouchUpInside);
        ASSERT_EQ(listener_->indexes, std::vector<int64_t> { c.index }) << c.name;
        EXPECT_FALSE(listener_->hidingWhenTold) << c.name << ": told before the pop-out";
        EXPECT_TRUE(listener_->inTreeWhenTold) << c.name;
        EXPECT_TRUE(alert->alertview()->layer()->animationForKey("hide")) << c.name;
        // With the test's own reference gone, the weak pointer tells whether something else still
        // holds the alert. It has to live while it is shown and be freed once it has left the
        // host.
        std::weak_ptr<CustomAlert> watch = alert;
        alert.reset();
        advance(0.1);
        EXPECT_FALSE(watch.expired()) << c.name << ": still shown";
        // Brings the clock to 0.11 s, which pins the removal between 0.1 and 0.11 s after the
        // press.
        advance(0.01);
        EXPECT_TRUE(host->subviews().empty()) << c.name << ": gone 0.105 s after the press";
        EXPECT_TRUE(watch.expired()) << c.name;
    }
}

TEST_F(CustomAlertTest, ShowInNothingDoesNothingAndAGoneDelegateIsSkipped)
{
    auto alert = make(std::nullopt, "Message", "Cancel", std::nullopt);
    // A null host leaves the alert unattached and unanimated, and the same alert can still be
    // shown in a real view afterwards.
    alert->showInView(nullptr);
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_FALSE(alert->alertview()->layer()->animationForKey("show"));

    auto host = alloc<UIView>();
    host->initWithFrame(CGRectMake(0, 0, 320, 480));
    alert->showInView(host);
    // The delegate goes while the alert is on screen; the press must still close it.
    listener_.reset();
    button(alert, CustomAlert::kCancelButtonTag)->sendActionsForControlEvents(UIControlEventTouchUpInside);
    advance(0.2);
    EXPECT_TRUE(host->subviews().empty());
}

TEST_F(CustomAlertTest, TwoQuickPressesAreReportedOnce)
{
    struct Case {
        const char* name;
        long first;
        long second;
        int64_t index;
    } cases[] = {
        { "the same button twice", CustomAlert::kCancelButtonTag, CustomAlert::kCancelButtonTag, 0 },
        { "one button, then the other", CustomAlert::kOtherButtonTag, CustomAlert::kCancelButtonTag, 1 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = alloc<UIView>();
        host->initWithFrame(CGRectMake(0, 0, 320, 480));
        auto alert = make("Title", "Message", "Cancel", "Apply");
        alert->showInView(host);
        button(alert, c.first)->sendActionsForControlEvents(UIControlEventTouchUpInside);
        // 0.05 s falls inside the pop-out, so the alert is still in the tree when the second press
        // arrives.
        advance(0.05);
        button(alert, c.second)->sendActionsForControlEvents(UIControlEventTouchUpInside);
        // Pressing other and then cancel reports 1 alone and not 1 followed by 0.
        EXPECT_EQ(listener_->indexes, std::vector<int64_t> { c.index });
        // The second press must not hold up the removal that the first one started.
        advance(0.2);
        EXPECT_TRUE(host->subviews().empty());
    }
}
