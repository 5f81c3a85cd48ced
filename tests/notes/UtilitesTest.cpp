// The notes screens' two alerts: a message that a worker thread may show, and
// a question whose buttons answer with their index under the box's tag.

#include "support/TemporaryAppHome.h"
#include "support/Eventually.h"
#include "notes/Utilites.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIAlertViewDelegate.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class RecordingAnswer : public UIAlertViewDelegate {
public:
    void clickedButtonAtIndex(UIAlertView* alert, long buttonIndex) override
    {
        tag = alert->tag();
        index = buttonIndex;
    }
    long tag { -1 };
    long index { -1 };
};

class UtilitesTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        UIAlertView::discardVisibleAlerts();
        host_.reset();
        home_.reset();
    }
    // The window point at the centre of the alert's button with that title.
    CGPoint buttonCentre(const UIAlertView& alert, const std::string& title)
    {
        for (auto& box : alert.subviews())
            for (auto& child : box->subviews())
                if (auto button = std::dynamic_pointer_cast<UIButton>(child); button && button->currentTitle() == title)
                    return box->convertPointToView(button->center(), &host_->window());
        ADD_FAILURE() << "no button " << title;
        return CGPointZero;
    }

    std::unique_ptr<TemporaryAppHome> home_ = std::make_unique<TemporaryAppHome>();
    std::unique_ptr<HeadlessHost> host_ = std::make_unique<HeadlessHost>();
};

// The worker's call returns once the alert is on screen, while the main
// thread runs its loop; nobody has answered it yet.
TEST_F(UtilitesTest, AMessageFromAWorkerThreadIsOnScreenWhenTheCallReturns)
{
    std::atomic<bool> returned { false };
    std::atomic<bool> visibleAtReturn { false };
    std::thread worker([&] {
        auto alert = Utilites::showMessage("Connect to database failed\nPlease check WI-FI");
        visibleAtReturn = alert && alert->isVisible();
        returned = true;
    });
    eventuallyOnTheMainLoop([&] { return returned.load(); });
    worker.join();
    ASSERT_TRUE(returned);
    EXPECT_TRUE(visibleAtReturn);
    auto alerts = UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "Attention");
    EXPECT_EQ(alerts[0]->message(), "Connect to database failed\nPlease check WI-FI");
    ASSERT_EQ(alerts[0]->numberOfButtons(), 1);
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "OK");
    EXPECT_EQ(alerts[0]->delegate(), nullptr);
}

// A finger on the left-hand button answers 0, on the right-hand one 1; the
// delegate tells the boxes apart by the tag.
TEST_F(UtilitesTest, TheLeftButtonAnswersZeroAndTheRightOneUnderTheBoxesTag)
{
    struct Case {
        const char* name;
        const char* title;
        long index;
    };
    for (const auto& c : { Case { "left", "Cancel", 0 }, Case { "right", "Yes", 1 } }) {
        SCOPED_TRACE(c.name);
        auto answer = std::make_shared<RecordingAnswer>();
        auto alert = Utilites::messageBox("Do you want to clear message?", "Cancel", "Yes", answer, 77);
        host_->advance(0.5);
        EXPECT_EQ(alert->title(), "Attention");
        const CGPoint left = buttonCentre(*alert, "Cancel");
        const CGPoint right = buttonCentre(*alert, "Yes");
        EXPECT_LT(left.x, right.x) << "the first button stands on the left";
        host_->tap(c.index == 0 ? left : right);
        host_->advance(0.5);
        EXPECT_EQ(answer->index, c.index);
        EXPECT_EQ(answer->tag, 77);
        EXPECT_TRUE(UIAlertView::visibleAlerts().empty());
    }
}

} // namespace
