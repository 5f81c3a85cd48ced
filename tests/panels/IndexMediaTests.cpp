// The index's Media tab handing its rows to the main screen: a movie plays in
// the picture, a pin's media item waits for its pin's bubble, and a media
// pop-up on screen gives way (or, while its movie must not be let go, keeps
// the screen).
#include "PanelTestSupport.h"

#include "app/MainViewController_Pad.h"
#include "content/XMLNode.h"
#include "kit/categories/UIControlAdditional.h"
#include "kit/popover/CNPopoverView.h"
#include "panels/CNIndex.h"
#include "panels/CNIndexTab.h"
#include "panels/CNTreeNode.h"
#include "pins/AVPlayerPlaybackViewController.h"
#include "pins/AnimationPopUp.h"
#include "platform/host/HeadlessHost.h"
#include "platform/media/AVPlayer.h"
#include "platform/uikit/UITableView.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

[[maybe_unused]] const int dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0);

class IndexMedia : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.started());
        open = openIndex(session);
        ASSERT_TRUE(open.index);
        host.tap(session.windowPoint(*open.index->mediaTab(), CGPointMake(40, 15)));
        host.advance(0.6);
        ASSERT_TRUE(open.index->inTreeMode());
    }

    // The table row of the first leaf of the media tree with this title.
    NSIndexPath rowOf(const std::string& title)
    {
        const auto& flat = open.index->visibleTreeNode()->flattenElements();
        for (size_t at = 1; at < flat.size(); ++at)
            if (flat[at]->value() == title && flat[at]->node())
                return { 0, static_cast<long>(at) - 1 };
        ADD_FAILURE() << title << " is not in the media tree";
        return { 0, 0 };
    }
    void choose(const std::string& title)
    {
        UITableView& table = *open.index->indexTableView();
        NSIndexPath row = rowOf(title);
        // As the table reports a tap: the pop-up, shown after the panel, lies over it here.
        tapRow(table, row);
    }
    std::shared_ptr<AnimationPopUp> showPopUp(const std::string& mediaID)
    {
        main->populateAndShowAnimationPopUp(mediaID);
        host.advance(1.5);
        return main->animaitonPopUp();
    }

    MainScreenSession session { "main" };
    HeadlessHost& host = session.host();
    std::shared_ptr<MainViewController_Pad> main = session.controller();
    OpenIndex open;
};

}

TEST_F(IndexMedia, AMovieRowClosesAPicturePopUpAndPlaysTheMovieInThePicture)
{
    auto popUp = showPopUp("101");
    ASSERT_TRUE(popUp);
    ASSERT_TRUE(popUp->isnotPlayVideoDontRelease()) << "a picture never holds the screen";

    choose("Movie 2");
    EXPECT_FALSE(main->animaitonPopUp()) << "the pop-up closed at once";
    EXPECT_FALSE(popUp->superview());
    EXPECT_TRUE(open.popover->willDismiss());
    ASSERT_TRUE(session.runUntil([&] { return main->moviePlayer() && main->moviePlayer()->isPlaying(); }, 15));
    ASSERT_TRUE(main->animation());
    EXPECT_EQ(main->animation()->title(), "Movie 2");
}

TEST_F(IndexMedia, APinMediaRowWaitsForItsPinWhileAPausedPopUpMovieRefusesTheTap)
{
    // A pop-up whose movie stands paused must not be let go: the row is refused.
    auto popUp = showPopUp("102");
    ASSERT_TRUE(popUp && popUp->moviePlayer());
    popUp->moviePlayer()->pause();
    ASSERT_FALSE(popUp->isnotPlayVideoDontRelease());
    choose("Knee overview");
    host.advance(0.5);
    EXPECT_EQ(main->animaitonPopUp(), popUp);
    EXPECT_FALSE(open.index->lastSelectedIndexPath());
    EXPECT_FALSE(main->needShowAnimationPopUpID());

    // Playing again, it gives way: the pin's media item waits for its pin's bubble.
    popUp->moviePlayer()->play();
    host.advance(0.2);
    choose("Knee overview");
    EXPECT_FALSE(main->animaitonPopUp());
    EXPECT_EQ(main->needShowAnimationPopUpID(), std::optional<std::string>("101"));
    EXPECT_FALSE(main->animation()) << "a picture of a pin is not played as a movie";
}

TEST_F(IndexMedia, AMovieStoppedFromThePictureLetsGoOfItsRow)
{
    choose("Movie 2");
    ASSERT_TRUE(session.runUntil([&] { return main->moviePlayer() && main->moviePlayer()->isPlaying(); }, 15));
    ASSERT_TRUE(open.index->lastSelectedIndexPath()) << "the chosen row is held while its movie plays";
    ASSERT_TRUE(main->stopPlayMovie());
    ASSERT_TRUE(session.runUntil([&] { return !main->moviePlayer() && session.idle(); }, 15));
    EXPECT_FALSE(open.index->lastSelectedIndexPath());
    EXPECT_FALSE(open.index->indexTableView()->indexPathForSelectedRow());
}
