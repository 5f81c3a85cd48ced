/*
 * Runs the content model on complete demo bundles and checks what comes out: the start state, the
 * pin index, media and settings, reversed layer chains and saved flags. start() points the main
 * bundle at one built folder, makes a new Store for it and attaches the controller and a delegate;
 * the tests then read the results from Store and MainManager. Without the built bundles the tests
 * are skipped, not failed. The expected values are tied to those content files, so a change there
 * can need a change here.
 */
#include "ContentTest.h"

#include "content/Area.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/System.h"
#include "content/XMLNode.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSUserDefaults.h"
#include "support/TestPaths.h"

#include <filesystem>

#include <gtest/gtest.h>

// The reduced demo bundles the build writes (the bundle builder): the same
// content files as the full ones, with small pictures.
class DemoBundle : public ContentTest {
protected:
    // GTEST_SKIP and ASSERT_FALSE leave only this function and the calling test goes on, which is
    // why each test asks IsSkipped() right after start().
    void start(const std::string& name)
    {
        auto folder = buildDirectory() + "/bundles/reduced/" + name;
        if (!std::filesystem::exists(folder + "/Velmora.xml"))
            GTEST_SKIP() << "no demo bundle at " << folder << " (build the velmora_bundles target)";
        NSBundle::setMainBundlePath(folder);
        // SetUp already made a Store under the empty bundle. It is dropped so that the next
        // instance() is made under the demo folder, and the controller is attached again because
        // it was given to the old one.
        Store::resetInstance();
        Store::instance()->setMainViewController(controller);
        Store::instance()->setDelegate(delegate, [] { });
        ASSERT_FALSE(Store::instance()->contentError()) << Store::instance()->contentError()->description();
    }
    std::shared_ptr<XMLNode> inode(const std::string& id)
    {
        return MainManager::center()->systems().front()->infopoints()->findChild("inode", id, "id");
    }
    // "part / view" of the point the index chose for a pin.
    std::string placement(const std::string& id)
    {
        // The index is keyed by title; a pin without one is looked up under its id.
        auto title = inode(id)->title().value_or(id);
        auto point = Store::instance()->indexDictionary().objectForKey(title);
        if (!point)
            return "(not indexed)";
        // Two steps up each time, over the grouping element: from point over points to view, then
        // over views to part. A point in the Anterior view of Knee reads "Knee / Anterior".
        auto view = point->parent()->parent();
        auto part = view->parent()->parent();
        return part->header().value_or("?") + " / " + view->header().value_or("?");
    }

    std::shared_ptr<NSObject> delegate = alloc_init<NSObject>();
};

TEST_F(DemoBundle, MainContentStartsAtItsRootPart)
{
    start("main");
    if (IsSkipped())
        return;
    auto manager = MainManager::center();
    ASSERT_EQ(manager->systems().size(), 1u);
    EXPECT_EQ(manager->systems().front()->name(), "Body");
    EXPECT_FALSE(manager->hasArea());
    EXPECT_EQ(manager->currentPart()->header(), "Body");
    EXPECT_EQ(manager->historyParts().size(), 1u);
    EXPECT_EQ(controller->loaderCalls, 1);
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults().boolForKey("Body_flags"));
    EXPECT_EQ(Logic::center()->maxViewsButtonsForView(), 11);
    EXPECT_EQ(manager->getPartWithName("Ridge Tip", nullptr)->header(), "Ridge Tip");
    EXPECT_EQ(Store::getLevelOfPart(manager->getPartWithName("Ridge Tip", nullptr)), 7);
    EXPECT_EQ(Store::getLevelOfPart(manager->getPartWithName("Patella Ridge", nullptr)), 6);
    // Quick-navigation rectangles for the level-1 parts on all four main views.
    auto& maps = Store::instance()->arrayOfMainPartNavigation();
    ASSERT_EQ(maps.size(), 4u);
    for (auto& map : maps)
        EXPECT_TRUE(map.asDictionary()->contains("Trunk"));
}

TEST_F(DemoBundle, IndexChoosesOnePointPerPin)
{
    start("main");
    if (IsSkipped())
        return;
    struct Case {
        const char* id;
        const char* rule;
        const char* placement;
    } cases[] = {
        { "1", "deeper part, then the earlier view", "Head & Neck / Anterior" },
        { "25", "deeper part", "Trunk / Anterior" },
        { "31", "equal level: Lateral before Medial", "Trunk / Lateral" },
        { "41", "level 4 over level 1", "Knee / Anterior" },
        { "47", "a layer of a deeper part", "Upper Leg - L2 / Anterior" },
        { "57", "ordinary part over coloured layer", "Shoulder Joint / Anterior" },
        { "58", "an I/O map never replaces", "Upper Leg / Anterior" },
    };
    // The rule is only printed when a case fails. What is compared is the place of the chosen
    // point, such as "Knee / Anterior" for pin 41.
    for (auto& c : cases)
        EXPECT_EQ(placement(c.id), c.placement) << c.rule;
    // A trimmed title, and a point without inode kept under its id.
    EXPECT_EQ(inode("63")->title(), "Patellar Ligament");
    EXPECT_TRUE(Store::instance()->indexDictionary().contains("999"));
    EXPECT_FALSE(MainManager::center()->getPointsInfo().contains(inode("65")->title().value_or("")));
}

TEST_F(DemoBundle, MediaMoviesAndSettingsOfTheDemo)
{
    start("main");
    if (IsSkipped())
        return;
    auto store = Store::instance();
    auto& media = store->pinAnimationsDictionary();
    // A missing entry compares as an empty string, so the loop reports the id instead of following
    // a null pointer.
    for (auto id : { "101", "102", "103", "104", "105", "106", "107", "108", "109", "110", "111", "201", "209" })
        EXPECT_EQ(media.objectForKey(id) ? media.objectForKey(id)->key() : "", "item") << id;
    EXPECT_FALSE(media.contains("999"));
    EXPECT_FALSE(media.contains("120"));
    EXPECT_FALSE(inode("10")->stringForKey("animations"));
    EXPECT_EQ(inode("6")->stringForKey("animations"), "101,102");
    EXPECT_EQ(media.objectForKey("108")->stringForKey("child_id"), "109");
    EXPECT_EQ(media.objectForKey("110")->title(), "Trimmed title");
    EXPECT_EQ(media.objectForKey("110")->text(), "Line one***Line two");

    std::vector<std::string> titles;
    for (auto& movie : store->moviesArray())
        titles.push_back(movie->title().value_or(""));
    // "movie 10" belongs after "Movie 9". An order that ignored case but compared digits one by
    // one would put it before "Movie 2".
    EXPECT_EQ(titles, (std::vector<std::string> { "Loose Movie", "Missing Movie", "Movie 2", "Movie 9", "movie 10" }));

    EXPECT_EQ(store->setting("mail_title"), "Atlas feedback (later wins)");
    EXPECT_EQ(store->setting("link_appscreeen"), "http://127.0.0.1:8080/apps.xml");
    // Settings are read as text, so this one is the word false and not a bool.
    EXPECT_EQ(store->setting("reverseScalpelSystem"), "false");
}

TEST_F(DemoBundle, ReversedContentTurnsItsLayerChains)
{
    start("main-reversed");
    if (IsSkipped())
        return;
    auto manager = MainManager::center();
    // The nodes are picked up by header before the clock moves, because the reversal renames them:
    // the one found here as "Head & Neck - L3" is "Head & Neck - L2" afterwards.
    auto oldThird = manager->getPartWithName("Head & Neck - L3", nullptr);
    auto coloured = manager->getPartWithName("Upper Leg - L2 Colored", nullptr);
    auto ioMap = manager->getPartWithName("Upper Leg - IO Map", nullptr);
    auto upperThird = manager->getPartWithName("Upper Leg - L3", nullptr);
    advance(0.3);

    auto headParts = manager->getPartWithName("Head & Neck", nullptr)->findChild("parts");
    // Still a single chain: the part holds the old L3 as its new L2, and that one holds the new
    // L3.
    ASSERT_EQ(headParts->children().size(), 1u);
    EXPECT_EQ(headParts->firstChild(), oldThird);
    EXPECT_EQ(oldThird->header(), "Head & Neck - L2");
    EXPECT_EQ(oldThird->findChild("parts")->firstChild()->header(), "Head & Neck - L3");

    // The coloured layer and the I/O map stay in the tree, under their own layers.
    EXPECT_EQ(coloured->header(), "Upper Leg - L2 Colored");
    EXPECT_EQ(upperThird->header(), "Upper Leg - L2");
    // Two steps up pass the parts element. The I/O map hangs under the old L3, which is now L2,
    // while the coloured layer hangs under the new L3.
    EXPECT_EQ(ioMap->parent()->parent(), upperThird);
    EXPECT_EQ(manager->getPartWithName("Upper Leg - L3", nullptr)->findChild("parts")->firstChild(), coloured);
    EXPECT_EQ(Store::IOMapLayerForPart(manager->getPartWithName("Upper Leg", nullptr)), ioMap);
}

TEST_F(DemoBundle, AreaContentKeepsFlagsPerLevel)
{
    start("area");
    if (IsSkipped())
        return;
    auto manager = MainManager::center();
    EXPECT_TRUE(manager->hasArea());
    ASSERT_EQ(manager->areas().size(), 1u);
    EXPECT_EQ(manager->areas().front()->name(), "Velmora");
    EXPECT_TRUE(Store::instance()->arrayOfMainPartNavigation()[0].asDictionary()->contains("Thigh"));

    auto store = Store::instance();
    store->readDictOfFlags();
    EXPECT_EQ(store->dictFlags().allKeys(), (std::vector<std::string> { "Leg", "Leg - L2", "Leg - L3", "Leg - L4", "Leg - IO Map" }));
    for (auto& [level, table] : store->dictFlags()) {
        EXPECT_TRUE(NSUserDefaults::standardUserDefaults().boolForKey(level + "_flags")) << level;
        for (auto& [title, flag] : *table.asDictionary())
            EXPECT_TRUE(flag.boolValue()) << level << " " << title;
    }
    // The loop above also passes on empty tables, so this makes sure that at least one table holds
    // pins.
    EXPECT_GE(store->dictFlags()["Leg"].count(), 6u);
    // Named after the area, whatever part is on screen.
    EXPECT_TRUE(std::filesystem::exists(home.file("Documents/.flagsSettings_Velmora_en.plist")));
}
