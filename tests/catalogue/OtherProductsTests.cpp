/*
 * Checks the other-products screen itself: how product lists become tiles, how icons are fetched,
 * shared, cached and resumed, what choosing a product does, and how the contact panel sends mail.
 * A test fills the store first and opens the screen afterwards, because setContent() builds the
 * tiles from the data the store holds at that moment. Icons arrive later through the main loop, so
 * tests wait for them with eventuallyOnTheMainLoop() and then compare the server's counters and
 * the cached files.
 */
#include "CatalogueHome.h"
#include "support/Eventually.h"
#include "DownloadHelpers.h"
#include "ScreenWorld.h"

#include "catalogue/ContentScreenView.h"
#include "catalogue/ContentScreen_Pad.h"
#include "catalogue/CustomButton.h"
#include "catalogue/CustomWebView.h"
#include "catalogue/URLImageView.h"
#include "catalogue/UnderLineButton.h"
#include "content/Store.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/services/ExternalURLOpener.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"

#include <filesystem>
#include "platform/services/UIWebView.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

// Every key is present, with an empty string where nothing was given. Mind the order of the last
// two arguments: the address comes before the alert.
Dictionary product(const std::string& id, const std::string& icon, const std::string& url = "", const std::string& alert = "")
{
    return Dictionary { { "id", id }, { "alert", alert }, { "url", url }, { "icon_url", icon }, { "content_url", "" }, { "system_name", "" }, { "discount", "" }, { "full", "" } };
}

class OtherProducts : public ::testing::Test {
protected:
    // The view goes straight into the window without being presented. Call this after
    // setApps3DData(), and keep the result, since the window is given the view and not the
    // controller.
    std::shared_ptr<ContentScreen_Pad> openScreen()
    {
        auto screen = alloc_init<ContentScreen_Pad>();
        world_.host().window().addSubview(screen->view());
        screen->setContent();
        return screen;
    }
    // Keeps the order of the subviews. Tests rely on it to match a tile with its product by index.
    std::vector<std::shared_ptr<CustomButton>> tiles(const std::shared_ptr<ContentScreen_Pad>& screen)
    {
        std::vector<std::shared_ptr<CustomButton>> found;
        for (const auto& subview : screen->viewContent()->contentView()->subviews()) {
            if (auto tile = std::dynamic_pointer_cast<CustomButton>(subview))
                found.push_back(tile);
        }
        return found;
    }
    // A screen without tiles counts as shown too, so this says something only where the store is
    // known to hold products.
    bool iconsShown(const std::shared_ptr<ContentScreen_Pad>& screen)
    {
        for (const auto& tile : tiles(screen)) {
            if (!tile->imageView()->image())
                return false;
        }
        return true;
    }
    // Null means that choosing the product opened no page inside the screen.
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

TEST_F(OtherProducts, TilesFollowTheListsOverlapping)
{
    world_.store()->setApps3DData({ Array { product("a", ""), product("b", ""), product("c", "") }, Array { product("d", ""), product("e", "") } });
    auto screen = openScreen();
    auto all = tiles(screen);
    ASSERT_EQ(all.size(), 5u);
    std::vector<CGFloat> ys;
    std::vector<std::string> ids;
    for (const auto& tile : all) {
        ys.push_back(tile->frame().origin.y);
        ids.push_back(tile->appID());
        EXPECT_EQ(tile->frame().size.width, 246);
        EXPECT_EQ(tile->frame().size.height, 190);
    }
    // Tiles start 155 apart but are 190 high, so each covers 35 of the one before. The fifth
    // starts at 1 + 4 x 155 = 621, and the second list goes on where the first stops.
    EXPECT_EQ(ys, (std::vector<CGFloat> { 1, 156, 311, 466, 621 }));
    EXPECT_EQ(ids, (std::vector<std::string> { "a", "b", "c", "d", "e" }));
    // The scrolled height counts 155 for each tile, 5 x 155 = 775, and not the lower edge of the
    // last tile, 621 + 190 = 811.
    EXPECT_EQ(screen->viewContent()->contentView()->contentSize().height, 775);

    // A second catalogue replaces the tiles.
    world_.store()->setApps3DData({ Array { product("z", "") } });
    screen->setContent();
    // One and not six: setContent() takes the old tiles away before adding new ones.
    EXPECT_EQ(tiles(screen).size(), 1u);
}

TEST_F(OtherProducts, TilesAreMadeForABoundedNumberOfProducts)
{
    Array first;
    Array second;
    // Makes 50 products too many. The numbering runs on from the first list into the second, so an
    // id tells a product's place in the whole catalogue.
    for (size_t i = 0; i < ContentScreen_Pad::maximumTiles + 50; ++i)
        (i < 80 ? first : second).push_back(product("p" + std::to_string(i), ""));
    world_.store()->setApps3DData({ first, second });
    auto screen = openScreen();
    auto all = tiles(screen);
    ASSERT_EQ(all.size(), ContentScreen_Pad::maximumTiles);
    // The last id shows that the surplus is cut from the end and that the products before it keep
    // their places.
    EXPECT_EQ(all.back()->appID(), "p" + std::to_string(ContentScreen_Pad::maximumTiles - 1));
    EXPECT_EQ(screen->viewContent()->contentView()->contentSize().height, 155.0 * ContentScreen_Pad::maximumTiles);
}

// Two downloads appending to one file at once would spoil it, and the second
// could not take the cache name: the tiles share one download.
TEST_F(OtherProducts, ProductsSharingAnIconShareItsDownload)
{
    const std::string icon = pngOfColour(200, 100, 0.3, 0.8, 0.3);
    world_.server().addFile("/icons/shared.png", icon);
    const std::string address = world_.server().url("/icons/shared.png");
    // The address is repeated within one list and again in the other, so sharing has to work
    // across lists.
    world_.store()->setApps3DData({ Array { product("a", address), product("b", address) }, Array { product("c", address) } });

    auto screen = openScreen();
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return iconsShown(screen); }));
    EXPECT_EQ(world_.server().requestCount("/icons/shared.png"), 1);
    // Equal bytes mean that the file holds the picture once, with nothing appended twice.
    // Comparing inside EXPECT_TRUE keeps binary data out of the failure message.
    EXPECT_TRUE(fileContents(tiles(screen).at(0)->imageView()->getFilePath()) == icon);
}

TEST_F(OtherProducts, IconsAreDownloadedOnceAndCachedAfterwards)
{
    world_.server().addFile("/icons/wide.png", pngOfColour(800, 400, 0.9, 0.3, 0.2));
    world_.server().addFile("/icons/tall.png", pngOfColour(100, 200, 0.2, 0.6, 0.9));
    world_.store()->setApps3DData({ Array { product("w", world_.server().url("/icons/wide.png")), product("t", world_.server().url("/icons/tall.png")) } });

    auto first = openScreen();
    auto firstTiles = tiles(first);
    ASSERT_EQ(firstTiles.size(), 2u);
    // The main loop has not run since the screen was opened, so the tile is still without a
    // picture and its spinner is attached.
    EXPECT_FALSE(firstTiles[0]->imageView()->image());
    ASSERT_TRUE(firstTiles[0]->imageView()->indicatorView());
    EXPECT_TRUE(firstTiles[0]->imageView()->indicatorView()->superview());
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return iconsShown(first); }));
    // The spinner object stays with the image view; being out of the view tree is what marks the
    // end of the wait.
    EXPECT_FALSE(firstTiles[0]->imageView()->indicatorView()->superview());
    // 800 x 400 fitted into 246 x 160 keeps its aspect, centred in the icon area.
    CGRect wide = firstTiles[0]->imageView()->frame();
    EXPECT_FLOAT_EQ(wide.size.width, 246);
    EXPECT_FLOAT_EQ(wide.size.height, 123);
    EXPECT_FLOAT_EQ(wide.origin.y + wide.size.height / 2, 80);
    // For 100 x 200 the height is the limit: 160 / 200 = 0.8 is smaller than 246 / 100, which
    // gives 80 x 160. The wide icon was limited by its width, 246 / 800 = 0.3075, hence 400 x
    // 0.3075 = 123.
    CGRect tall = firstTiles[1]->imageView()->frame();
    EXPECT_FLOAT_EQ(tall.size.height, 160);
    EXPECT_FLOAT_EQ(tall.size.width, 80);
    world_.host().runLoop();
    world_.snapshot("other-products-icons");
    first->view()->removeFromSuperview();

    auto second = openScreen();
    // There is no wait here: the pictures have to come from the cache while the screen is being
    // filled. The counts below confirm that no second request went out.
    EXPECT_TRUE(iconsShown(second));
    EXPECT_EQ(world_.server().requestCount("/icons/wide.png"), 1);
    EXPECT_EQ(world_.server().requestCount("/icons/tall.png"), 1);
}

TEST_F(OtherProducts, CutIconIsResumedOnTheNextVisit)
{
    const std::string icon = pngOfColour(300, 300, 0.5, 0.5, 0.1);
    world_.server().addFile("/icons/cut.png", icon);
    // The next answer stops after half the bytes; the one after that is whole again.
    world_.server().cutNextAnswer("/icons/cut.png", icon.size() / 2);
    world_.store()->setApps3DData({ Array { product("c", world_.server().url("/icons/cut.png")) } });

    int ends = 0;
    // Observed before the screen is opened, since opening it starts the download. The wait for
    // exactly one failure also shows that the cut download is not tried again at once.
    auto token = NSNotificationCenter::defaultCenter().addObserverForName("downloadOperationDidFailNotification", nullptr, [&](const NSNotification&) { ++ends; });
    auto first = openScreen();
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return ends == 1; }));
    NSNotificationCenter::defaultCenter().removeObserver(token.get());
    auto tile = tiles(first).at(0);
    EXPECT_FALSE(tile->imageView()->image());
    // After a failure the tile goes on looking as if it were waiting; no error is shown in it.
    EXPECT_TRUE(tile->imageView()->indicatorView()->isAnimating());
    // A file under the final name is taken for a complete icon, so the half that did arrive must
    // not be stored under that name.
    EXPECT_FALSE(NSFileManager::defaultManager().fileExistsAtPath(tile->imageView()->getFilePath()));

    auto second = openScreen();
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return iconsShown(second); }));
    // The second visit asks for the rest only, starting at the first byte that is missing.
    EXPECT_EQ(world_.server().lastRange("/icons/cut.png"), "bytes=" + std::to_string(icon.size() / 2) + "-");
    // The half from the first answer and the rest from the second add up to one picture, so no
    // byte was sent twice.
    EXPECT_EQ(world_.server().bytesSent("/icons/cut.png"), static_cast<int64_t>(icon.size()));
    EXPECT_TRUE(fileContents(tiles(second).at(0)->imageView()->getFilePath()) == icon);
}

TEST(IconFileNames, AreReadableBoundedAndDistinct)
{
    std::string name = URLImageView::fileNameForURL("a/b:c.d");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The slash, colon and dot each became an underscore, and more text follows the readable part.
    EXPECT_EQ(name.rfind("a_b_c_d_", 0), 0u) << name;
    // The prefix alone is 228 characters, well over the 120 allowed. The two addresses differ
    // after the point where a readable part must be cut, so the difference has to come from
    // another part of the name.
    std::string prefix = "http://127.0.0.1:8080/icons/" + std::string(200, 'x');
    std::string one = URLImageView::fileNameForURL(prefix + "1.png");
    std::string two = URLImageView::fileNameForURL(prefix + "2.png");
    EXPECT_NE(one, two);
    EXPECT_LE(one.size(), 120u);
    EXPECT_EQ(one.find('/'), std::string::npos);
    // Different addresses that the readable part would fold together.
    EXPECT_NE(URLImageView::fileNameForURL("http://h/a.b"), URLImageView::fileNameForURL("http://h/a_b"));
}

// What choosing a product does: its alert, the offline alert, a store page
// outside, any other web page inside; addresses that are not web pages go nowhere.
struct Choice {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    std::string url;
    std::string alert;
    // Given to setIsAllowInternet() just before the tap.
    bool online;
    std::vector<std::string> expectedAlerts;
    // Addresses handed to the system instead of being opened in the screen, in the order recorded.
    std::vector<std::string> expectedOutside;
    bool opensPage;
};

class ChoosingAProduct
    : public OtherProducts
    , public ::testing::WithParamInterface<Choice> { };

TEST_P(ChoosingAProduct, OpensWhatTheProductNames)
{
    const auto& c = GetParam();
    world_.store()->setApps3DData({ Array { product("p", "", c.url, c.alert) } });
    auto screen = openScreen();
    // The store's network monitors have reported by now.
    world_.host().runLoop();
    // Has to follow the loop run above, or a late report from the monitors could replace the value
    // chosen here.
    world_.store()->setIsAllowInternet(c.online);
    auto tile = tiles(screen).at(0);
    // Hits the first tile, 80 being the middle of its icon area, which is 160 high.
    world_.host().tap({ 160, 45 + 80 });
    world_.host().runLoop();
    EXPECT_EQ(visibleAlertMessages(), c.expectedAlerts);
    EXPECT_EQ(ExternalURLOpener::recordedURLs(), c.expectedOutside);
    auto page = openPage(screen);
    // Asserted, not merely expected, and compared as a bool: the block below then runs in just the
    // cases that should open a page.
    ASSERT_EQ(static_cast<bool>(page), c.opensPage);
    if (page) {
        EXPECT_EQ(page->webView()->request()->URL()->absoluteString(), c.url);
        // The page covers the full height of the screen, while its web view starts 44 down and
        // leaves that strip free.
        EXPECT_EQ(page->frame().size.height, screen->view()->bounds().size.height);
        EXPECT_EQ(page->webView()->frame().origin.y, 44);
    }
}

// The cases pin down an order: an alert wins over being offline, and being offline wins over
// opening anything. The store is recognised by host alone, either "store.example.invalid" or a
// name ending in it after a dot. The same text in a path, or at the start of a longer host, does
// not count. Refused addresses bring up no alert.
INSTANTIATE_TEST_SUITE_P(OtherProducts, ChoosingAProduct,
    ::testing::Values(
        Choice { "AlertShowsEvenOffline", "http://127.0.0.1/p.html", "Coming soon", false, { "Coming soon" }, {}, false },
        Choice { "OfflineSaysSo", "http://127.0.0.1/p.html", "", false, { "You do not appear to be connected to the internet" }, {}, false },
        Choice { "StorePageOpensOutside", "https://store.example.invalid/app/42", "", true, {}, { "https://store.example.invalid/app/42" }, false },
        Choice { "StoreSubdomainOpensOutside", "https://eu.store.example.invalid/app/42", "", true, {}, { "https://eu.store.example.invalid/app/42" }, false },
        Choice { "StoreNameInThePathStaysInside", "http://127.0.0.1/store.example.invalid/p.html", "", true, {}, {}, true },
        Choice { "LookalikeHostStaysInside", "http://store.example.invalid.evil.test/p.html", "", true, {}, {}, true },
        Choice { "FileAddressIsRefused", "file:///etc/passwd", "", true, {}, {}, false },
        Choice { "ScriptAddressIsRefused", "javascript:alert(1)", "", true, {}, {}, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OtherProducts, ContactPanelWritesMailToTheSupportAddress)
{
    auto script = catalogueCacheFile("sendmail");
    // Takes the place of the mail program: it reads the whole message, drops it and reports
    // success, so no mail leaves the machine.
    NSFileManager::defaultManager().createFileAtPath(script, "#!/bin/sh\ncat > /dev/null\nexit 0\n");
    // The file was written as plain text and needs the execute permission before it can be run.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    MFMailComposeViewController::setSendmailProgram(script);

    auto screen = openScreen();
    screen->contactAction();
    world_.host().advance(0.3);
    EXPECT_EQ(screen->viewContent()->contactsView()->alpha(), 1);
    world_.snapshot("other-products-contact");
    // Converting to a null view gives window coordinates, which is what tap() works in.
    world_.host().tap(screen->viewContent()->emailInfo()->convertPointToView({ 5, 10 }, nullptr));
    auto composer = screen->mailPicker();
    ASSERT_TRUE(composer);
    // Recipient and subject come from the settings that ScreenWorld puts into the store.
    EXPECT_EQ(composer->toRecipients(), std::vector<std::string> { "support@example.invalid" });
    EXPECT_EQ(composer->subject(), "Atlas feedback");
    EXPECT_EQ(screen->presentedViewController(), composer);
    screen->sendEmail();
    EXPECT_EQ(screen->mailPicker(), composer); // pressing the address again does nothing

    composer->send();
    // The screen lets go of its composer when sending has ended. Until then sendEmail() keeps the
    // existing one.
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return !screen->mailPicker(); }));
    world_.host().runLoop();
    EXPECT_EQ(visibleAlertMessages(), std::vector<std::string> { "Your message has been successfully sent." });

    MFMailComposeViewController::setSendmailProgram("/nonexistent/sendmail");
    // Removes the success message, so that the list checked below holds just the new alert.
    UIAlertView::discardVisibleAlerts();
    screen->sendEmail();
    world_.host().runLoop();
    // With no program to run, no composer is made and the user gets an alert instead.
    EXPECT_FALSE(screen->mailPicker());
    EXPECT_EQ(visibleAlertMessages(), std::vector<std::string> { "Please, setup your mail account first." });
    // The program name is a static setting, so it is put back for the tests that follow.
    MFMailComposeViewController::setSendmailProgram("sendmail");
}

} // namespace
