// A row of the parts map chosen while the picture holds a movie or a media
// pop-up: the movie stops and the part waits; a pop-up closes at once and
// the part is reached.

#include "PanelTestSupport.h"

#include "app/MainViewController_Pad.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "engine/MainTransitionView.h"
#include "panels/CNMap.h"
#include "panels/CNTreeNode.h"
#include "panels/MasterLeftView.h"
#include "pins/AVPlayerPlaybackViewController.h"
#include "pins/AnimationPopUp.h"
#include "platform/host/HeadlessHost.h"
#include "platform/media/AVPlayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UITableView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Taps a row of the parts map while the picture is busy with a movie or a media pop-up, and checks
// what happens to both the media and the part. The fixture starts the main screen and opens the
// map page; each test then starts its medium, taps the "Trunk" row and waits on the virtual clock.
// With a movie the current header must stay the same, with a pop-up it must become "Trunk". The
// audio driver variable is set during static initialisation, and a value already in the
// environment is kept.
[[maybe_unused]] const int dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0);

class MapChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.started());
        open = openNavigation(session);
        ASSERT_TRUE(open.panel);
        host.tap(session.windowPoint(*open.panel->mapButton(), CGPointMake(20, 10)));
        host.advance(0.8);
        map = open.panel->mapView();
        ASSERT_TRUE(map);
    }

    NSIndexPath rowOf(const std::string& part)
    {
        const auto& flat = map->treeNode()->flattenElements();
        // The search starts after the root, which has no table row, so an element at flat index 3
        // is row 2. A missing part is reported by the expectation, but the function still returns
        // a row, one past the last.
        auto at = std::find_if(flat.begin() + 1, flat.end(), [&](auto* node) { return node->value() == part; });
        EXPECT_NE(at, flat.end()) << part << " is not in the map";
        return { 0, static_cast<long>(at - flat.begin()) - 1 };
    }

    // The session has to be declared first: the host and controller below are initialised from it,
    // in declaration order.
    MainScreenSession session { "main" };
    HeadlessHost& host = session.host();
    std::shared_ptr<MainViewController_Pad> main = session.controller();
    OpenNavigation open;
    std::shared_ptr<CNMap> map;
};

}

TEST_F(MapChoice, ARowChosenWhileAMovieRunsStopsTheMovieAndStays)
{
    auto& movies = Store::instance()->moviesArray();
    auto movie = std::find_if(movies.begin(), movies.end(), [](const auto& node) { return node->getTitle() == "Movie 2"; });
    ASSERT_NE(movie, movies.end());
    main->selectMovieFromIndex(*movie);
    // The tap only tests the movie case if playback has really begun, so wait for the player
    // instead of a fixed time.
    ASSERT_TRUE(session.runUntil([&] { return main->moviePlayer() && main->moviePlayer()->isPlaying(); }, 15));
    const std::string before = currentHeader();

    tapRow(*map->mapTableView(), rowOf("Trunk"));
    ASSERT_TRUE(session.runUntil([&] { return !main->moviePlayer() && session.idle(); }, 10)) << "the movie was stopped";
    EXPECT_EQ(currentHeader(), before) << "the tap only stopped the movie";
}

TEST_F(MapChoice, ARowChosenUnderAMediaPopUpClosesItAtOnce)
{
    main->populateAndShowAnimationPopUp("101");
    host.advance(1.5);
    auto popUp = main->animaitonPopUp();
    ASSERT_TRUE(popUp);

    tapRow(*map->mapTableView(), rowOf("Trunk"));
    // Checked straight after the tap, with no further clock advance here, so a pop-up that faded
    // out would fail.
    EXPECT_FALSE(main->animaitonPopUp());
    EXPECT_FALSE(popUp->superview()) << "closed without a fade";
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Trunk" && session.idle(); }, 15));
}
