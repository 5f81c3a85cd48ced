// The breadcrumb bar on the main screen of the reduced demo bundle, on the
// virtual clock: it follows every part change (enter, back, navigation by
// name) and a tap on a crumb leads back to that crumb's part.

#include "MainScreenSession.h"
#include "PartPictures.h"
#include "SamePicture.h"
#include "ToolMenuDriver.h"

#include "app/CNNavigationBar.h"
#include "app/LoadingProcess.h"
#include "app/MainViewController_Pad.h"
#include "content/MainManager.h"
#include "content/XMLNode.h"
#include "engine/CUIImageView.h"
#include "engine/MainTransitionView.h"
#include "kit/utils/Utils.h"
#include "platform/graphics/UIFont.h"
#include "platform/host/HeadlessHost.h"

#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"
#include "pins/AVPlayerPlaybackViewController.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

[[maybe_unused]] const int dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0);

std::vector<std::string> crumbTitles(const CNNavigationBar& bar)
{
    std::vector<std::string> titles;
    for (auto& crumb : bar.items()) {
        if (!crumb->isFirst())
            titles.push_back(crumb->title());
    }
    return titles;
}

std::vector<std::string> crumbParts(const CNNavigationBar& bar)
{
    std::vector<std::string> headers;
    for (auto& crumb : bar.items()) {
        auto part = crumb->object();
        if (!crumb->isFirst())
            headers.push_back(part ? part->header().value_or("?") : "(none)");
    }
    return headers;
}

class BreadcrumbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.started());
        main = session.controller();
        bar = main->cNavigationBar();
    }

    bool settled()
    {
        return session.runUntil([&] { return session.idle() && !main->needPart() && !bar->isBusy(); }, 30);
    }

    void goTo(const std::string& header)
    {
        main->mainView()->goToPart(header);
        ASSERT_TRUE(session.runUntil([&] { return currentHeader() == header; }, 30)) << "stopped at " << currentHeader();
        ASSERT_TRUE(settled());
        session.host().advance(1);
    }

    void expectBarOnPath(const std::string& step)
    {
        EXPECT_EQ(crumbTitles(*bar), currentPath()) << step;
        EXPECT_EQ(crumbParts(*bar), currentPath()) << step;
    }

    MainScreenSession session { "main" };
    std::shared_ptr<MainViewController_Pad> main;
    std::shared_ptr<CNNavigationBar> bar;
};

}

TEST_F(BreadcrumbTest, TheBarFollowsEnterBackAndNavigationByName)
{
    ASSERT_EQ(bar->items().size(), 1u);
    EXPECT_TRUE(bar->items().front()->isFirst());
    EXPECT_FALSE(bar->items().front()->isEnabled()) << "the only crumb cannot be tapped";

    goTo("Trunk");
    expectBarOnPath("entered Trunk");
    EXPECT_TRUE(bar->items().front()->isEnabled());
    goTo("Chest");
    expectBarOnPath("entered Chest");
    EXPECT_EQ(bar->lastItem()->subtitle(), "Anterior") << "the last crumb names the view";
    EXPECT_EQ(bar->items()[1]->shownText(), "Trunk") << "only the last crumb shows the view";

    main->mainView()->backToPreviousPart();
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() != "Chest"; }, 10));
    ASSERT_TRUE(settled());
    session.host().advance(1);
    expectBarOnPath("back from Chest");

    // Across the tree by name: the bar trims to the home crumb on the way up.
    goTo("Patella");
    expectBarOnPath("navigated to Patella");

    main->mainView()->backToPreviousPart();
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() != "Patella"; }, 10));
    ASSERT_TRUE(settled());
    session.host().advance(1);
    expectBarOnPath("back from Patella");
}

TEST_F(BreadcrumbTest, ATapOnACrumbEndsOnThatPartsPicture)
{
    goTo("Patella");
    auto items = bar->items();
    ASSERT_EQ(crumbTitles(*bar), (std::vector<std::string> { "Pelvis & Legs", "Upper Leg", "Knee", "Patella" }));

    // The row is wider than the bar: the crumb before the last shows "...".
    auto knee = items[3];
    EXPECT_FALSE(knee->hiddenEtc());
    EXPECT_TRUE(session.host().writePNG(session.outputFile("breadcrumb-patella.png")));
    // Tapping the last crumb does nothing.
    auto last = bar->lastItem();
    session.host().tap(session.windowPoint(*last, { last->frame().size.width / 2, 18 }));
    session.host().advance(1);
    EXPECT_EQ(currentHeader(), "Patella");

    // A tap on the "..." scrolls the row back to its start instead of navigating.
    session.host().tap(session.windowPoint(*knee, { knee->frame().size.width - 20, 18 }));
    session.host().advance(0.6);
    EXPECT_EQ(currentHeader(), "Patella");
    EXPECT_EQ(bar->container()->contentOffset().x, 0);
    EXPECT_EQ(bar->frame().size.width, bar->maxSize());

    auto upperLeg = items[2];
    session.host().tap(session.windowPoint(*upperLeg, { upperLeg->frame().size.width / 2, 18 }));
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Upper Leg"; }, 20)) << "stopped at " << currentHeader();
    ASSERT_TRUE(settled());
    session.host().advance(1);
    expectBarOnPath("after the crumb tap");
    EXPECT_FALSE(main->mainView()->clickOnNavItem()) << "the bar reported the end of its trim";
    EXPECT_TRUE(samePicture(main->layers()->back()->image(), anteriorPictureOf("Upper Leg")));

    // The home crumb leads to the top part and trims the bar to itself.
    auto home = bar->items().front();
    session.host().tap(session.windowPoint(*home, { 15, 18 }));
    ASSERT_TRUE(session.runUntil([&] { return currentPath().empty(); }, 20)) << "stopped at " << currentHeader();
    ASSERT_TRUE(settled());
    session.host().advance(1);
    EXPECT_EQ(bar->items().size(), 1u);
    EXPECT_TRUE(samePicture(main->layers()->back()->image(), anteriorPictureOf("Body")));
}

TEST_F(BreadcrumbTest, ACrumbTappedWhileAMoviePlaysStopsTheMovieAndTheNextTapLeads)
{
    // "Movie 9" plays on Trunk's picture.
    ASSERT_TRUE(ToolMenuDriver(session).chooseMovie("Movie 9"));
    auto playing = [&] { return main->moviePlayer() && main->moviePlayer()->isPlaying(); };
    ASSERT_TRUE(session.runUntil(playing, 20));
    ASSERT_EQ(currentHeader(), "Trunk");
    session.host().advance(1);

    auto home = bar->items().front();
    session.host().tap(session.windowPoint(*home, { 15, 18 }));
    ASSERT_TRUE(session.runUntil([&] { return !playing(); }, 5)) << "the crumb stops the movie";
    session.host().advance(2);
    EXPECT_EQ(currentHeader(), "Trunk") << "and goes nowhere itself";

    ASSERT_TRUE(session.runUntil([&] { return !main->moviePlayer() && session.idle(); }, 10));
    session.host().advance(1);
    home = bar->items().front();
    session.host().tap(session.windowPoint(*home, { 15, 18 }));
    ASSERT_TRUE(session.runUntil([&] { return currentPath().empty(); }, 20)) << "stopped at " << currentHeader();
}

TEST_F(BreadcrumbTest, ALevelOnePartOffTheBarWithThreeCrumbsTrimsToHomeThenInserts)
{
    goTo("Chest");
    ASSERT_EQ(bar->items().size(), 3u);
    // A part whose level-1 parent is not on the bar: the bar empties to the
    // home crumb and the insertion follows once that trim has ended.
    auto upperLeg = MainManager::center()->getPartWithName("Upper Leg", nullptr);
    ASSERT_TRUE(upperLeg);
    main->insertItemWithName(upperLeg);
    ASSERT_TRUE(session.runUntil([&] { return !bar->isBusy() && bar->items().size() == 3; }, 5));
    EXPECT_EQ(crumbTitles(*bar), (std::vector<std::string> { "Pelvis & Legs", "Upper Leg" }));
}

// The loading display shows at every part change, while the bar holds the
// part's path and the neighbour buttons are up: its title and progress bar
// lie below the bar's row, which may run across the whole screen, and below
// the top neighbour button, on either screen height.
TEST(LoadingDisplay, ItsTitleAndBarLieBelowTheBreadcrumbRowAndTheTopNeighbour)
{
    for (bool tall : { false, true }) {
        MainScreenSession session("main", 2, tall);
        ASSERT_TRUE(session.started());
        auto main = session.controller();
        ToolMenuDriver driver(session);
        driver.goTo("Patella");
        main->preloadCreateImages();
        session.host().advance(0.1);

        auto& display = *main->loadingProcess()->view();
        ASSERT_EQ(display.alpha(), 1);
        auto bar = main->cNavigationBar();
        CGRect row = bar->frame();
        row.size.width = bar->maxSize();
        // The top neighbour button: 180 x 30, 2 points below the picture's top.
        CGRect topNeighbour { { 70, main->mainView()->frame().origin.y + 2 }, { 180, 30 } };
        CGFloat screenWidth = main->view()->bounds().size.width;
        for (auto& part : display.subviews()) {
            if (part->isHidden())
                continue;
            CGRect onScreen = part->convertRectToView(part->bounds(), main->view().get());
            EXPECT_FALSE(CGRectIntersectsRect(onScreen, row)) << (tall ? "tall: " : "") << NSStringFromCGRect(onScreen);
            EXPECT_FALSE(CGRectIntersectsRect(onScreen, topNeighbour)) << (tall ? "tall: " : "") << NSStringFromCGRect(onScreen);
        }
        auto& title = *main->loadingProcess()->loadingLabel1();
        CGFloat textWidth = Utils::getSizeWithString(title.text(), title.font()).width;
        CGFloat middle = title.convertPointToView({ title.bounds().size.width / 2, 0 }, main->view().get()).x;
        EXPECT_GE(middle - textWidth / 2, 0) << "the title's text lies on the screen";
        EXPECT_LE(middle + textWidth / 2, screenWidth);
        EXPECT_TRUE(session.host().writePNG(session.outputFile(tall ? "loading-under-breadcrumb-tall.png" : "loading-under-breadcrumb.png")));
    }
}
