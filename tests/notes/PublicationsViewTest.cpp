#include "notes/NotesPanelFixture.h"

#include "notes/DataManager.h"
#include "notes/EditForm.h"
#include "notes/FullMessageView.h"
#include "notes/PostForm.h"
#include "notes/RegView.h"
#include "notes/HintView.h"
#include "notes/PublicationsView.h"
#include "notes/StarsView.h"
#include "notes/SystemUser.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIImage.h"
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

TEST_F(PublicationsViewTest, TheHintLineStopsPulsingOnceTheTitleBubbleCloses)
{
    auto panel = makePanel();
    EXPECT_TRUE(panel->vwHint()->pulsing());
    NSNotificationCenter::defaultCenter().postNotificationName("nHideBubbleView");
    EXPECT_FALSE(panel->vwHint()->pulsing());
    panel->vwHint()->setHint("Log in to Post");
    EXPECT_EQ(panel->vwHint()->hint(), "Log in to Post");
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
