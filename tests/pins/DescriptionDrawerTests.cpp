/*
 * Checks a drawer at the bottom of a 320 by 480 container that holds either a list of lines or one
 * long text. The fixture puts the container in the host's window, and its list drawers report to a
 * Recorder that keeps the delegate's calls in order. Presses and swipes start a move, and the
 * virtual clock must be advanced before the end position and the closing calls can be checked.
 */
#include "PinsMediaTest.h"

#include "pins/UIDescriptionView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UIWindow.h"

#include <cmath>

namespace {

// All four calls go into one list, so a comparison catches a wrong order and a repeated call as
// well as a missing one.
struct Recorder : NSObject, UIDescriptionViewDelegate {
    void descriptionViewWillOpen(UIDescriptionView*) override { calls.push_back("willOpen"); }
    void descriptionViewDidOpen(UIDescriptionView*) override { calls.push_back("didOpen"); }
    void descriptionViewWillClose(UIDescriptionView*) override { calls.push_back("willClose"); }
    void descriptionViewDidClose(UIDescriptionView*) override { calls.push_back("didClose"); }
    std::vector<std::string> calls;
};

struct DrawerTest : PinsMediaTest {
    DrawerTest()
    {
        container = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 320, 480));
        // A closed drawer reaches below the container's edge; clipping keeps that part from being
        // drawn.
        container->setClipsToBounds(true);
        host->window().addSubview(container);
    }
    std::shared_ptr<UIDescriptionView> listDrawer(const std::vector<std::string>& lines)
    {
        auto drawer = alloc<UIDescriptionView>();
        drawer->initWithObject(lines);
        drawer->setDelegate(recorder);
        container->addSubview(drawer);
        return drawer;
    }
    std::shared_ptr<UIView> container;
    std::shared_ptr<Recorder> recorder = alloc<Recorder>();
};

}

TEST_F(DrawerTest, ALongEntryWithASemicolonSplitsAndLinesUpAfterItsName)
{
    auto drawer = listDrawer({ "Short line",
        "Quadriceps: straightens the knee and lifts the thigh forward; the vastus parts hold the kneecap in its groove",
        "A long entry without that mark that goes on and on well past the width of the drawer so it must wrap" });
    const auto& labels = drawer->labels();
    // Three entries give four labels, because the second is split after its semicolon. From there
    // on the label's number is one ahead of the entry's: labels[3] is the third entry, which has
    // no semicolon and wraps within one label.
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[1]->text(), "Quadriceps: straightens the knee and lifts the thigh forward; ");
    EXPECT_EQ(labels[2]->text(), "the vastus parts hold the kneecap in its groove");
    EXPECT_EQ(labels[1]->frame().origin.y, UIDescriptionView::frameForLabelAtPosition(1).origin.y);
    EXPECT_EQ(labels[2]->frame().origin.y, UIDescriptionView::frameForLabelAtPosition(2).origin.y);
    EXPECT_GT(labels[2]->frame().origin.x, 20 + 40) << "starts under the first part, after the name";
    EXPECT_EQ(labels[3]->frame().origin.y, UIDescriptionView::frameForLabelAtPosition(3).origin.y);
    EXPECT_EQ(labels[3]->frame().size.height, 30) << "two rows tall, wrapping";
    // The wrapped label counts with its full 30, and 10 more are left beneath it.
    EXPECT_EQ(drawer->height(), labels[3]->frame().origin.y + 30 + 10);
}

TEST_F(DrawerTest, TheTextDrawerIsAThirdOfTheScreenHighAndScrolls)
{
    auto drawer = alloc<UIDescriptionView>();
    drawer->initWithObject(std::string(3000, 'x'));
    // A third of 480, however long the text is.
    EXPECT_EQ(drawer->height(), 160);
    EXPECT_TRUE(drawer->isTextKind());
    EXPECT_EQ(drawer->plainText()->tag(), 836913);
}

TEST_F(DrawerTest, TheTabOpensAndClosesItTellingTheDelegateAndIgnoringTapsWhileItMoves)
{
    auto drawer = listDrawer({ "One", "Two" });
    CGFloat closedY = drawer->frame().origin.y;
    // The same place as 480 + 1 - 20 - 7 at the end of the test: closing returns the drawer
    // exactly to where it began.
    EXPECT_EQ(closedY, 454);
    press(*drawer->infoButton());
    EXPECT_TRUE(drawer->isOpen());
    press(*drawer->infoButton()); // during the move: the drawer takes no touches
    host->advance(0.1);
    // Opening by a call is ignored during the move just as the press is. Otherwise the list of
    // calls would hold a second "willOpen" or a "willClose".
    drawer->openAnimated(true);
    host->advance(0.2);
    EXPECT_EQ(drawer->frame().origin.y, std::floor(480 - drawer->height() + 1));
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "willOpen", "didOpen" }));
    host->advance(0.1);
    EXPECT_TRUE(drawer->isUserInteractionEnabled());
    press(*drawer->infoButton());
    host->advance(0.3);
    EXPECT_FALSE(drawer->isOpen());
    EXPECT_EQ(drawer->frame().origin.y, 480 + 1 - 20 - 7);
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "willOpen", "didOpen", "willClose", "didClose" }));
}

TEST_F(DrawerTest, SwipingUpOpensAndSwipingDownCloses)
{
    auto drawer = listDrawer({ "One", "Two", "Three" });
    // The finger moves in three equal steps of 0.02 s, so -60 goes up 20 at a time. The 0.4 s
    // after the release lets the drawer finish its move before it is checked.
    auto swipe = [&](CGPoint from, CGFloat dy) {
        host->touchDown(from);
        for (int step = 1; step <= 3; ++step) {
            host->advance(0.02);
            host->touchMove(CGPointMake(from.x, from.y + dy * step / 3));
        }
        host->touchUp();
        host->advance(0.4);
    };
    swipe(drawer->convertPointToView(CGPointMake(160, 10), nullptr), -60);
    ASSERT_TRUE(drawer->isOpen());
    // The start is converted afresh because the open drawer lies higher. A point 30 down would be
    // at 484 in a closed drawer, beyond the container's edge.
    swipe(drawer->convertPointToView(CGPointMake(60, 30), nullptr), 45 + 10);
    EXPECT_FALSE(drawer->isOpen());
}
