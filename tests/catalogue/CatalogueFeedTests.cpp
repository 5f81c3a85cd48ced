/*
 * Fetches the product catalogue from a file server run by the test and checks what the store
 * parses, keeps on disk, falls back to and tries again. A fetch counts as over when the success or
 * the failure notification raises a counter, so the checks that follow see the store after it has
 * dealt with the outcome. Other tests run the parser alone on small feeds, check which help
 * language a locale gives, and read the demo bundle's own feed. The store is a single shared
 * instance, so its fixtures empty the cache folder and reset the store before they use it.
 */
#include "CatalogueHome.h"
#include "support/Eventually.h"
#include "DownloadHelpers.h"
#include "FileServer.h"

#include "catalogue/XMLContentScreenParser.h"
#include "content/Store.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "support/ScopedLocale.h"
#include "support/TestPaths.h"
#include "support/VirtualClockTest.h"

#include <cstdlib>
#include <filesystem>

namespace {

// The expectations below follow this text closely: p1 nests its prices in a price element, p2 has
// little but a url, the second list holds one product, and of the three help sections two are
// English and one German.
const char* const goodFeed = R"(<?xml version="1.0" encoding="UTF-8"?>
<catalogue>
  <nova_products>
    <product id="p1"><alert></alert><url>https://apps.example.invalid/p1</url><icon_url>http://127.0.0.1/i1.png</icon_url>
      <content_url>c1</content_url><system_name>S1</system_name><price><discount>10</discount><full>20</full></price></product>
    <product id="p2"><url>http://127.0.0.1/p2.html</url></product>
  </nova_products>
  <avialable>
    <product id="p3"><alert>Coming soon</alert></product>
  </avialable>
  <help>
    <language lang="en">
      <section name="Getting started"><file newname="Spin the organ" url="help/spin.mp4" from="12.5"/><file newname="Zoom" url="help/zoom.mp4"/></section>
      <section name="Layers"><file newname="Walk down" url="help/layers.mp4" from="3" to="9" loop="1"/></section>
    </language>
    <language lang="de"><section name="Erste Schritte"><file newname="Drehen" url="help/spin.mp4"/></section></language>
  </help>
  <memwarning title="Low memory" url="https://example.invalid/memory"/>
</catalogue>
)";

// The product as the parser is expected to give it: seven text fields are there even when the feed
// lacks them, as empty strings. A product with only an alert, such as p3, thus has eight entries,
// six of them empty.
Dictionary product(const char* id, Dictionary values)
{
    Dictionary product;
    for (const char* key : { "alert", "url", "icon_url", "content_url", "system_name", "discount", "full" })
        product.set(key, "");
    product.set("id", id);
    // Comes after the defaults, so that a value given by the caller replaces the empty one.
    for (const auto& [key, value] : values)
        product.set(key, value);
    return product;
}

class CatalogueFeed : public VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        clearCatalogueCache();
        // Clearing removes the folder itself, not just its files, so it is made again for the
        // copies that tests write there.
        std::filesystem::create_directories(catalogueCacheFile(""));
        // The network monitors say nothing new, so only the tests start fetches.
        Reachability::setStatusForTesting(NotReachable);
        // The reset comes after the cache is emptied and the network status is fixed, so the new
        // store starts from both.
        Store::resetInstance();
        store_ = Store::instance();
        store_->globalSettingsData()["link_appscreeen"] = server_.url("/apps.xml");
        // Success and failure both count, so a wait on the counter ends whichever way the fetch
        // goes. The token is kept because TearDown needs it to remove the observer.
        endToken_ = NSNotificationCenter::defaultCenter().addObserverForName("", nullptr, [this](const NSNotification& n) {
            if (n.name == "downloadOperationDidSucceedNotification" || n.name == "downloadOperationDidFailNotification")
                ++downloadEnds_;
        });
    }
    void TearDown() override
    {
        // The block writes to this fixture, so it must not stay registered once the fixture is
        // gone.
        NSNotificationCenter::defaultCenter().removeObserver(endToken_.get());
        Store::resetInstance();
        Reachability::setStatusForTesting(std::nullopt);
        VirtualClockTest::TearDown();
    }
    // One fetch, through to the store's handling of its outcome.
    void fetch()
    {
        // Read before the fetch starts, so that its end is seen however soon it comes. Comparing
        // with this value also lets one test fetch several times without setting the counter back.
        int before = downloadEnds_;
        store_->downloadingRemoteXML();
        ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return downloadEnds_ > before; }));
    }
    // Gives an empty string both when there are no lists and when the first list is empty; either
    // would make the double index below invalid.
    std::string firstProductID() const
    {
        const auto& apps = store_->apps3DData();
        return apps.empty() || apps[0].asArray()->empty() ? "" : apps[0][0]["id"].stringValue();
    }

    FileServer server_;
    std::shared_ptr<Store> store_;
    std::shared_ptr<NSObject> endToken_;
    int downloadEnds_ { 0 };
};

TEST_F(CatalogueFeed, FetchedParsedAndKept)
{
    server_.addFile("/apps.xml", goodFeed);
    fetch();

    ASSERT_TRUE(store_->hasApps3DData());
    // The outer array holds one list for each group: nova_products at 0 and avialable at 1. The
    // prices, nested in the feed, are expected flat beside the other fields.
    const Array expectedApps {
        Array { product("p1", { { "url", "https://apps.example.invalid/p1" }, { "icon_url", "http://127.0.0.1/i1.png" }, { "content_url", "c1" }, { "system_name", "S1" }, { "discount", "10" }, { "full", "20" } }),
            product("p2", { { "url", "http://127.0.0.1/p2.html" } }) },
        Array { product("p3", { { "alert", "Coming soon" } }) },
    };
    EXPECT_TRUE(store_->apps3DData() == expectedApps);
    ASSERT_EQ(store_->helpData().size(), 2u);
    EXPECT_EQ(store_->helpData()[0]["section"].stringValue(), "Getting started");
    // The whole dictionary is compared, so this also checks that "to" and "loop", which this file
    // element lacks, are left out and not set to empty strings.
    EXPECT_TRUE(store_->helpData()[0]["files"][0].asDictionary()->operator==(Dictionary { { "newname", "Spin the organ" }, { "from", "12.5" }, { "url", "help/spin.mp4" } }));
    EXPECT_TRUE(store_->helpData()[1]["files"][0].asDictionary()->operator==(Dictionary { { "newname", "Walk down" }, { "from", "3" }, { "to", "9" }, { "url", "help/layers.mp4" }, { "loop", "1" } }));
    EXPECT_EQ(store_->memoryWarningData()["url"].stringValue(), "https://example.invalid/memory");
    EXPECT_EQ(fileContents(catalogueCacheFile("apps.xml")), goodFeed);
    EXPECT_FALSE(store_->isNeedToDownloadContentScreenXML());
}

// After a good fetch, none of these replaces the kept copy or the catalogue.
struct BadFetch {
    // Also becomes the last part of the test's name, where googletest takes only letters, digits
    // and underscores.
    const char* name;
    FileServer::File answer;
};

class BadFeedFetch
    : public CatalogueFeed
    , public ::testing::WithParamInterface<BadFetch> { };

TEST_P(BadFeedFetch, LeavesTheLastGoodCopyInUse)
{
    server_.addFile("/apps.xml", goodFeed);
    fetch();
    ASSERT_EQ(firstProductID(), "p1");

    server_.addFile("/apps.xml", GetParam().answer);
    // Empties the catalogue in memory, so the products found after the bad fetch must have been
    // read again from the kept copy. Without this the checks would pass on what the first fetch
    // left behind.
    store_->setApps3DData({});
    fetch();
    EXPECT_EQ(fileContents(catalogueCacheFile("apps.xml")), goodFeed);
    EXPECT_TRUE(store_->hasApps3DData());
    EXPECT_EQ(firstProductID(), "p1");
    EXPECT_EQ(store_->helpData().size(), 2u);
}

FileServer::File answer(std::string body, int status = 200, std::optional<size_t> cut = std::nullopt)
{
    FileServer::File file;
    file.body = std::move(body);
    file.status = status;
    file.cutNextAfter = cut;
    return file;
}

// In CutTransfer the first 200 is the HTTP status and the second the point at which the transfer
// is cut. NotAFeed comes with status 200, so only its content, an html element left open, can give
// it away.
INSTANTIATE_TEST_SUITE_P(CatalogueFeed, BadFeedFetch,
    ::testing::Values(BadFetch { "ErrorPage", answer("<html><body>Server error</body></html>", 500) },
        BadFetch { "NotFound", answer("<html><body>Not found</body></html>", 404) },
        BadFetch { "CutTransfer", answer(goodFeed, 200, 200) },
        BadFetch { "NotAFeed", answer("<html><body>Maintenance</body>") },
        BadFetch { "EndlessBody", endlessAnswer("") }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CatalogueFeed, NoNetworkAtFirstStartFetchesAgainWhenItComesBack)
{
    // Nothing is served under this path and the cache is empty, so the failed fetch has no kept
    // copy to fall back on and the need for a download remains.
    store_->globalSettingsData()["link_appscreeen"] = server_.url("/absent.xml");
    fetch();
    EXPECT_TRUE(store_->isNeedToDownloadContentScreenXML());
    EXPECT_FALSE(store_->hasApps3DData());

    store_->globalSettingsData()["link_appscreeen"] = server_.url("/apps.xml");
    server_.addFile("/apps.xml", goodFeed);
    int before = downloadEnds_;
    // Off and then on makes the change that the store acts on: the second call starts the fetch by
    // itself, which is why the counter is read before both and fetch() is not used.
    store_->setIsAllowInternet(false);
    store_->setIsAllowInternet(true);
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return downloadEnds_ > before; }));
    EXPECT_FALSE(store_->isNeedToDownloadContentScreenXML());
    EXPECT_EQ(firstProductID(), "p1");
}

// At the first run, a fetch that leaves no catalogue (an error, a page that
// is not a feed) is tried again later, less often each time, although the
// network never changes; once a catalogue is read, no more.
TEST_F(CatalogueFeed, FetchThatLeavesNoCatalogueIsRetriedLater)
{
    server_.addFile("/apps.xml", answer("<html><body>Server error</body></html>", 500));
    fetch();
    EXPECT_FALSE(store_->hasApps3DData());
    EXPECT_TRUE(store_->isNeedToDownloadContentScreenXML());

    // Each delay is counted from the end of the attempt before it, and the second is twice the
    // first. The first retry gets status 200 with a page that is not well formed, so it too leaves
    // no catalogue.
    struct Retry {
        double delay;
        FileServer::File answer;
    } retries[] = {
        { Store::firstCatalogueRetryDelay, answer("<html><body><p>Maintenance</body></html>") },
        { 2 * Store::firstCatalogueRetryDelay, answer(goodFeed) },
    };
    for (const auto& retry : retries) {
        server_.addFile("/apps.xml", retry.answer);
        // Stops one second short of the retry, where the download must still be marked as needed;
        // the last second then brings the clock exactly to the delay.
        advance(retry.delay - 1);
        EXPECT_TRUE(store_->isNeedToDownloadContentScreenXML()) << "retried early";
        int before = downloadEnds_;
        advance(1);
        // The mark is checked before the answer is awaited, so it must go down when the retry
        // starts. If the retry fails, it has to be up again for the early check of the next round.
        EXPECT_FALSE(store_->isNeedToDownloadContentScreenXML()) << "not retried";
        ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return downloadEnds_ > before; }));
    }
    // One request from fetch() and one from each of the two retries.
    EXPECT_EQ(server_.requestCount("/apps.xml"), 3);
    EXPECT_EQ(firstProductID(), "p1");
    EXPECT_FALSE(store_->isNeedToDownloadContentScreenXML());

    // No wait between retries is longer than this, so a retry still pending would fall due here
    // and raise the request count.
    advance(Store::longestCatalogueRetryDelay);
    loop().runUntilIdle();
    EXPECT_EQ(server_.requestCount("/apps.xml"), 3);
}

// Differs from the first start without a network only in the copy already on disk: the fetch fails
// in the same way, but the catalogue is read and no download is needed.
TEST_F(CatalogueFeed, FailedFetchReadsTheKeptCopy)
{
    writeFile(catalogueCacheFile("apps.xml"), goodFeed);
    store_->globalSettingsData()["link_appscreeen"] = server_.url("/absent.xml");
    fetch();
    EXPECT_FALSE(store_->isNeedToDownloadContentScreenXML());
    EXPECT_EQ(firstProductID(), "p1");
}

TEST_F(CatalogueFeed, UnreadableKeptCopyLeavesNoCatalogue)
{
    writeFile(catalogueCacheFile("apps.xml"), "<catalogue><nova_products>");
    // Starts with one empty list in place, so the checks show that a failed parse clears what the
    // store held and does not merely add nothing.
    store_->setApps3DData(Array { Array {} });
    store_->parseContentScreenXML();
    EXPECT_FALSE(store_->hasApps3DData());
    EXPECT_TRUE(store_->apps3DData().empty());
    EXPECT_TRUE(store_->helpData().empty());
}

// The parser on its own, on small feeds.
class FeedParser : public ::testing::Test {
protected:
    // The parser reads from a path, so the text goes through a file. The language is set before
    // parsing because it decides which help block is kept. The callback has run by the time this
    // returns, and the tests check its result at once.
    std::shared_ptr<XMLContentScreenParser> parse(const std::string& feed, const std::string& lang = "en")
    {
        writeFile(catalogueCacheFile("feed-under-test.xml"), feed);
        auto parser = alloc_init<XMLContentScreenParser>();
        parser->setLang(lang);
        parser->setDelegate(parser, [this](bool ok) { parsed_ = ok; });
        parser->parseXMLFileAtUrl(catalogueCacheFile("feed-under-test.xml"));
        return parser;
    }
    void SetUp() override
    {
        clearCatalogueCache();
        std::filesystem::create_directories(catalogueCacheFile(""));
    }
    // Without a value until the parser reports, so a callback that never came differs from a
    // reported failure. It is not set back between calls to parse().
    std::optional<bool> parsed_;
};

TEST_F(FeedParser, TextWithEntitiesAndSeveralLinesIsReadWhole)
{
    // An XML reader may hand over such text in several pieces, split at the entities, so the
    // pieces have to be joined.
    auto parser = parse("<c><nova_products><product id=\"x\"><alert>Anatomy &amp; Physiology\nSecond line &lt;new&gt;</alert></product></nova_products></c>");
    EXPECT_EQ(parsed_, true);
    EXPECT_EQ(parser->apps3DData()[0][0]["alert"].stringValue(), "Anatomy & Physiology\nSecond line <new>");
}

TEST_F(FeedParser, HelpComesFromTheParsersLanguageOnly)
{
    // The feed has no French block, and the parser is expected to give an empty list for it, not
    // the English help.
    for (const char* lang : { "de", "en", "fr" }) {
        auto parser = parse(goodFeed, lang);
        std::vector<std::string> sections;
        for (const auto& section : parser->helpData())
            sections.push_back(section["section"].stringValue());
        if (std::string(lang) == "de")
            EXPECT_EQ(sections, std::vector<std::string> { "Erste Schritte" });
        else if (std::string(lang) == "en")
            EXPECT_EQ(sections, (std::vector<std::string> { "Getting started", "Layers" }));
        else
            EXPECT_TRUE(sections.empty()) << "no block for " << lang;
    }
}

TEST_F(FeedParser, ProductsOutsideTheirPlaceAreDroppedAndMissingAttributesLeftOut)
{
    auto parser = parse(R"(<c>
      <avialable><product id="early"/></avialable>
      <nova_products><product><url>u</url></product></nova_products>
      <help><x lang="en"><section><file url="a.mp4"/></section></x></help>
      <memwarning url="m"/>
    </c>)");
    EXPECT_EQ(parsed_, true);
    // Lists are made in document order, products placed by their parent's
    // name: the "avialable" product finds no list 1 yet and is dropped; the
    // "nova_products" one goes to list 0, without an "id".
    ASSERT_EQ(parser->apps3DData().size(), 2u);
    ASSERT_EQ(parser->apps3DData()[0].asArray()->size(), 1u);
    EXPECT_FALSE(parser->apps3DData()[0][0].asDictionary()->contains("id"));
    EXPECT_EQ(parser->apps3DData()[0][0]["url"].stringValue(), "u");
    // List 0 was made when "avialable" opened and list 1 when "nova_products" did. The second
    // product still went to list 0 by its parent's name, so list 1 stays empty.
    EXPECT_TRUE(parser->apps3DData()[1].asArray()->empty());
    // The block counts although its element is called "x": the lang attribute is what selects it.
    ASSERT_EQ(parser->helpData().size(), 1u);
    EXPECT_FALSE(parser->helpData()[0].asDictionary()->contains("section"));
    EXPECT_EQ(parser->helpData()[0]["files"][0]["url"].stringValue(), "a.mp4");
    EXPECT_EQ(parser->helpData()[0]["files"][0].asDictionary()->size(), 1u);
    EXPECT_FALSE(parser->memoryWarningData().contains("title"));
}

TEST_F(FeedParser, MalformedFeedReportsAnError)
{
    parse("<c><nova_products></c>");
    EXPECT_EQ(parsed_, false);
}

TEST(CatalogueLanguage, OnlyFrenchAndGermanAsSpokenAtHomeHaveTheirOwnHelp)
{
    // The languages string is a colon-separated list that goes before the locale, and only its
    // first entry decides: "fr_CA:fr" gives "en" although plain "fr" comes second, while
    // "fr:fr_CA" gives "fr".
    struct Case {
        const char* locale;
        const char* languages;
        const char* expected;
    } cases[] = {
        { "fr_FR.UTF-8", nullptr, "fr" },
        { "de_DE.UTF-8", nullptr, "de" },
        { "fr_CA.UTF-8", nullptr, "en" },
        { "de_AT.UTF-8", nullptr, "en" },
        { "en_GB.UTF-8", nullptr, "en" },
        { "es_ES.UTF-8", nullptr, "en" },
        { "en_GB.UTF-8", "de:fr", "de" },
        { "fr_FR.UTF-8", "fr_CA:fr", "en" },
        { "fr_CA.UTF-8", "fr:fr_CA", "fr" },
        { "C", nullptr, "en" },
    };
    for (const auto& c : cases) {
        ScopedLocale locale(c.locale, c.languages);
        EXPECT_EQ(Store::catalogueLanguage(), c.expected) << c.locale << " " << (c.languages ? c.languages : "");
    }
}

} // namespace

namespace {

// The demo bundle's own catalogue, served from its "site" folder as the local
// service serves it: the feed reads, and its help movies are bundle files.
class DemoCatalogue : public VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        clearCatalogueCache();
        std::filesystem::create_directories(catalogueCacheFile(""));
        bundle_ = buildDirectory() + "/bundles/reduced/main";
        // The site folder becomes the server's root, so "/apps.xml" is the file site/apps.xml in
        // the bundle.
        server_.server().set_mount_point("/", bundle_ + "/site");
        Store::resetInstance();
    }
    void TearDown() override
    {
        Store::resetInstance();
        VirtualClockTest::TearDown();
    }
    std::string bundle_;
    LoopbackServer server_;
};

TEST_F(DemoCatalogue, FeedListsProductsAndHelpMoviesThatTheBundleHolds)
{
    auto store = Store::instance();
    store->globalSettingsData()["link_appscreeen"] = server_.url("/apps.xml");
    bool ended = false;
    // Only success is listened for, so a fetch that fails shows up as a wait that runs out.
    auto token = NSNotificationCenter::defaultCenter().addObserverForName("downloadOperationDidSucceedNotification", nullptr, [&](const NSNotification&) { ended = true; });
    store->downloadingRemoteXML();
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return ended; }));
    NSNotificationCenter::defaultCenter().removeObserver(token.get());

    ASSERT_TRUE(store->hasApps3DData());
    ASSERT_EQ(store->apps3DData().size(), 2u);
    EXPECT_EQ(store->apps3DData()[0].asArray()->size(), 2u);
    EXPECT_EQ(store->apps3DData()[1][0]["alert"].stringValue(), "Spine Atlas is coming soon.");
    // Counted so that an empty help list, which would pass through the loops without a single
    // check, fails the test.
    size_t movies = 0;
    for (const Value& section : store->helpData()) {
        for (const Value& file : *section["files"].asArray()) {
            // Help movies are looked up from the bundle's root, whereas the icons and pages below
            // lie in its site folder.
            EXPECT_TRUE(std::filesystem::is_regular_file(bundle_ + "/" + file["url"].stringValue())) << file["url"].stringValue();
            ++movies;
        }
    }
    EXPECT_EQ(movies, 3u);
    for (const char* icon : { "/icons/knee.png", "/icons/heart.png", "/icons/spine.png", "/pages/knee.html", "/pages/tour.mp4" })
        EXPECT_TRUE(std::filesystem::is_regular_file(bundle_ + "/site" + icon)) << icon;
}

} // namespace
