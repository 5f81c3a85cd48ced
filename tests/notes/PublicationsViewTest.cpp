#include "notes/NotesPanelFixture.h"

#include "notes/DataManager.h"
#include "notes/HintView.h"
#include "notes/PublicationsView.h"
#include "notes/StarsView.h"
#include "notes/SystemUser.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIWindow.h"
#include "support/TestPaths.h"

#include <gmock/gmock.h>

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

TEST_F(PublicationsViewTest, TheHintLineStopsPulsingOnceTheTitleBubbleCloses)
{
    auto panel = makePanel();
    EXPECT_TRUE(panel->vwHint()->pulsing());
    NSNotificationCenter::defaultCenter().postNotificationName("nHideBubbleView");
    EXPECT_FALSE(panel->vwHint()->pulsing());
    panel->vwHint()->setHint("Log in to Post");
    EXPECT_EQ(panel->vwHint()->hint(), "Log in to Post");
}
