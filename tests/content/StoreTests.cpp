/*
 * Starts the store on content placed in the bundle and checks what it leaves behind: delegate
 * callbacks, user defaults, navigation rectangles, sorted movies and content errors. The order
 * matters: the bundle is prepared first, then the store is launched or relaunched, and then the
 * clock is advanced to let delayed work run. The store, the manager, the logic and the defaults
 * are singletons, so tests drop them explicitly when a new one has to read changed files. The
 * remaining tests cover the layout for a screen height and the network flag with the catalogue
 * download that waits for it.
 */
#include "ContentTest.h"
#include "support/Eventually.h"

#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/ScreenGeometry.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Reachability.h"
#include "platform/uikit/UIScreen.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace {

// Counts callbacks in a plain number, so a test can tell a late call from a missing or a doubled
// one.
struct AppDelegate : NSObject {
    void launched() { ++callbacks; }
    int callbacks { 0 };
};

}

// The fixture member is the strong reference that keeps the delegate alive. Resetting it ends the
// delegate's life, and a test can then watch what the store does without one.
class StoreStartUp : public ContentTest {
protected:
    // What the application delegate does at launch.
    void launch()
    {
        Store::instance()->setMainViewController(controller);
        // The callback captures a weak pointer. A strong one would keep the delegate alive for as
        // long as the store holds the callback.
        Store::instance()->setDelegate(delegate, [weak = std::weak_ptr<AppDelegate>(delegate)] {
            if (auto strong = weak.lock())
                strong->launched();
        });
    }
    // A second run of the program: new singletons, same app home.
    void relaunch()
    {
        // The singletons go before launch() asks for them again, so the second run starts from
        // what is on disk. The counters in the controller and the delegate belong to the fixture
        // and run on across relaunches.
        Store::resetInstance();
        MainManager::resetCenter();
        Logic::resetCenter();
        NSUserDefaults::resetStandardUserDefaults();
        launch();
    }
    // A movie without a title gives an empty string, so the list keeps one entry per movie and
    // positions can be compared.
    std::vector<std::string> movieTitles()
    {
        std::vector<std::string> titles;
        for (auto& movie : Store::instance()->moviesArray())
            titles.push_back(movie->title().value_or(""));
        return titles;
    }

    std::shared_ptr<AppDelegate> delegate = alloc_init<AppDelegate>();
};

TEST_F(StoreStartUp, TheFirstStartCallsBackAfterTheSplashPause)
{
    putContentInBundle("body.xml");
    launch();
    EXPECT_FALSE(Store::instance()->contentError());
    EXPECT_EQ(controller->loaderCalls, 1);
    EXPECT_EQ(delegate->callbacks, 0);
    // The two steps enclose the pause: nothing has happened at 2.4 seconds, and the call has come
    // at 2.4 + 0.1 = 2.5.
    advance(2.4);
    EXPECT_EQ(delegate->callbacks, 0);
    advance(0.1);
    EXPECT_EQ(delegate->callbacks, 1);
    auto& defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults.stringForKey("playSound"), "yes");
    EXPECT_EQ(defaults.stringForKey("firstStart"), "no");
    EXPECT_EQ(defaults.stringForKey("firstloaded"), "loaded");
    // The key starts with Body, which is also the header of this content's root part.
    EXPECT_TRUE(defaults.boolForKey("Body_flags"));

    // This start finds the saved "firstStart" set to "no" and skips the pause: the count goes from
    // 1 to 2 without advancing the clock.
    relaunch();
    EXPECT_EQ(delegate->callbacks, 2);
}

TEST_F(StoreStartUp, ACallbackToAGoneDelegateIsDropped)
{
    putContentInBundle("body.xml");
    // This callback does not look at the delegate itself: only the store can hold it back.
    auto calls = std::make_shared<int>(0);
    Store::instance()->setMainViewController(controller);
    Store::instance()->setDelegate(delegate, [calls] { ++*calls; });
    EXPECT_EQ(controller->loaderCalls, 1);
    // The weak pointer is taken before the reset, as nothing else could show afterwards whether
    // the object is gone.
    std::weak_ptr<AppDelegate> gone = delegate;
    delegate.reset();
    EXPECT_TRUE(gone.expired()) << "the store does not keep its delegate alive";
    advance(3); // past the first start's splash pause
    EXPECT_EQ(*calls, 0);
    // The start-up itself went through.
    EXPECT_FALSE(Store::instance()->contentError());
    auto& defaults = NSUserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults.stringForKey("firstStart"), "no");
    EXPECT_EQ(defaults.stringForKey("firstloaded"), "loaded");

    // The next start, with a delegate that lives, is called back at once.
    delegate = alloc_init<AppDelegate>();
    // relaunch() installs the fixture's own callback in place of the counting one, so the new
    // delegate goes from 0 to 1 while the old counter stays at 0.
    relaunch();
    EXPECT_EQ(delegate->callbacks, 1);
    EXPECT_EQ(*calls, 0);
}

TEST_F(StoreStartUp, ContentWithoutAreaGetsItsRectanglesAndSortedMovies)
{
    putContentInBundle("body.xml");
    // The key "Old" is a marker. If it is gone later, the rectangles were made anew and not added
    // to those of the bundle.
    ASSERT_TRUE(PropertyList::write(Value(Array { Dictionary { { "Old", "{{0, 0}, {1, 1}}" } } }), bundleFile("fastnavigation.plist")));
    Store::resetInstance();
    launch();
    auto store = Store::instance();
    // The order ignores case and compares digits as numbers. Plain character order would put
    // "Movie 9" first and "movie 10" before "movie 2".
    EXPECT_EQ(movieTitles(), (std::vector<std::string> { "movie 2", "Movie 9", "movie 10" }));
    EXPECT_EQ(store->moviesArray().back()->text(), "First line\n       second line");
    // An assertion rather than an expectation, because the next lines index into the array.
    ASSERT_EQ(store->arrayOfMainPartNavigation().size(), 4u);
    EXPECT_FALSE(store->arrayOfMainPartNavigation()[0].asDictionary()->contains("Old"));
    EXPECT_TRUE(store->arrayOfMainPartNavigation()[0].asDictionary()->contains("Trunk"));
    EXPECT_TRUE(std::filesystem::exists(home.file("Documents/.fastnavigation_Body_en_new.arc")));
    EXPECT_EQ(MainManager::center()->currentPart(), MainManager::center()->rootPart());
}

TEST_F(StoreStartUp, AreaContentKeepsTheBundleRectanglesAndFlags)
{
    putContentInBundle("area.xml");
    // Three of the four entries are empty on purpose: the whole array is compared later, so its
    // length and its empty entries must survive too.
    Array navigation { Dictionary { { "Thigh", "{{1, 2}, {3, 4}}" } }, Dictionary {}, Dictionary {}, Dictionary {} };
    ASSERT_TRUE(PropertyList::write(Value(navigation), bundleFile("fastnavigation.plist")));
    // The store reads the bundle's rectangles when it is made.
    Store::resetInstance();
    launch();
    EXPECT_EQ(Store::instance()->arrayOfMainPartNavigation(), navigation);
    // The object is asked for because boolForKey answers false both for a stored false and for a
    // missing key.
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults().objectForKey("Leg_flags").isNull());
    EXPECT_FALSE(std::filesystem::exists(home.file("Documents/.fastnavigation_Leg_en_new.arc")));
}

TEST_F(StoreStartUp, TheReverseSettingTurnsLayerChainsAfterTheScreenIsBuilt)
{
    // The helper swaps the first text for the second in the copied content, so the setting is the
    // one difference from the plain body content.
    putContentInBundle("body.xml", "<reverseScalpelSystem>false", "<reverseScalpelSystem>true");
    launch();
    auto trunk = part("Trunk");
    EXPECT_EQ(Store::layerPartOrColoredPartForPart(trunk), part("Trunk - L2"));
    // The node is kept before the turn because headers change with it. Afterwards this same node
    // carries "Trunk - L2", and a search by its old header would not find it.
    auto oldThird = part("Trunk - L3");
    advance(0.3);
    EXPECT_EQ(Store::layerPartOrColoredPartForPart(trunk), oldThird);
    EXPECT_EQ(oldThird->header(), "Trunk - L2");
}

TEST_F(StoreStartUp, UnreadableContentStopsStartUpWithItsReason)
{
    putContentInBundle("malformed.xml");
    launch();
    ASSERT_TRUE(Store::instance()->contentError());
    EXPECT_EQ(Store::instance()->contentError()->line, 5);
    EXPECT_EQ(controller->loaderCalls, 0);
    // Three seconds is longer than the 2.5 second splash pause, so a callback that was merely late
    // would show up here.
    advance(3);
    EXPECT_EQ(delegate->callbacks, 0);

    // With the file gone there is no line to report, so the reason is checked for the file's name
    // instead.
    std::filesystem::remove(bundleFile("Velmora.xml"));
    relaunch();
    ASSERT_TRUE(Store::instance()->contentError());
    EXPECT_NE(Store::instance()->contentError()->description().find("Velmora.xml"), std::string::npos);
    EXPECT_EQ(controller->loaderCalls, 0);
}

TEST_F(StoreStartUp, ContentTheModelCannotUseIsRefusedWithItsReason)
{
    // The documents are well-formed XML and are refused for the order or absence of their
    // elements. The reason is a fragment searched for within the full description.
    struct Case {
        const char* name;
        const char* document;
        const char* reason;
    } cases[] = {
        { "info before skeleton", "<root><info><pointsinfo/></info><skeleton><part header=\"Body\"/></skeleton></root>", "\"info\" comes before \"skeleton\"" },
        { "an empty skeleton", "<root><skeleton/><info/></root>", "the \"skeleton\" holds no \"part\"" },
        { "a skeleton without a part", "<root><skeleton><comment/></skeleton></root>", "the \"skeleton\" holds no \"part\"" },
        { "no skeleton", "<root><part header=\"Body\"/></root>", "the content has no \"skeleton\"" },
        { "media before info", "<root><skeleton><part header=\"Body\"/></skeleton><media/><info/></root>", "\"media\" comes before \"info\"" },
        { "another document element", "<content><skeleton><part header=\"Body\"/></skeleton></content>", "not \"root\"" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeToFile(std::string(c.document), bundleFile("Velmora.xml"), true));
        // A relaunch per case gives each document a new store and manager, so an error or a system
        // from the case before cannot satisfy the checks.
        relaunch();
        ASSERT_TRUE(Store::instance()->contentError());
        auto said = Store::instance()->contentError()->description();
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_NE(said.find("Velmora.xml"), std::string::npos) << said;
        EXPECT_TRUE(MainManager::center()->systems().empty());
        EXPECT_EQ(controller->loaderCalls, 0);
    }
}

TEST_F(StoreStartUp, ElementsNoRuleReadsMayComeFirst)
{
    // The first pair puts a foreign element before the skeleton, the second puts one inside it,
    // ahead of the root part.
    for (auto [replace, with] : { std::pair { "<skeleton>", "<comment/><skeleton>" }, std::pair { "<skeleton>", "<skeleton><comment/>" } }) {
        SCOPED_TRACE(with);
        // The controller outlives the relaunch, so without this the second round would count 2.
        controller->loaderCalls = 0;
        putContentInBundle("body.xml", replace, with);
        relaunch();
        EXPECT_FALSE(Store::instance()->contentError());
        EXPECT_EQ(controller->loaderCalls, 1);
        auto manager = MainManager::center();
        ASSERT_TRUE(manager->currentPart());
        // Taking the first child whatever its kind would make the comment element the current
        // part, and this header would not be "Body".
        EXPECT_EQ(manager->currentPart()->header(), "Body");
        EXPECT_EQ(manager->getMasterSrcOfArea(), "Body");
        EXPECT_EQ(manager->getPartWithName("Body", nullptr), manager->currentPart());
    }
}

TEST(ScreenGeometryTest, TheTallScreenHasItsOwnColumn)
{
    auto tall = ScreenGeometry::forScreenHeight(568);
    EXPECT_EQ(tall.viewWidth, 387);
    EXPECT_EQ(tall.viewHeight, 568);
    // The scale equals the width divided by 480: 387 / 480 = 0.80625, and 320 / 480 = 2/3 for the
    // other layout.
    EXPECT_FLOAT_EQ(tall.contentScaleX, 0.80625f);
    EXPECT_FLOAT_EQ(tall.contentScaleY, 0.80625f);
    EXPECT_EQ(tall.legendOffsetX, -50);
    EXPECT_EQ(tall.legendOffsetY, -350);
    // 500 matches neither layout and gets the 480 one, so an unknown height falls back to the
    // shorter screen.
    for (double height : { 480.0, 500.0 }) {
        auto other = ScreenGeometry::forScreenHeight(height);
        EXPECT_EQ(other.viewWidth, 320);
        EXPECT_EQ(other.viewHeight, 480);
        EXPECT_FLOAT_EQ(other.contentScaleX, 2.0f / 3.0f);
        EXPECT_EQ(other.legendOffsetY, -320);
    }
}

using StoreNetwork = ContentTest;

TEST_F(StoreNetwork, TheNetworkCountsAsReachableWhenAMonitorHasARoute)
{
    auto store = Store::instance();
    // Work already queued on the loop runs first, so the check sees a settled state.
    loop().runUntilIdle();
    EXPECT_FALSE(store->isAllowInternet());
    store->setIsNeedToDownloadContentScreenXML(true);
    Reachability::setStatusForTesting(ReachableViaWiFi);
    // The status reaches the store by way of the main loop and not within the call above, hence
    // the wait.
    eventuallyOnTheMainLoop([&] { return store->isAllowInternet(); });
    EXPECT_TRUE(store->isAllowInternet());
    EXPECT_FALSE(store->isNeedToDownloadContentScreenXML());
    Reachability::setStatusForTesting(NotReachable);
    eventuallyOnTheMainLoop([&] { return !store->isAllowInternet(); });
    EXPECT_FALSE(store->isAllowInternet());
}

TEST_F(StoreNetwork, AnOwedCatalogueDownloadStartsWhenTheNetworkComesBack)
{
    auto store = Store::instance();
    EXPECT_FALSE(store->isAllowInternet());
    store->setIsNeedToDownloadContentScreenXML(true);
    // Setting the flag to false leaves the download owed; the change to true below is what clears
    // it.
    store->setIsAllowInternet(false);
    EXPECT_TRUE(store->isNeedToDownloadContentScreenXML());
    store->setIsAllowInternet(true);
    EXPECT_TRUE(store->isAllowInternet());
    EXPECT_FALSE(store->isNeedToDownloadContentScreenXML());
}

using StoreScreen = ContentTest;

TEST_F(StoreScreen, TheStoreSetsTheLayoutFromTheScreenHeight)
{
    // The screen is configured before the store is dropped, because the next instance() call takes
    // the layout from it.
    UIScreen::mainScreen()->configure(true, 1);
    Store::resetInstance();
    auto tall = Store::instance();
    EXPECT_TRUE(tall->iPhoneFiveDisplay());
    EXPECT_EQ(screenGeometry.viewWidth, 387);
    EXPECT_FLOAT_EQ(screenGeometry.contentScaleY, 0.80625f);

    UIScreen::mainScreen()->configure(false, 1);
    Store::resetInstance();
    // This instance() call makes the new store and so rewrites the global geometry. Until then the
    // geometry still holds the tall values.
    EXPECT_FALSE(Store::instance()->iPhoneFiveDisplay());
    EXPECT_EQ(screenGeometry.viewWidth, 320);
    EXPECT_FLOAT_EQ(Store::instance()->systemVersion(), 9.3f);
    EXPECT_EQ(Store::instance()->orientation(), 1);
}
