// Pins and media as a user meets them: the tool menu shows the pins and the
// "Add pin" handle, a pin dragged onto the picture is named and kept on disk,
// a built-in pin opens its information bubble, a media row opens the media
// pop-up, and a movie from the "Video" list plays in the picture and is left.

#include "WalkBundle.h"
#include "WalkthroughShots.h"

#include "ToolMenuDriver.h"
#include "pins/PinsSession.h"

#include "app/MainViewController_Pad.h"
#include "app/UIRollMenu.h"
#include "content/Store.h"
#include "engine/MainTransitionView.h"
#include "kit/popover/CNPopoverView.h"
#include "pins/AVPlayerPlaybackViewController.h"
#include "pins/AnimationPopUp.h"
#include "pins/CNAnimationsView.h"
#include "pins/CNBubbleController.h"
#include "pins/CNBubbleView.h"
#include "pins/CNMovieControlPanel.h"
#include "pins/CustomPinView.h"
#include "pins/Pins.h"
#include "pins/PinsViewTags.h"
#include "platform/foundation/PropertyList.h"
#include "platform/host/HeadlessHost.h"
#include "platform/media/AVPlayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextView.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

[[maybe_unused]] const int dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0);

std::shared_ptr<UIButton> builtInPinTitled(const std::string& title)
{
    auto& layers = Pins::center()->flagsLayers();
    for (const auto& pin : layers.empty() ? Pins::PinButtons {} : layers[0])
        if (pin->titleForState(UIControlStateNormal) == title)
            return pin;
    return nullptr;
}

} // namespace

TEST(EndToEnd, PinsUserPinMediaPopUpAndInformation)
{
    PinsSession session(walkBundle(), 2);
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto& host = session.host();
    ToolMenuDriver driver(session);
    WalkthroughShots shot(host, "5-pins-and-media");

    // "Pins" shows the built-in pins; the open menu brings the handle in.
    driver.tapItem("Pins");
    EXPECT_TRUE(main->isDisplayPins());
    ASSERT_TRUE(builtInPinTitled("Aorta"));
    auto handle = main->customPin();
    ASSERT_TRUE(handle) << "the open menu shows the \"Add pin\" handle";
    shot("pins-and-add-pin-handle");

    // A pin dragged onto the picture and named; the file holds it at once.
    auto from = session.windowPoint(*handle, CGPointMake(handle->bounds().size.width / 2, handle->bounds().size.height / 2));
    auto to = session.windowPoint(*main->mainViewInScrollView(), CGPointMake(120, 260));
    to.y += 42; // the handle rides above the finger
    host.touchDown(from);
    host.touchMove(CGPointMake((from.x + to.x) / 2, (from.y + to.y) / 2));
    host.touchMove(to);
    host.touchUp();
    host.advance(0.5);
    auto field = Pins::center()->titleLabelPinEditable();
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->isFirstResponder()) << "the new pin asks for its name";
    host.type("My landmark\n");
    host.advance(0.5);
    auto onDisk = PropertyList::read(session.home().file("Documents/custompins_en.plist"));
    ASSERT_TRUE(onDisk);
    EXPECT_NE(PropertyList::serialize(*onDisk, PropertyList::Format::XML).value_or("").find("My landmark"), std::string::npos);
    shot("user-pin-named");
    EXPECT_FALSE(main->menu()->isOpen()) << "the new pin's title bubble put the menu away";

    // A built-in pin: its title bubble, then the information bubble.
    auto aorta = builtInPinTitled("Aorta");
    ASSERT_TRUE(aorta);
    driver.tapView(*aorta);
    auto info = Pins::center()->infoButtonOfHint();
    ASSERT_TRUE(info);
    shot("aorta-title-bubble");
    driver.tapView(*info);
    auto bubble = Pins::center()->pinInfoBubble();
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->bubbleView()->alpha(), 1);
    EXPECT_EQ(bubble->descriptionTextView()->text(), "The Aorta as seen on the demo model.");
    shot("aorta-information-bubble");

    // Its media tab lists two items; the first opens the media pop-up.
    auto mediaTab = bubble->tabButton(CNBubbleController::kMediaTab);
    ASSERT_TRUE(mediaTab);
    driver.tapView(*mediaTab);
    EXPECT_EQ(bubble->activeTab(), CNBubbleController::kMediaTab);
    ASSERT_EQ(bubble->animationsContainer()->subviews().size(), 2u);
    shot("aorta-media-tab");
    driver.tapView(*bubble->animationsContainer()->subviews().front());
    host.advance(1);
    auto popUp = main->animaitonPopUp();
    ASSERT_TRUE(popUp) << "the media row opens the pop-up";
    EXPECT_EQ(popUp->alpha(), 1);
    EXPECT_FALSE(popUp->title()->text().empty());
    shot("media-pop-up");
    popUp->closeView();
    host.advance(0.5);
    EXPECT_FALSE(main->animaitonPopUp());
    shot("media-pop-up-closed");
}

TEST(EndToEnd, MovieFromTheVideoListPlaysAndIsLeft)
{
    PinsSession session(walkBundle(), 2);
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto& host = session.host();
    ToolMenuDriver driver(session);
    WalkthroughShots shot(host, "5b-movie");

    driver.tapItem("Video");
    auto popover = main->popoverView();
    ASSERT_TRUE(popover);
    auto list = std::dynamic_pointer_cast<CNAnimationsView>(popover->contentView());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->titleButtons().size(), Store::instance()->moviesArray().size());
    shot("video-list");
    std::shared_ptr<UIButton> movie;
    for (const auto& button : list->titleButtons())
        if (button->currentTitle() == "Movie 2")
            movie = button;
    ASSERT_TRUE(movie);
    driver.tapView(*movie);
    ASSERT_TRUE(session.runUntil([&] { return main->moviePlayer() && main->moviePlayer()->isPlaying(); }, 10));
    host.advance(0.5);
    EXPECT_EQ(main->animationView()->alpha(), 0) << "the movie takes the picture's place";
    shot("movie-playing");

    // The control panel: pause, then leave the movie.
    auto* panel = dynamic_cast<CNMovieControlPanel*>(main->mainView()->viewWithTag(kMovieControlPanelTag));
    ASSERT_TRUE(panel);
    panel->show();
    host.advance(0.6);
    driver.tapView(*panel->pausePlayButton());
    EXPECT_TRUE(main->isPauseMovie());
    shot("movie-paused");
    driver.tapView(*panel->stopButton());
    ASSERT_TRUE(session.runUntil([&] { return !main->moviePlayer() && !main->isPlayingMovie() && session.idle(); }, 10));
    host.advance(1);
    EXPECT_EQ(main->animationView()->alpha(), 1) << "the picture is back";
    shot("movie-left");
}
