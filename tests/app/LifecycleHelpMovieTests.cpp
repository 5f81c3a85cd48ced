// The help panel's movie across a trip to the background: the application
// becoming active again plays it on.

#include "MainScreenSession.h"

#include "app/MainViewController_Pad.h"
#include "catalogue/HelpMoviePlayer.h"
#include "catalogue/HelpView.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIApplicationDelegate.h"

#include <gtest/gtest.h>

// The delegate's methods are called directly, in the order of a trip to the background and back:
// resign active, enter background, enter foreground, become active.
TEST(LifecycleHelpMovie, BecomingActivePlaysTheHelpMovieAgain)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    main->displayHelpPanel();
    session.host().advance(1);
    auto help = main->helpView();
    ASSERT_TRUE(help);
    help->playMovie("movies/mv2.mp4", "Movie 2");
    session.host().advance(0.5);
    auto player = help->moviePlayer();
    ASSERT_TRUE(player);

    auto app = UIApplication::sharedApplication();
    auto delegate = app->delegate();
    ASSERT_TRUE(delegate);
    delegate->applicationWillResignActive(app.get());
    delegate->applicationDidEnterBackground(app.get());
    // The player is stopped by hand and its rate checked to be 0 before the return. If it were
    // still running here, the last check would pass even though becoming active had done nothing.
    player->pause();
    ASSERT_EQ(player->rate(), 0);
    delegate->applicationWillEnterForeground(app.get());
    delegate->applicationDidBecomeActive(app.get());
    EXPECT_GT(player->rate(), 0) << "the help movie plays again";
}
