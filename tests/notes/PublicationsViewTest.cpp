#include "notes/NotesPanelFixture.h"

#include "notes/DataManager.h"
#include "notes/EditForm.h"
#include "notes/FullMessageView.h"
#include "notes/HintView.h"
#include "notes/PinClient.h"
#include "notes/PostForm.h"
#include "notes/PublicationsView.h"
#include "notes/RegView.h"
#include "notes/StarsView.h"
#include "notes/SystemUser.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/Reachability.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIImage.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIWindow.h"
#include "support/TestPaths.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <optional>

class PublicationsViewTest : public NotesPanelTest { };

TEST(StarsViewCells, PartialAndWholeStarsFollowTheValue)
{
    struct Case {
        const char* name;
        int vote;
        bool whole;
        std::vector<int> cells;
    };
    for (auto& c : std::vector<Case> {
             { "45 in partial mode", 45, false, { 0, 0, 4, 5, 5 } },
             { "60 in whole mode", 60, true, { 0, 0, 0, 5, 5 } },
             { "50 in whole mode snaps to three", 50, true, { 0, 0, 0, 5, 5 } },
             { "above 100", 130, false, { 0, 0, 0, 0, 0 } },
             { "negative", -20, false, { 5, 5, 5, 5, 5 } },
         }) {
        auto stars = alloc_init<StarsView>(static_cast<void (StarsView::*)(CGRect)>(&StarsView::initWithFrame), CGRectMake(0, 0, 90, 25));
        stars->setWholeStar(c.whole);
        stars->setVote(c.vote);
        EXPECT_EQ(stars->cellsToDraw(), c.cells) << c.name;
    }
    auto disabled = alloc_init<StarsView>(static_cast<void (StarsView::*)(CGRect)>(&StarsView::initWithFrame), CGRectMake(0, 0, 90, 25));
    disabled->setEnabled(false);
    EXPECT_EQ(disabled->cellsToDraw(), std::vector<int>(5, 6));
}

// The panel reads a pin's notes from the cache, refreshes the first time,
// pages through TOP, NEW and MINE, and says when a page is empty.
TEST_F(PublicationsViewTest, ShowsThePinsNotesPerPageAfterTheFirstRefresh)
{
    std::string nick = unique("pv");
    long long author = registerUser(nick + "@example.org", nick, "pw");
    std::string title = "Aorta " + unique("(panel)");
    std::string table = DataManager::tableNameForPin(title);
    for (auto text : { "The aorta leaves the left ventricle.", "Its wall is thick and elastic.", "Rated note" })
        ASSERT_EQ(send("postMessage", { author, table, std::string(text) }).error, 0);

    auto panel = makePanel();
    panel->show(title, false);
    EXPECT_FALSE(panel->vwTableSplash()->isHidden()) << "the first visit refreshes";
    waitForRefresh();
    EXPECT_EQ(panel->numberOfRowsInSection(panel->tblPosts().get(), 0), 3);
    EXPECT_TRUE(panel->lblNoRecords()->isHidden());

    panel->pgcTopNew()->setCurrentPage(2);
    panel->onPageControlClick();
    waitForRefresh();
    EXPECT_EQ(panel->currentList().size(), 0u) << "nobody is signed in";
    EXPECT_FALSE(panel->lblNoRecords()->isHidden());
    EXPECT_EQ(panel->lblNoRecords()->text(), "Still have no records for this pin");

    panel->pgcTopNew()->setCurrentPage(1);
    panel->onPageControlClick();
    EXPECT_EQ(panel->currentList().size(), 3u);
    EXPECT_EQ(panel->currentList()[0]->message(), "Rated note");
    host_->runLoop();
    host_->writePNG(buildDirectory() + "/notes-panel-new.png");
}

// Signed in, the bar holds Refresh, the page labels, the nickname, "..." and
// Post side by side on the program's 300-point panel: a name too long for
// the room the labels leave is cut, never drawn over MINE.
TEST_F(PublicationsViewTest, SignedInTheNameStandsLeftOfTheDotsButton)
{
    auto& user = SystemUser::instance();
    user.setUserID("12");
    auto panel = makePanel(300);
    for (const char* nickname : { "Ann", "newcomer", "A rather long nickname" }) {
        user.setDisplayName(nickname);
        panel->updateUIState();
        EXPECT_EQ(panel->btnLogin()->frame().size.width, 40);
        EXPECT_EQ(CGRectGetMaxX(panel->btnLogin()->frame()), panel->btnPost()->frame().origin.x);
        EXPECT_EQ(panel->btnLogin()->titleForState(UIControlStateNormal), "...");
        CGRect name = panel->lblUserName()->frame();
        EXPECT_EQ(panel->lblUserName()->text(), nickname);
        EXPECT_EQ(CGRectGetMaxX(name), panel->btnLogin()->frame().origin.x - 2) << nickname;
        EXPECT_GT(name.size.width, 0) << nickname;
        CGRect labels = panel->pageLabelsExtent();
        CGFloat left = CGRectGetMaxX(panel->btnRefresh()->frame());
        EXPECT_GE(labels.origin.x, left) << nickname << ": TOP clear of Refresh";
        EXPECT_LE(CGRectGetMaxX(labels), name.origin.x) << nickname << ": MINE clear of the name";
        EXPECT_NEAR(CGRectGetMidX(labels), (left + 2 + name.origin.x) / 2, 0.01) << nickname << ": the labels centred in the gap";
    }
    writeScreen("notes-bar-signed-in.png");
    user.setUserID("-1");
    panel->updateUIState();
    EXPECT_EQ(panel->btnLogin()->titleForState(UIControlStateNormal), "Login");
    EXPECT_EQ(panel->lblUserName()->text(), "");
}

// Opening a pin while the bubble fades changes nothing.
TEST_F(PublicationsViewTest, ShowingWhileTheBubbleFadesDoesNothing)
{
    auto panel = makePanel();
    owner_->bubble->setAlpha(0.5);
    panel->show(unique("Pin "), false);
    EXPECT_TRUE(panel->vwTableSplash()->isHidden());
    EXPECT_TRUE(panel->dataManager()->tableName().empty());
}

// Stopped on the way in or on the way out, the line stays fully visible
// (a pulse heading for 0 left it invisible for good), and the texts still change.
TEST_F(PublicationsViewTest, TheHintLineStopsPulsingVisibleOnceTheTitleBubbleCloses)
{
    // Seconds after the panel is made: in the first pulse (alpha heading for
    // 1) and in the second (heading for 0).
    for (double closedAfter : { 1.0, 4.5 }) {
        SCOPED_TRACE(closedAfter);
        auto panel = makePanel();
        auto& line = *panel->vwHint();
        EXPECT_TRUE(line.pulsing());
        host_->advance(closedAfter);
        NSNotificationCenter::defaultCenter().postNotificationName("nHideBubbleView");
        EXPECT_FALSE(line.pulsing());
        host_->advance(5);
        EXPECT_EQ(line.alpha(), 1);
        EXPECT_FALSE(line.layer()->hasAnimations());
        EXPECT_EQ(line.layer()->presentationLayer()->opacity(), 1);
        line.setHint("Log in to Post");
        EXPECT_EQ(line.hint(), "Log in to Post");
        panel->removeFromSuperview();
    }
}

// The network changes while a refresh's TOP request is with the server (its
// NEW and MINE requests are answered at once) and the user refreshes again
// before that TOP answer is in: the second refresh runs and ends, and the
// splash goes, so Refresh, Post and Login work again.
TEST_F(PublicationsViewTest, ANetworkChangeDuringARefreshLeavesNoSplashBehind)
{
    auto panel = makePanel();
    auto client = panel->dataManager()->client();
    {
        ServerAdmin locker;
        locker.exec("LOCK TABLES messages WRITE");
        panel->show(unique("Pin "), false);
        // TOP is with the server, NEW and MINE wait behind it.
        runUntil([&] { return client->queuedCount() == 2; });
        Reachability::setStatusForTesting(NotReachable);
        runUntil([&] { return client->queuedCount() == 0 && panel->vwTableSplash()->alpha() == 0; });
        host_->advance(0.5);
        EXPECT_TRUE(panel->vwTableSplash()->isHidden());
        Reachability::setStatusForTesting(ReachableViaWiFi);
        runUntil([&] { return client->isAllowInternet(); });
        tapView(*panel->btnRefresh());
        EXPECT_FALSE(panel->vwTableSplash()->isHidden()) << "the second refresh is under way";
        locker.exec("UNLOCK TABLES");
    }
    waitForRefresh();
    EXPECT_TRUE(panel->vwTableSplash()->isHidden());
    tapView(*panel->btnLogin());
    EXPECT_EQ(panel->vwRegistration()->alpha(), 1) << "Login works again";
}

// Every sub-screen's "   Back" button draws its arrow on the picture, which
// the button stretches to its own size, and the title after three blanks:
// the arrow ends left of the title's "B".
TEST_F(PublicationsViewTest, TheBackButtonsArrowLiesLeftOfItsTitle)
{
    makePanel(300);
    const std::pair<const char*, UIButton*> backs[] = {
        { "post", panel_->vwPost()->btnBack().get() },
        { "edit", panel_->vwEdit()->btnBack().get() },
        { "registration", panel_->vwRegistration()->btnBack().get() },
        { "full note", panel_->fullMessageView()->btnReturn().get() },
    };
    for (auto& [screen, button] : backs) {
        SCOPED_TRACE(screen);
        ASSERT_TRUE(button);
        auto picture = button->backgroundImageForState(UIControlStateNormal);
        ASSERT_TRUE(picture);
        const CGImage& pixels = *picture->CGImage();
        // The arrow is the picture's white ink.
        std::optional<size_t> arrowRight;
        for (size_t y = 0; y < pixels.height(); ++y)
            for (size_t x = 0; x < pixels.width(); ++x)
                if (auto p = pixels.pixelAt(x, y); p.alpha > 200 && p.red > 200 && p.green > 200 && p.blue > 200)
                    arrowRight = std::max(arrowRight.value_or(0), x + 1);
        ASSERT_TRUE(arrowRight);
        CGFloat arrowEnd = *arrowRight * button->bounds().size.width / pixels.width();

        button->layoutSubviews();
        auto& label = button->titleLabel();
        std::string title = label->text();
        ASSERT_EQ(title, "   Back");
        CGFloat textWidth = sizeWithFont(title, label->font()).width;
        CGFloat textStart = label->frame().origin.x + (label->frame().size.width - textWidth) / 2;
        CGFloat letterB = textStart + textWidth - sizeWithFont("Back", label->font()).width;
        EXPECT_LT(arrowEnd, letterB - 1) << "the arrow lies over the title";
    }
}
