/*
 * Gives the tests that use ContentTest their ground: a fresh app home and virtual clock, an empty
 * main bundle, and Store, MainManager and Logic dropped before and after each test. A test then
 * writes a fixture into the bundle, loads one straight into MainManager, or parses inline text on
 * its own. The fake controller is attached to the store in SetUp and answers loader() by reporting
 * the load as done.
 */
#include "ContentTest.h"

#include "support/TestPaths.h"

#include <filesystem>
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "content/XMLParser.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/Reachability.h"

void FakeMainController::loader()
{
    ++loaderCalls;
    Store::instance()->didLoaded();
}

void ContentTest::SetUp()
{
    // The user files are named after the first preferred language.
    setenv("LANG", "en_US.UTF-8", 1);
    setenv("LANGUAGE", "en", 1);
    VirtualClockTest::SetUp();
    NSUserDefaults::resetStandardUserDefaults();
    // The store's network monitors read no real network.
    Reachability::setStatusForTesting(NotReachable);
    // An empty bundle until a test puts content in it.
    std::filesystem::create_directories(bundleFile(""));
    NSBundle::setMainBundlePath(bundleFile(""));
    // The singletons go only after the new home and bundle path are in place, so that the Store
    // made by instance() below is created under them.
    Store::resetInstance();
    MainManager::resetCenter();
    Logic::resetCenter();
    controller = alloc_init<FakeMainController>();
    Store::instance()->setMainViewController(controller);
}

void ContentTest::TearDown()
{
    Store::resetInstance();
    MainManager::resetCenter();
    Logic::resetCenter();
    NSUserDefaults::resetStandardUserDefaults();
    VirtualClockTest::TearDown();
}

std::string ContentTest::bundleFile(const std::string& name) const
{
    return home.file("bundle/" + name);
}

void ContentTest::putContentInBundle(const std::string& fixtureName, const std::string& replace, const std::string& with)
{
    auto text = stringWithContentsOfFile(fixture(fixtureName)).value_or("");
    // Only the first occurrence is changed. The fixture must contain the text: with no match,
    // std::string::replace throws std::out_of_range and the test fails.
    if (!replace.empty())
        text.replace(text.find(replace), replace.size(), with);
    ASSERT_TRUE(writeToFile(text, bundleFile("Velmora.xml"), true));
}

std::string ContentTest::fixture(const std::string& name)
{
    return sourceDirectory() + "/tests/content/fixtures/" + name;
}

void ContentTest::load(const std::string& fixtureName)
{
    auto error = MainManager::center()->loadXMLFileAtPath(fixture(fixtureName));
    ASSERT_FALSE(error) << error->description();
    MainManager::center()->getParts();
}

std::shared_ptr<XMLNode> ContentTest::parse(const std::string& xml)
{
    auto parser = alloc_init<XMLParser>();
    auto document = parser->parseXMLData(xml, "inline");
    EXPECT_FALSE(parser->error()) << parser->error()->description();
    return document;
}

std::shared_ptr<XMLNode> ContentTest::part(const std::string& header)
{
    return MainManager::center()->getPartWithName(header, nullptr);
}
