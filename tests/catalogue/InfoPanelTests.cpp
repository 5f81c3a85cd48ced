/*
 * Drives the way from the info panel into the other-products screen, and from a product there to
 * its page and movie links. Each test gets a fresh ScreenWorld, hands the catalogue to the store
 * through a cache file, a served answer or a direct call, and then reads the outcome from the view
 * tree. The reachability status and the movie presenter are set through static calls and outlive a
 * test, so the tests that set them also set them back at their end.
 */
#include "CatalogueHome.h"
#include "support/Eventually.h"
#include "DownloadHelpers.h"
#include "ScreenWorld.h"

#include "app/AppDelegate_Pad.h"
#include "catalogue/ContentScreenView.h"
#include "catalogue/ContentScreen_Pad.h"
#include "catalogue/CustomButton.h"
#include "catalogue/CustomWebView.h"
#include "catalogue/DownloadOperation.h"
#include "catalogue/Helper.h"
#include "catalogue/InfoViewController.h"
#include "content/Store.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/services/UIWebView.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

class InfoPanel : public ::testing::Test {
protected:
    // The window is given just the view, so the caller has to keep the returned controller for as
    // long as it uses the panel.
    std::shared_ptr<InfoViewController> openInfoPanel()
    {
        auto info = alloc<InfoViewController>();
        info->initWithNibName("InfoViewController");
        info->view()->setFrame({ { 10, 15 }, { InfoViewController::panelWidth, InfoViewController::panelHeight } });
        world_.host().window().addSubview(info->view());
        return info;
    }
    size_t tileCount(const std::shared_ptr<ContentScreen_Pad>& screen)
    {
        // The cast yields null for subviews of other types, so labels or images in the scroll view
        // do not add to the count.
        size_t count = 0;
        for (const auto& subview : screen->viewContent()->contentView()->subviews())
            count += std::dynamic_pointer_cast<CustomButton>(subview) != nullptr;
        return count;
    }
    // Looks at the direct children of the screen's view and returns the first page found. Null
    // means that no page is open, which the tests also use to check that one has gone.
    std::shared_ptr<CustomWebView> openPage(const std::shared_ptr<ContentScreen_Pad>& screen)
    {
        for (const auto& subview : screen->view()->subviews()) {
            if (auto page = std::dynamic_pointer_cast<CustomWebView>(subview))
                return page;
        }
        return nullptr;
    }

    ScreenWorld world_;
};

TEST_F(InfoPanel, ViewOtherAppsBeforeAnyCatalogueShowsTheSpinnerAndEachVisitMakesANewScreen)
{
    auto info = openInfoPanel();
    world_.host().runLoop();
    world_.snapshot("info-panel");
    info->viewOtherAppsButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    world_.host().advance(1);
    auto first = world_.delegate()->contentScreen();
    ASSERT_TRUE(first);
    EXPECT_EQ(world_.mainScreen()->presentedViewController(), first);
    // The spinner is switched by its alpha: 1 while the screen waits, 0 once there are tiles or
    // the unavailable text.
    EXPECT_EQ(first->viewContent()->notAllowInternetIndicator()->alpha(), 1);
    EXPECT_TRUE(first->viewContent()->notAllowInternetIndicator()->isAnimating());
    EXPECT_EQ(tileCount(first), 0u);

    first->doneAction();
    world_.host().advance(1);
    EXPECT_FALSE(world_.mainScreen()->presentedViewController());

    info->show3DAppsScreen();
    world_.host().advance(1);
    auto second = world_.delegate()->contentScreen();
    // `first` still owns the old screen, so the new one cannot sit at the same address, and
    // unequal pointers do prove a new object.
    EXPECT_NE(second, first);
    EXPECT_EQ(world_.mainScreen()->presentedViewController(), second);
}

TEST_F(InfoPanel, TheOpenScreenIsFilledWhenTheCatalogueArrives)
{
    auto info = openInfoPanel();
    info->show3DAppsScreen();
    world_.host().advance(1);
    auto screen = world_.delegate()->contentScreen();
    ASSERT_TRUE(screen);

    // The file has to be in the cache before the parse, which takes no argument. Product "b" has
    // no content at all and still counts as a tile.
    writeFile(catalogueCacheFile("apps.xml"), R"(<c><nova_products><product id="a"><alert>Soon</alert></product><product id="b"/></nova_products></c>)");
    // The test does not call setContent() here: the parse alone has to reach the screen that is
    // already open.
    world_.store()->parseContentScreenXML();
    EXPECT_EQ(tileCount(screen), 2u);
    EXPECT_EQ(screen->viewContent()->notAllowInternetIndicator()->alpha(), 0);

    // A later visit with the catalogue read shows the tiles at once.
    screen->doneAction();
    world_.host().advance(1);
    info->show3DAppsScreen();
    // The clock is not advanced after opening, so the tiles must be there when show3DAppsScreen()
    // returns.
    EXPECT_EQ(tileCount(world_.delegate()->contentScreen()), 2u);
    EXPECT_EQ(world_.delegate()->contentScreen()->viewContent()->notAllowInternetIndicator()->alpha(), 0);
}

// A fetch that leaves no catalogue ends the wait on the screen: the open
// screen, and one opened later, say that the catalogue is unavailable, until
// a catalogue arrives.
TEST_F(InfoPanel, ScreenSaysWhenNoCatalogueCouldBeFetched)
{
    // The network monitors say nothing new, so only the test starts fetches.
    Reachability::setStatusForTesting(NotReachable);
    auto store = world_.store();
    // The download is started without an argument, so its address has to be in the settings before
    // the first fetch. The key must keep this spelling.
    store->globalSettingsData()["link_appscreeen"] = world_.server().url("/apps.xml");
    // Serves `answer` and runs one whole download. The observer is added before the start so that
    // a quick end is not missed, and removed before returning because it holds a reference to the
    // local `ended`. EXPECT rather than ASSERT lets the removal run even after a timeout.
    auto fetch = [&](const std::string& answer) {
        world_.server().addFile("/apps.xml", answer);
        bool ended = false;
        auto& center = NSNotificationCenter::defaultCenter();
        auto token = center.addObserverForName(downloadOperationDidSucceedNotification, nullptr, [&](const NSNotification&) { ended = true; });
        store->downloadingRemoteXML();
        EXPECT_TRUE(eventuallyOnTheMainLoop([&] { return ended; }));
        center.removeObserver(token.get());
    };
    // Both halves are needed: the text must be showing and the spinner gone. A screen that is
    // still waiting fails the test on either.
    auto saysUnavailable = [](const std::shared_ptr<ContentScreen_Pad>& screen) {
        const auto& view = screen->viewContent();
        return !view->unavailableLabel()->isHidden() && view->notAllowInternetIndicator()->alpha() == 0;
    };
    auto info = openInfoPanel();
    info->show3DAppsScreen();
    world_.host().advance(1);
    auto screen = world_.delegate()->contentScreen();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(saysUnavailable(screen));

    // The download itself succeeds, so the success notification ends the wait in `fetch`. What
    // fails is the content, which holds no products.
    fetch("<html><body><p>Maintenance</body></html>");
    EXPECT_TRUE(saysUnavailable(screen));
    EXPECT_EQ(screen->viewContent()->unavailableLabel()->text(), "Data is not available. Please\ncheck your internet connection.");
    world_.host().runLoop();
    world_.snapshot("other-products-unavailable");

    screen->doneAction();
    world_.host().advance(1);
    info->show3DAppsScreen();
    world_.host().advance(1);
    screen = world_.delegate()->contentScreen();
    // No fetch ran since the last visit, so the new screen has to learn of the failure from what
    // was kept, not from a notification.
    EXPECT_TRUE(saysUnavailable(screen));

    fetch(R"(<c><nova_products><product id="a"><alert>Soon</alert></product></nova_products></c>)");
    EXPECT_EQ(tileCount(screen), 1u);
    EXPECT_TRUE(screen->viewContent()->unavailableLabel()->isHidden());
    Reachability::setStatusForTesting(std::nullopt);
}

TEST_F(InfoPanel, ProductPageLoadsInTheWebViewAndPlaysMP4LinksFullScreen)
{
    world_.server().addFile("/pages/knee.html", R"(<html><body style="background:#fff"><h1>Knee Atlas</h1>
        <p>The knee, layer by layer.</p><p><a href="clip.mp4">Watch the clip</a></p></body></html>)");
    const std::string page = world_.server().url("/pages/knee.html");
    // The data is a list of product lists. The alert is left empty because a product with an alert
    // shows that instead of its page.
    world_.store()->setApps3DData({ Array { Dictionary { { "id", "k" }, { "alert", "" }, { "url", page }, { "icon_url", "" } } } });

    std::vector<std::string> presented;
    // Records the address instead of playing a movie, and hands back the presenter simply to
    // return an object that is not null.
    Helper::setMoviePresenter([&](const std::shared_ptr<UIViewController>& presenter, const NSURLRef& url) -> std::shared_ptr<NSObject> {
        presented.push_back(url->absoluteString());
        return presenter;
    });

    auto screen = alloc_init<ContentScreen_Pad>();
    world_.mainScreen()->presentModalViewController(screen, false);
    screen->setContent();
    world_.host().runLoop();
    world_.host().tap({ 160, 125 });
    auto pageView = openPage(screen);
    ASSERT_TRUE(pageView);
    // The snapshot and the address check at the end need the finished page.
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return !pageView->webView()->isLoading(); }));
    world_.host().runLoop();
    world_.snapshot("product-page");

    // The rule reads the extension of the whole address as written.
    struct Link {
        std::string address;
        bool loadsInThePage;
    };
    // By that reading "CLIP.MP4" ends in "MP4" and "clip.mp4?t=1" in "mp4?t=1". Neither equals
    // "mp4", so both load as pages.
    const Link links[] {
        { world_.server().url("/pages/clip.mp4"), false },
        { world_.server().url("/pages/CLIP.MP4"), true },
        { world_.server().url("/pages/clip.mp4?t=1"), true },
        { world_.server().url("/pages/clip.mp4#start"), true },
        { world_.server().url("/pages/clip%2Emp4"), true },
        // Not loaded, and not played either: only web addresses are.
        { "file:///tmp/clip.mp4", false },
    };
    auto* web = pageView->webView().get();
    for (const auto& link : links) {
        auto request = NSURLRequest::requestWithURL(NSURL::URLWithString(link.address));
        // The delegate method is asked directly, as for a clicked link. True lets the web view
        // load the address, false stops it.
        EXPECT_EQ(Helper::getInstance()->webView(web, *request, UIWebViewNavigationTypeLinkClicked), link.loadsInThePage) << link.address;
    }
    // One entry for five links: the file address was stopped without reaching the presenter. The
    // page shown must not have changed either.
    EXPECT_EQ(presented, std::vector<std::string> { world_.server().url("/pages/clip.mp4") });
    EXPECT_EQ(pageView->webView()->request()->URL()->absoluteString(), page);

    // "Done" takes the page away.
    pageView->hide();
    EXPECT_FALSE(openPage(screen));
    // The presenter refers to the local `presented`, so it must be dropped before the test
    // returns.
    Helper::setMoviePresenter(nullptr);
}

} // namespace
