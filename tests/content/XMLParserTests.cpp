/*
 * Parses short documents and the body content and checks what they leave in the store and the
 * logic: the point index, the media table, the movie list, the settings and the number of view
 * buttons. Points are indexed under their id while the skeleton is read, move to their pin's title
 * when the info follows, and the pins then claim their media, so the documents keep that order.
 * These results live in singletons, and tests that compare several documents reset them where an
 * earlier result could leak in. The last tests cover errors and the call at the end of a document.
 */
#include "ContentTest.h"

#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/System.h"
#include "content/XMLNode.h"
#include "content/XMLParser.h"

#include <gtest/gtest.h>

namespace {

// A document whose skeleton holds `parts` under a root part named "Root".
std::string skeleton(const std::string& rootViews, const std::string& parts, const std::string& rest = "")
{
    // The extra text goes behind the closed skeleton, so info and media passed in here come after
    // the points they refer to.
    return "<root><skeleton><part header=\"Root\"><views>" + rootViews + "</views><parts>" + parts
        + "</parts></part></skeleton>" + rest + "</root>";
}

// Passing the result as the parts of another call nests it one level deeper, which is how the
// index tests set the depth of a point.
std::string partWith(const std::string& header, const std::string& views, const std::string& parts = "")
{
    return "<part header=\"" + header + "\"><views>" + views + "</views><parts>" + parts + "</parts></part>";
}

// The x value serves as a label and need not be a number: it tells which of several points with
// one id was kept.
std::string viewWithPoint(const std::string& view, const std::string& infoid, const std::string& x)
{
    return "<view header=\"" + view + "\"><points><point infoid=\"" + infoid + "\" x=\"" + x + "\" y=\"1\"/></points></view>";
}

// The two fallbacks differ on purpose: "(none)" means no point is indexed, "?" means there is one
// without an x.
std::string indexedX(const std::string& title)
{
    auto point = Store::instance()->indexDictionary().objectForKey(title);
    return point ? point->stringForKey("x").value_or("?") : "(none)";
}

}

using XMLParserTest = ContentTest;

TEST_F(XMLParserTest, ViewsGetTheirDefaults)
{
    // The three views cover a title taken from the header, values of their own that must stay, and
    // a view with no header to take a title from.
    auto document = parse(skeleton(
        "<view header=\"Anterior\"/><view header=\"Lateral\" on=\"0\" title=\"Side\"/><view/>", ""));
    // The first step down is the skeleton, the second the root part.
    auto views = document->firstChild()->firstChild()->findChild("views")->children();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0]->title(), "Anterior");
    EXPECT_EQ(views[0]->stringForKey("on"), "1");
    EXPECT_EQ(views[1]->title(), "Side");
    EXPECT_EQ(views[1]->stringForKey("on"), "0");
    EXPECT_FALSE(views[2]->title());
    EXPECT_EQ(views[2]->stringForKey("on"), "1");
}

TEST_F(XMLParserTest, ElementTextJoinsEveryPiece)
{
    // The hint's text arrives in pieces around the entity, which is decoded once: "sup&amp;inf;"
    // becomes "sup&inf;". The CDATA section is left out, and "a" and "b" on either side of it are
    // joined.
    auto document = parse("<root>outside<hint>swipe;\n  sup&amp;inf;</hint><movie title=\"m\">a<![CDATA[skipped]]>b</movie></root>");
    EXPECT_EQ(document->findChild("hint")->text(), "swipe;\n  sup&inf;");
    // Text belongs to the element directly around it, so the root does not collect that of its
    // children.
    EXPECT_EQ(document->text(), "outside");
    EXPECT_EQ(document->findChild("movie")->text(), "ab");
}

TEST_F(XMLParserTest, IndexKeepsOnePointPerPin)
{
    // Depth decides first: Chest lies inside Trunk, one level below Arm, so Arm's later point does
    // not replace it. At equal depth the views' order decides, as when Lateral replaces Medial.
    // I/O maps and coloured layers do not replace a point even when they lie deeper, but a
    // coloured layer's point gives way to an ordinary part's.
    struct Case {
        const char* name;
        std::string document;
        std::string expectedX;
    } cases[] = {
        { "a deeper part wins over the root part",
            skeleton(viewWithPoint("Anterior", "1", "root"), partWith("Trunk", viewWithPoint("Anterior", "1", "trunk"))),
            "trunk" },
        { "a later, shallower part does not win",
            skeleton("", partWith("Trunk", "", partWith("Chest", viewWithPoint("Anterior", "1", "chest"))) + partWith("Arm", viewWithPoint("Anterior", "1", "arm"))),
            "chest" },
        { "equal level: the view earlier in the list wins",
            skeleton("", partWith("Trunk", viewWithPoint("Medial", "1", "medial") + viewWithPoint("Lateral", "1", "lateral"))),
            "lateral" },
        { "equal level and view: the first stays",
            skeleton("", partWith("Trunk", viewWithPoint("Lateral", "1", "first") + viewWithPoint("Lateral", "1", "second"))),
            "first" },
        { "a view outside the list counts as earlier",
            skeleton("", partWith("Trunk", viewWithPoint("Lateral", "1", "lateral") + viewWithPoint("Trunk Scan R40", "1", "scan"))),
            "scan" },
        { "a holder on a view outside the list stays",
            skeleton("", partWith("Trunk", viewWithPoint("Trunk Scan R40", "1", "scan") + viewWithPoint("Anterior", "1", "anterior"))),
            "scan" },
        { "an I/O map never replaces",
            skeleton("", partWith("Trunk", viewWithPoint("Medial", "1", "trunk"), partWith("Trunk - L2", "", partWith("Trunk - IO Map", viewWithPoint("Anterior", "1", "iomap"))))),
            "trunk" },
        { "a coloured layer never replaces",
            skeleton("", partWith("Trunk", viewWithPoint("Medial", "1", "trunk"), partWith("Trunk - L2 Nerves", viewWithPoint("Anterior", "1", "colored")))),
            "trunk" },
        { "an ordinary part replaces a coloured layer",
            skeleton("", partWith("Trunk", "", partWith("Trunk - L2 Nerves", viewWithPoint("Anterior", "1", "colored"))) + partWith("Arm", viewWithPoint("Medial", "1", "arm"))),
            "arm" },
    };
    for (auto& c : cases) {
        // The cases share pin id "1", so a point left from the case before would compete with the
        // new ones. The new store has to be given the controller again before it parses.
        Store::resetInstance();
        Store::instance()->setMainViewController(controller);
        parse(c.document);
        EXPECT_EQ(indexedX("1"), c.expectedX) << c.name;
    }
}

TEST_F(XMLParserTest, PinsMoveFromIdToTitleWhenTheirInfoIsRead)
{
    load("body.xml");
    auto& index = Store::instance()->indexDictionary();
    // Title trimmed of the line break; the point of the deeper part is kept.
    ASSERT_TRUE(index.objectForKey("Heart"));
    EXPECT_EQ(index.objectForKey("Heart")->stringForKey("x"), "330");
    // The entry is moved and not copied: the old id must no longer find the point.
    EXPECT_FALSE(index.objectForKey("1"));
    // No inode for 999: it stays under its id.
    EXPECT_TRUE(index.objectForKey("999"));
    // Spleen has no point and is not indexed.
    EXPECT_FALSE(index.objectForKey("Spleen"));
    // The comparison covers the order of the keys too, with the unmoved id ahead of the titles.
    EXPECT_EQ(index.allKeys(), (std::vector<std::string> { "999", "Heart", "Lung", "Liver", "Rib", "Nerve" }));
}

TEST_F(XMLParserTest, MediaIsClaimedByPinsAndUnsuppliedIdsAreDropped)
{
    load("body.xml");
    auto& media = Store::instance()->pinAnimationsDictionary();
    EXPECT_EQ(media.allKeys(), (std::vector<std::string> { "101", "102", "201" }));
    auto picture = media.objectForKey("101");
    EXPECT_EQ(picture->key(), "item");
    // The tab goes, the text is whole.
    EXPECT_EQ(picture->title(), "Heart picture");
    EXPECT_EQ(picture->text(), "Line one***Line two");
    EXPECT_EQ(picture->stringForKey("child_id"), "102");
    // The claim is stored as a reference to the pin's node, so it is read with node() and not as a
    // string.
    auto claimedBy = media.objectForKey("102")->dattributes().node("pin_title");
    ASSERT_TRUE(claimedBy);
    EXPECT_EQ(claimedBy->title(), "Heart");
    auto lung = MainManager::center()->getPointsInfo().objectForKey("Lung");
    ASSERT_TRUE(lung);
    // 999 has no item, so the pin shows no media at all.
    EXPECT_FALSE(lung->stringForKey("animations"));
    // Spleen has no point: it claims nothing and keeps its list.
    auto pointsInfo = MainManager::center()->systems().front()->infopoints();
    // The pin is looked up in the info tree itself, since a pin without a point cannot be reached
    // through the index.
    auto spleen = pointsInfo->findChild("inode", "6", "id");
    EXPECT_EQ(spleen->stringForKey("animations"), "103");
    EXPECT_FALSE(media.contains("103"));
    EXPECT_FALSE(media.contains("120"));
}

TEST_F(XMLParserTest, ADuplicateMediaIdLinksBothItemsToTheirPin)
{
    auto document = parse(skeleton(viewWithPoint("Anterior", "1", "5"), "",
        "<info><pointsinfo><inode id=\"1\" title=\"Heart\" animations=\"101\"/></pointsinfo></info>"
        "<media><item id=\"101\" title=\"First\"/><item id=\"101\" title=\"Second\"/></media>"));
    auto& media = Store::instance()->pinAnimationsDictionary();
    // The later item stands in the table; both name the pin, not each other.
    auto second = media.objectForKey("101");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->title(), "Second");
    // The table has room for one item per id, so the first item can be reached only through the
    // document.
    auto items = document->findChild("media")->children();
    ASSERT_EQ(items.size(), 2u);
    for (auto& item : items) {
        auto pin = item->dattributes().node("pin_title");
        ASSERT_TRUE(pin) << *item->title();
        // The key is checked because a wrong link could point at the other item, which is also a
        // node with a title.
        EXPECT_EQ(pin->key(), "inode") << *item->title();
        EXPECT_EQ(pin->title(), "Heart") << *item->title();
    }
}

TEST_F(XMLParserTest, TwoPinsWithOneTitleKeepBothPoints)
{
    // The capture covers just the parse and ends before the checks, so their own output is not
    // swallowed.
    testing::internal::CaptureStderr();
    // The second title ends in a blank. Trimming makes both "Vein", and that is what brings about
    // the clash.
    auto document = parse(skeleton(viewWithPoint("Anterior", "1", "first") + viewWithPoint("Lateral", "2", "second"), "",
        "<info><pointsinfo><inode id=\"1\" title=\"Vein\"/><inode id=\"2\" title=\"Vein \"/></pointsinfo></info>"));
    auto said = testing::internal::GetCapturedStderr();
    // The first pin keeps the title; the second stays under its id, said on stderr.
    EXPECT_EQ(indexedX("Vein"), "first");
    EXPECT_EQ(indexedX("2"), "second");
    EXPECT_NE(said.find("\"Vein\""), std::string::npos) << said;

    // The pin list names the inode whose point holds the title.
    MainManager::center()->callbackParser(document);
    auto vein = MainManager::center()->getPointsInfo().objectForKey("Vein");
    ASSERT_TRUE(vein);
    // Both inodes end up with the same title, so the id is what tells them apart.
    EXPECT_EQ(vein->stringForKey("id"), "1");
}

TEST_F(XMLParserTest, ItemTitlesKeepLineBreaksInodeTitlesLoseThem)
{
    // The tab and line breaks are written as character references, because XML turns raw ones in
    // an attribute into blanks.
    auto document = parse(skeleton(viewWithPoint("Anterior", "1", "1"), "",
        "<info><pointsinfo><inode id=\"1\" title=\"&#9;Heart&#10;\" animations=\"7\"/></pointsinfo></info>"
        "<media><item id=\"7\" title=\" Picture&#10;\"/></media>"));
    ASSERT_TRUE(document);
    EXPECT_TRUE(Store::instance()->indexDictionary().contains("Heart"));
    // The leading blank is gone and the line break at the end is kept, while the inode title above
    // loses both of its control characters.
    EXPECT_EQ(Store::instance()->pinAnimationsDictionary().objectForKey("7")->title(), "Picture\n");
}

TEST_F(XMLParserTest, MoviesAreListedOnceBySourceAndTitle)
{
    // A match in either source or title is enough to drop a movie: "B" repeats a.mp4 and the
    // second "A" repeats the title. Missing values do not match each other, so both untitled
    // movies stay, and so do both without a source.
    parse("<root><movie title=\"A\" src=\"a.mp4\"/><movie title=\"B\" src=\"a.mp4\"/><movie title=\"A\" src=\"c.mp4\"/>"
          "<movie src=\"d.mp4\"/><movie src=\"e.mp4\"/><movie title=\"F\"/><movie title=\"G\"/></root>");
    std::vector<std::string> listed;
    for (auto& movie : Store::instance()->moviesArray())
        listed.push_back(movie->title().value_or("") + "|" + movie->getSrc().value_or(""));
    EXPECT_EQ(listed, (std::vector<std::string> { "A|a.mp4", "|d.mp4", "|e.mp4", "F|", "G|" }));
}

TEST_F(XMLParserTest, SettingsAreTheChildrenOfGroupsAndLaterOnesWin)
{
    load("body.xml");
    auto store = Store::instance();
    // The text is that of the later entry, so reading a setting again replaces the earlier value.
    EXPECT_EQ(store->setting("mail_title"), "Atlas feedback (later wins)");
    EXPECT_EQ(store->setting("mail_to"), "demo@example.invalid");
    EXPECT_EQ(store->setting("middle_part"), "Trunk");
    EXPECT_FALSE(store->setting("whiterect"));
    EXPECT_FALSE(store->setting("quicknavigation"));
    EXPECT_FALSE(store->setting("general"));
}

TEST_F(XMLParserTest, ViewButtonCountFollowsTheLongestViewList)
{
    std::string nine;
    for (int i = 0; i < 9; ++i)
        nine += "<view header=\"v" + std::to_string(i) + "\"/>";
    // Nine views are capped at 6, and the small part's single view does not lower the count.
    parse(skeleton(nine, partWith("Small", "<view header=\"Anterior\"/>")));
    EXPECT_EQ(Logic::center()->maxViewsButtonsForView(), 6);

    // Without the reset the 6 from the document above could hide the lower limit, which is 3 even
    // for an empty list.
    Logic::resetCenter();
    parse(skeleton("", ""));
    EXPECT_EQ(Logic::center()->maxViewsButtonsForView(), 3);
    // No reset is needed from here on because the lists grow: four views give 4 and five give 5.
    parse(skeleton("<view/><view/><view/><view/>", ""));
    EXPECT_EQ(Logic::center()->maxViewsButtonsForView(), 4);
    parse(skeleton("<view/><view/><view/><view/><view/>", ""));
    EXPECT_EQ(Logic::center()->maxViewsButtonsForView(), 5);
}

TEST_F(XMLParserTest, MalformedContentReportsWhereAndBuildsNothing)
{
    // A value returned here means failure; success returns none.
    auto error = MainManager::center()->loadXMLFileAtPath(fixture("malformed.xml"));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->line, 5);
    EXPECT_EQ(error->column, 5);
    // The description starts its position with file name, line and column, so a content author can
    // go straight to the place.
    EXPECT_NE(error->description().find("malformed.xml:5:5: "), std::string::npos) << error->description();
    // An error in the middle of the file must leave no half-built content in the manager.
    EXPECT_TRUE(MainManager::center()->systems().empty());
    EXPECT_FALSE(MainManager::center()->currentPart());
}

TEST_F(XMLParserTest, MissingOrEmptyContentReportsAnError)
{
    auto missing = MainManager::center()->loadXMLFileAtPath(home.file("nothing.xml"));
    ASSERT_TRUE(missing);
    EXPECT_NE(missing->description().find("nothing.xml"), std::string::npos);

    auto parser = alloc_init<XMLParser>();
    // Empty text counts as an error and not as an empty document, so callers need to check for a
    // null result.
    EXPECT_FALSE(parser->parseXMLData("", "empty"));
    EXPECT_TRUE(parser->error());
    // The quote of the header is never closed, so the parse fails within the first and only line.
    EXPECT_FALSE(parser->parseXMLData("<root><part header=\"x></root>", "broken"));
    ASSERT_TRUE(parser->error());
    EXPECT_EQ(parser->error()->line, 1);
}

TEST_F(XMLParserTest, EndOfDocumentCallReachesOnlyALiveDelegate)
{
    struct Receiver : NSObject {
        void done(const std::shared_ptr<XMLNode>& document) { received = document; }
        std::shared_ptr<XMLNode> received;
    };
    auto receiver = alloc_init<Receiver>();
    auto parser = alloc_init<XMLParser>();
    parser->setDelegate(receiver, &Receiver::done);
    auto document = parser->parseXMLData("<root><skeleton/></root>", "inline");
    // The receiver gets the very node that the parse returns, not a copy of it.
    EXPECT_EQ(receiver->received, document);
    EXPECT_EQ(document->key(), "root");

    auto gone = alloc_init<XMLParser>();
    {
        // This receiver dies at the end of the block, before the parse. The parser must then skip
        // the call and still return its document.
        auto shortLived = alloc_init<Receiver>();
        gone->setDelegate(shortLived, &Receiver::done);
    }
    EXPECT_TRUE(gone->parseXMLData("<root/>", "inline"));
}
