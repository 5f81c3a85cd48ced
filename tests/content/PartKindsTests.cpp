/*
 * Checks how Store reads the kind of a part from its header and how it walks, measures and
 * reverses chains of layers. The header text decides whether a part is a layer, a coloured layer
 * or an IO map, and the tree walks rest on those answers. Sub-parts sit inside a "parts" node, so
 * one level of parts is two levels of nodes. Reversal moves nodes and renames them, so tests that
 * need a certain node afterwards fetch it first. The last test takes the navigation rectangles
 * that endParsingData works out from the loaded content.
 */
#include "ContentTest.h"

#include "content/GlobalIndex.h"
#include "content/MainManager.h"
#include "content/ScreenGeometry.h"
#include "content/Store.h"
#include "platform/foundation/NSNotification.h"
#include "content/XMLNode.h"
#include "platform/graphics/CGGeometry.h"

#include <gtest/gtest.h>

namespace {

// Lists the headers of the children of a "parts" node. Null gives an empty list, just as a "parts"
// node without children does, so this helper cannot tell the two apart.
std::vector<std::string> headersOf(const std::shared_ptr<XMLNode>& parts)
{
    std::vector<std::string> headers;
    if (parts) {
        for (auto& child : parts->children())
            headers.push_back(child->header().value_or("?"));
    }
    return headers;
}

// Gives different text for a null result and for a node without a header, so that a failed search
// can be expected by name.
std::string headerOf(const std::shared_ptr<XMLNode>& node)
{
    return node ? node->header().value_or("(no header)") : "(nothing)";
}

}

TEST(PartKinds, HeadersNameTheirKind)
{
    // The layer number takes one character and the rest is the coloured suffix. "Trunk - L12"
    // therefore reads as layer 1 with the suffix "2" and counts as coloured, while "Trunk - L" has
    // no suffix. The kinds do not exclude each other: "Trunk - L3 - IO Map" is all three.
    struct Case {
        const char* header;
        bool layer;
        bool colored;
        bool ioMap;
        const char* coloredName;
    } cases[] = {
        { "Trunk", false, false, false, "" },
        { "Trunk - L2", true, false, false, "" },
        { "Trunk - L", true, false, false, "" },
        { "Trunk - L2 Nerves", true, true, false, " Nerves" },
        { "Trunk - L12", true, true, false, "2" },
        { "Trunk - IO Map", false, false, true, "" },
        { "Trunk - L3 - IO Map", true, true, true, " - IO Map" },
        { "", false, false, false, "" },
    };
    for (auto& c : cases) {
        EXPECT_EQ(Store::isLayer(c.header), c.layer) << c.header;
        EXPECT_EQ(Store::isColored(c.header), c.colored) << c.header;
        EXPECT_EQ(Store::isIOMap(c.header), c.ioMap) << c.header;
        EXPECT_EQ(Store::getColoredNameFrom(c.header), c.coloredName) << c.header;
    }
    // A node without a header and a null node both have to answer no instead of failing.
    auto nameless = alloc_init<XMLNode>(&XMLNode::initWithKey, std::string("part"));
    EXPECT_FALSE(Store::isLayer(nameless));
    EXPECT_FALSE(Store::isColored(nameless));
    EXPECT_FALSE(Store::isIOMap(std::shared_ptr<XMLNode>()));
}

TEST(PartKinds, LayerNumbersAndColouredSuffixesCountInCharacters)
{
    struct Case {
        const char* name;
        const char* header;
        bool colored;
        const char* coloredName;
    } cases[] = {
        { "an Arabic-Indic layer number", "Leg - L\u0662", false, "" },
        { "a full-width layer number", "Leg - L\uff12", false, "" },
        { "a full-width number and a suffix", "Leg - L\uff12 Colored", true, " Colored" },
        { "a suffix in another script", "\u811a - L2 \u5f69\u8272", true, " \u5f69\u8272" },
    };
    for (auto& c : cases) {
        EXPECT_EQ(Store::isColored(c.header), c.colored) << c.name;
        EXPECT_EQ(Store::getColoredNameFrom(c.header), c.coloredName) << c.name;
    }
}

using PartKindsTree = ContentTest;

TEST_F(PartKindsTree, LevelsFollowTheDepthTable)
{
    auto document = parse(
        "<root><skeleton><part header=\"d1\"><parts><part header=\"d2\"><parts><part header=\"d3\"><parts>"
        "<part header=\"d4\"><parts><part header=\"d5\"><parts><part header=\"d6\"><parts><part header=\"d7\"/>"
        "</parts></part></parts></part></parts></part></parts></part></parts></part></parts></part></skeleton>"
        "<odd><part header=\"missed\"/></odd></root>");
    std::vector<int> levels;
    // Steps from each part through its "parts" node to the first sub-part. d7 has no "parts" node,
    // which ends the loop after seven levels.
    for (auto node = document->firstChild()->firstChild(); node; node = node->findChild("parts") ? node->findChild("parts")->firstChild() : nullptr)
        levels.push_back(Store::getLevelOfPart(node));
    // Level and depth are not the same number: d4 gives 4, d5 and d6 both give 6, and d7 gives 7.
    EXPECT_EQ(levels, (std::vector<int> { 0, 1, 2, 4, 6, 6, 7 }));
    // root -> odd -> part: the climb by twos never meets the document element.
    EXPECT_EQ(Store::getLevelOfPart(document->findChild("odd")->firstChild()), 0);
    EXPECT_EQ(Store::getLevelOfPart(nullptr), 0);
}

TEST_F(PartKindsTree, LayerChainsAreWalkedThroughTheirParts)
{
    load("body.xml");
    auto trunk = part("Trunk");
    // The walk goes Trunk, L2, L3 and on to the IO map below L3. The IO map counts as the deepest
    // layer here although isLayer() says no to its header.
    EXPECT_EQ(headerOf(Store::deepestLayerForPart(trunk)), "Trunk - IO Map");
    EXPECT_EQ(headerOf(Store::IOMapLayerForPart(trunk)), "Trunk - IO Map");
    EXPECT_TRUE(Store::hasIOMap(trunk));
    // A part without sub-parts is its own deepest layer, unlike a part whose sub-parts include no
    // layer.
    EXPECT_EQ(headerOf(Store::deepestLayerForPart(part("Finger"))), "Finger");
    // Sub-parts but no layer among them: nothing.
    EXPECT_EQ(headerOf(Store::deepestLayerForPart(part("Arm"))), "(nothing)");
    EXPECT_FALSE(Store::hasIOMap(part("Arm")));
    EXPECT_EQ(headerOf(Store::layerPartOrColoredPartForPart(trunk)), "Trunk - L2");
    EXPECT_EQ(headerOf(Store::coloredLayerPartForPart(part("Trunk - L2"))), "Trunk - L2 Colored");
    // The starting part matters: from L2 the search finds L2's coloured layer, from Trunk it ends
    // at the IO map.
    EXPECT_EQ(headerOf(Store::coloredLayerPartForPart(trunk)), "Trunk - IO Map");
    EXPECT_EQ(headerOf(Store::coloredLayerPartForPart(part("Arm"))), "(nothing)");
}

TEST_F(PartKindsTree, LayersFindTheirPartAndTheirDepth)
{
    load("body.xml");
    auto trunk = part("Trunk");
    // Climbs out of the layers to the part they belong to. A part that is no layer is returned as
    // it is.
    EXPECT_EQ(Store::getPartNotLayer(part("Trunk - L3")), trunk);
    EXPECT_EQ(Store::getPartNotLayer(part("Trunk - L2 Colored")), trunk);
    EXPECT_EQ(Store::getPartNotLayer(trunk), trunk);
    // The part itself counts as 1 and each plain layer down the chain adds one, so L3 is 1 + 1 + 1
    // = 3.
    EXPECT_EQ(Store::levelOfLayerPart(trunk), 1);
    EXPECT_EQ(Store::levelOfLayerPart(part("Trunk - L2")), 2);
    EXPECT_EQ(Store::levelOfLayerPart(part("Trunk - L3")), 3);
    // "Colored" layers do not count.
    EXPECT_EQ(Store::levelOfLayerPart(part("Trunk - L2 Colored")), 2);
    EXPECT_EQ(Store::getLayerInPart(trunk, "Trunk - L3"), part("Trunk - L3"));
    // A missing layer falls back to the deepest plain layer, L3, not to the IO map below it. A
    // part without layers falls back to itself, as Arm does.
    EXPECT_EQ(Store::getLayerInPart(trunk, "Trunk - L9"), part("Trunk - L3"));
    EXPECT_EQ(Store::getLayerInPart(trunk, "Trunk"), trunk);
    EXPECT_EQ(Store::getLayerInPart(part("Arm"), "Arm - L2"), part("Arm"));
}

TEST_F(PartKindsTree, ReversalTurnsACleanChainUpsideDown)
{
    auto document = parse(
        "<root><skeleton><part header=\"Head\"><parts><part header=\"Eye\"/>"
        "<part header=\"Head - L1\"><parts><part header=\"Head - L2\"><parts><part header=\"Head - L3\"><parts/></part></parts></part></parts></part>"
        "</parts></part></skeleton></root>");
    auto head = document->firstChild()->firstChild();
    auto headParts = head->findChild("parts");
    // The three nodes are held before the reversal, since afterwards neither their place nor their
    // header leads to the same node.
    auto first = headParts->children()[1];
    auto second = first->findChild("parts")->firstChild();
    auto third = second->findChild("parts")->firstChild();

    Store::reverseLayers(first);

    // Headers are renumbered from 2 by the new position: the old L3 becomes L2, the old L2 becomes
    // L3 and the old L1 becomes L4. Eye is no layer and keeps its place.
    EXPECT_EQ(headersOf(headParts), (std::vector<std::string> { "Eye", "Head - L2" }));
    EXPECT_EQ(headParts->children()[1], third);
    EXPECT_EQ(third->parent(), headParts);
    EXPECT_EQ(headersOf(third->findChild("parts")), (std::vector<std::string> { "Head - L3" }));
    EXPECT_EQ(third->findChild("parts")->firstChild(), second);
    EXPECT_EQ(second->parent(), third->findChild("parts"));
    EXPECT_EQ(headersOf(second->findChild("parts")), (std::vector<std::string> { "Head - L4" }));
    EXPECT_EQ(second->findChild("parts")->firstChild(), first);
    // The former top layer is now the innermost one and keeps its "parts" node, emptied, so
    // nothing points back up the chain.
    EXPECT_TRUE(first->findChild("parts")->children().empty());
}

TEST_F(PartKindsTree, ReversalKeepsColouredLayersAndIOMapsWithTheirLayers)
{
    load("body.xml");
    auto trunk = part("Trunk");
    // Fetched by name before the reversal, because the name "Trunk - L2" belongs to the old L3
    // afterwards.
    auto l2 = part("Trunk - L2");
    auto l3 = part("Trunk - L3");
    auto colored = part("Trunk - L2 Colored");
    auto ioMap = part("Trunk - IO Map");

    Store::reverseLayers(l2);

    // Nothing is dropped and no coloured layer becomes a plain one.
    EXPECT_EQ(headersOf(trunk->findChild("parts")), (std::vector<std::string> { "Chest", "Trunk - L2" }));
    EXPECT_EQ(trunk->findChild("parts")->children()[1], l3);
    // The old L3 keeps its own IO map and takes the old L2, now named L3, after it.
    EXPECT_EQ(headersOf(l3->findChild("parts")), (std::vector<std::string> { "Trunk - IO Map", "Trunk - L3" }));
    EXPECT_EQ(ioMap->parent(), l3->findChild("parts"));
    EXPECT_EQ(headersOf(l2->findChild("parts")), (std::vector<std::string> { "Trunk - L2 Colored" }));
    EXPECT_EQ(colored->parent(), l2->findChild("parts"));
    // A coloured layer goes along with its layer but is not renumbered: its parent is now called
    // L3, its own header still says L2.
    EXPECT_EQ(colored->header(), "Trunk - L2 Colored");
}

TEST_F(PartKindsTree, StartUpSchedulesReversalsOnlyForTopLayers)
{
    load("body.xml");
    auto store = Store::instance();
    // findLayersPart starts at Body and reaches Trunk's chain below it. The chain's top layer, L2,
    // is the place to reverse from; L3 is a layer too but belongs to the same chain.
    store->findLayersPart(part("Body"));
    // Nothing moves before the main screen has been built.
    EXPECT_EQ(headerOf(Store::layerPartOrColoredPartForPart(part("Trunk"))), "Trunk - L2");
    advance(0.3);
    auto top = Store::layerPartOrColoredPartForPart(part("Trunk"));
    // Names follow the position, so the layer next to Trunk is called L2 before and after the
    // reversal.
    EXPECT_EQ(headerOf(top), "Trunk - L2");
    EXPECT_EQ(headerOf(top->findChild("parts")->lastChild()), "Trunk - L3");
    EXPECT_EQ(headerOf(Store::deepestLayerForPart(part("Trunk"))), "Trunk - IO Map");
}

TEST_F(PartKindsTree, QuickNavigationRectanglesComeFromTheZoomRecords)
{
    load("body.xml");
    auto store = Store::instance();
    // globalIndex is global and keeps its value between tests, so it is set before endParsingData
    // runs.
    globalIndex = 0;
    store->endParsingData({});
    auto& maps = store->arrayOfMainPartNavigation();
    // One table per view, each going from part header to rectangle text. The first is Anterior and
    // the second Lateral.
    ASSERT_EQ(maps.size(), 4u);
    // Trunk on Anterior: zoomout (100, 60), scale 50 %.
    float x = 100 * (2.0f / 3.0f) * 0.6465116f;
    float y = 60 * (2.0f / 3.0f) * 0.6464286f;
    float w = 0.5f * 480 * (2.0f / 3.0f) * 0.6465116f;
    float h = 0.5f * 630 * (2.0f / 3.0f) * 0.6464286f;
    auto rect = maps[0]["Trunk"].stringValue();
    EXPECT_EQ(rect.substr(0, 2), "{{") << rect;
    // The rectangle is stored as text, so it is parsed back and compared with a small tolerance
    // instead of digit by digit.
    auto parsed = CGRectFromString(rect);
    EXPECT_NEAR(parsed.origin.x, x, 1e-3);
    EXPECT_NEAR(parsed.origin.y, y, 1e-3);
    EXPECT_NEAR(parsed.size.width, w, 1e-3);
    EXPECT_NEAR(parsed.size.height, h, 1e-3);
    // Chest is composed into Body's picture through Trunk.
    auto chest = CGRectFromString(maps[0]["Chest"].stringValue());
    // Chest's offset of 200 is first halved by Trunk's scale, then Trunk's own offset of 100 is
    // added: (66.67 + 66.67) * 0.6465116, about 86.2.
    EXPECT_NEAR(chest.origin.x, (0.5f * 200 * (2.0f / 3.0f) + 100 * (2.0f / 3.0f)) * 0.6465116f, 1e-3);
    // Trunk has a Lateral view, Arm has not; no part has Medial or Posterior.
    EXPECT_TRUE(maps[1].asDictionary()->contains("Trunk"));
    EXPECT_FALSE(maps[1].asDictionary()->contains("Arm"));
    EXPECT_TRUE(maps[2].asDictionary()->empty());
    EXPECT_TRUE(maps[3].asDictionary()->empty());
    // Layers get no rectangle.
    EXPECT_FALSE(maps[0].asDictionary()->contains("Trunk - L2"));
}
