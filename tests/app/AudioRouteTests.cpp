// A change of the audio route while a movie plays in the picture: the movie
// goes on 0.1 s later, even one the user had paused.

#include "MainScreenSession.h"

#include "app/MainViewController_Pad.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "pins/AVPlayerPlaybackViewController.h"
#include "platform/host/HeadlessHost.h"
#include "platform/media/AVPlayer.h"
#include "platform/services/AVAudioSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Runs during static initialisation, before any test body; the last argument 0 keeps a driver
// already set in the environment.
[[maybe_unused]] const int dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0);

}

TEST(AudioRoute, ARouteChangePlaysOnTheMovieTheUserHadPaused)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    EXPECT_EQ(AVAudioSession::sharedInstance()->routeChangeListenerCount(), 1u) << "one listener, installed at start-up";
    auto main = session.controller();
    auto& movies = Store::instance()->moviesArray();
    auto movie = std::find_if(movies.begin(), movies.end(), [](const auto& node) { return node->getTitle() == "Movie 2"; });
    ASSERT_NE(movie, movies.end());
    main->selectMovieFromIndex(*movie);
    // The player is tested for null first, as it may not exist while the loop starts waiting;
    // without a playing movie the pause below would prove nothing.
    ASSERT_TRUE(session.runUntil([&] { return main->moviePlayer() && main->moviePlayer()->isPlaying(); }, 15));

    main->moviePlayer()->pause();
    // Called directly in place of a real route change, so no time passes before the movie is
    // checked to be still paused.
    main->callbackHeadphone();
    EXPECT_FALSE(main->moviePlayer()->isPlaying()) << "not at once";
    // 0.15 s runs past the 0.1 s delay.
    session.host().advance(0.15);
    EXPECT_TRUE(main->moviePlayer()->isPlaying());
}
