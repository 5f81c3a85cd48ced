// Help and the other products as a user meets them: "More" then "Help" lists
// the help movies of the catalogue and plays one; the information panel's
// "View other apps" shows the products of the catalogue, fed over loopback
// HTTP from the demo bundle's own site, their icons fetched on the way.

#include "WalkBundle.h"
#include "WalkthroughShots.h"

#include "MainScreenSession.h"
#include "ToolMenuDriver.h"
#include "services/LoopbackServer.h"

#include "app/AppDelegate_Pad.h"
#include "app/MainViewController_Pad.h"
#include "catalogue/CatalogueMoviePlayers.h"
#include "catalogue/ContentScreenView.h"
#include "catalogue/ContentScreen_Pad.h"
#include "catalogue/CustomButton.h"
#include "catalogue/CustomButtonWithIcon.h"
#include "catalogue/HelpAVMoviePlayer.h"
#include "catalogue/HelpScroll.h"
#include "catalogue/URLImageView.h"
#include "catalogue/HelpView.h"
#include "catalogue/InfoViewController.h"
#include "content/Store.h"
#include "kit/popover/CNPopoverView.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSData.h"
#include "tools/bundle/CatalogueSite.h"
#include "platform/host/HeadlessHost.h"
#include "platform/media/AVPlayer.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIViewController.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

[[maybe_unused]] const int dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0);

std::shared_ptr<UIButton> moreButton(const CNPopoverView& popover, long tag)
{
    for (auto& child : popover.contentViewController()->view()->subviews())
        if (auto button = std::dynamic_pointer_cast<UIButton>(child); button && button->tag() == tag)
            return button;
    return nullptr;
}

} // namespace

TEST(EndToEnd, HelpAndOtherProducts)
{
    MainScreenSession session(walkBundle(), 2);
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto& host = session.host();
    ToolMenuDriver driver(session);
    WalkthroughShots shot(host, "8-help-and-other-products");
    // The program's own movie players, as its main() installs them.
    installCatalogueMoviePlayers();
    struct Uninstall {
        ~Uninstall() { uninstallCatalogueMoviePlayers(); }
    } uninstall;

    // The catalogue as the program fetches it at start-up: the bundle's site
    // on loopback, its feed pointing at this server's port instead of the
    // fixed one the demo names, which another program may hold.
    LoopbackServer site;
    const std::string siteFolder = NSBundle::mainBundle().resourcePath() + "/site";
    for (const char* folder : { "/icons", "/pages" })
        ASSERT_TRUE(site.server().set_mount_point(folder, siteFolder + folder));
    std::string feed = stringWithContentsOfFile(siteFolder + "/apps.xml").value_or("");
    ASSERT_FALSE(feed.empty());
    for (size_t at = feed.find(catalogueSiteAddress); at != std::string::npos; at = feed.find(catalogueSiteAddress, at))
        feed.replace(at, std::string(catalogueSiteAddress).size(), site.url(""));
    site.server().Get("/apps.xml", [feed](const httplib::Request&, httplib::Response& response) { response.set_content(feed, "application/xml"); });
    auto store = Store::instance();
    store->globalSettingsData()["link_appscreeen"] = site.url("/apps.xml");
    store->downloadingRemoteXML();
    ASSERT_TRUE(session.runUntil([&] { return store->hasApps3DData(); }, 30)) << "the feed never arrived";
    ASSERT_FALSE(store->helpData().empty());

    // More, then Help: the movies by section; a link plays its movie.
    driver.tapItem("More");
    auto more = main->popoverView();
    ASSERT_TRUE(more);
    auto helpButton = moreButton(*more, 2);
    ASSERT_TRUE(helpButton);
    driver.tapView(*helpButton);
    auto help = main->helpView();
    ASSERT_TRUE(help);
    std::vector<std::shared_ptr<CustomButtonWithIcon>> links;
    for (const auto& subview : help->helpScroll()->scroll()->subviews())
        if (auto link = std::dynamic_pointer_cast<CustomButtonWithIcon>(subview))
            links.push_back(link);
    ASSERT_FALSE(links.empty());
    shot("help-list");
    host.tap(links.front()->convertPointToView({ 5, 5 }, nullptr));
    ASSERT_TRUE(session.runUntil([&] { return help->moviePlayer() != nullptr; }, 5));
    auto player = std::dynamic_pointer_cast<HelpAVMoviePlayer>(help->moviePlayer());
    ASSERT_TRUE(player);
    EXPECT_TRUE(session.runUntil([&] { return player->player()->shownFrames() > 2; }, 5)) << "the clip's frames reach the screen";
    host.advance(0.6); // a while later: the controls' debounce would refuse a quick tap
    EXPECT_EQ(player->rate(), 1) << "the help movie plays";
    EXPECT_EQ(help->navigationTitle()->text(), links.front()->titleOfCustomButton());
    shot("help-movie");
    host.tap({ 30, 20 }); // "Done"
    host.advance(0.5);
    EXPECT_FALSE(help->moviePlayer());
    EXPECT_EQ(help->navigationTitle()->text(), "Help");
    driver.tapView(*help->closeButton());
    host.advance(0.5);
    EXPECT_FALSE(main->helpView());

    // More, then Info: the information panel; "View other apps" flips to
    // the products, each tile with its icon from the site.
    driver.tapItem("More");
    more = main->popoverView();
    ASSERT_TRUE(more);
    auto infoButton = moreButton(*more, 1);
    ASSERT_TRUE(infoButton);
    driver.tapView(*infoButton);
    host.advance(1);
    ASSERT_TRUE(main->popoverView());
    auto info = std::dynamic_pointer_cast<InfoViewController>(main->popoverView()->contentViewController());
    ASSERT_TRUE(info);
    shot("information-panel");
    driver.tapView(*info->viewOtherAppsButton());
    auto delegate = std::dynamic_pointer_cast<AppDelegate_Pad>(UIApplication::sharedApplication()->delegate());
    ASSERT_TRUE(delegate);
    auto screen = delegate->contentScreen();
    ASSERT_TRUE(screen) << "the other products' screen is up";
    std::vector<std::shared_ptr<CustomButton>> tiles;
    auto iconsShown = [&] {
        tiles.clear();
        for (const auto& subview : screen->viewContent()->contentView()->subviews())
            if (auto tile = std::dynamic_pointer_cast<CustomButton>(subview))
                tiles.push_back(tile);
        if (tiles.empty())
            return false;
        for (auto& tile : tiles)
            if (!tile->imageView()->image())
                return false;
        return true;
    };
    ASSERT_TRUE(session.runUntil(iconsShown, 30)) << "the products' icons never came";
    EXPECT_EQ(tiles.size(), 3u) << "the demo catalogue lists three products";
    EXPECT_TRUE(screen->view()->window()) << "the screen is in the window";
    host.advance(1);
    shot("other-products");

    // Done goes back to the main screen.
    screen->doneAction();
    host.advance(1.5);
    EXPECT_FALSE(screen->view()->window());
    shot("back-on-the-main-screen");
}
