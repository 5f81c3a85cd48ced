// Content nested far deeper than any real model: nothing may walk it with a
// call per level (the stack would overflow under the sanitizers long before
// these depths), and the reader refuses it with a reason.
#include "ContentTest.h"

#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "content/XMLParser.h"

#include <gtest/gtest.h>

namespace {

constexpr int kDeep = 100000;

using Node = std::shared_ptr<XMLNode>;

Node element(const std::string& key, const Node& parent, const std::string& header = "")
{
    auto node = alloc_init<XMLNode>(&XMLNode::initWithKey, key);
    if (!header.empty())
        node->dattributes().set("header", header);
    if (parent) {
        node->setParent(parent);
        parent->children().push_back(node);
    }
    return node;
}

// A part holding `count` parts, each inside the one before; the headers come
// from `headerOf(level)`. Answers the deepest part.
Node nestParts(const Node& top, int count, const std::function<std::string(int)>& headerOf)
{
    auto current = top;
    for (int level = 1; level <= count; ++level)
        current = element("part", element("parts", current), headerOf(level));
    return current;
}

}

TEST(DeepContent, ADeepTreeIsSearchedAndFreedWithoutACallPerLevel)
{
    auto document = element("root", nullptr);
    auto top = element("part", element("skeleton", document), "Body");
    auto deepest = nestParts(top, kDeep, [](int level) { return "Part " + std::to_string(level); });

    EXPECT_EQ(MainManager::center()->getPartWithName("Part " + std::to_string(kDeep), top), deepest);
    EXPECT_FALSE(MainManager::center()->getPartWithName("Nowhere", top));
    MainManager::resetCenter();

    // Only the document holds the tree now: dropping it frees every level.
    std::weak_ptr<XMLNode> watch = deepest;
    deepest.reset();
    top.reset();
    document.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(DeepContent, AFreedTreeKeepsTheSubtreesHeldElsewhere)
{
    auto document = element("root", nullptr);
    auto top = element("part", element("skeleton", document), "Body");
    auto middle = nestParts(top, 10, [](int level) { return "Part " + std::to_string(level); });
    auto below = nestParts(middle, 10, [](int level) { return "Below " + std::to_string(level); });
    document.reset();
    top.reset();
    // The kept part still holds what is below it.
    EXPECT_EQ(Store::getPartNotLayer(below), below);
    EXPECT_EQ(middle->findChild("parts")->firstChild()->header(), "Below 1");
}

TEST(DeepContent, LongLayerChainsAreWalkedWithoutACallPerLayer)
{
    auto document = element("root", nullptr);
    auto leg = element("part", element("skeleton", document), "Leg");
    auto bottom = nestParts(leg, kDeep, [](int level) { return level == kDeep ? std::string("Leg - L3") : std::string("Leg - L2"); });
    auto map = element("part", element("parts", bottom), "Leg - IO Map");

    EXPECT_EQ(Store::deepestLayerForPart(leg), map);
    EXPECT_EQ(Store::IOMapLayerForPart(leg), map);
    EXPECT_EQ(Store::getPartNotLayer(bottom), leg);
    EXPECT_EQ(Store::getLayerInPart(leg, "Leg - L3"), bottom);
    EXPECT_EQ(Store::levelOfLayerPart(bottom), kDeep + 1);
}

TEST_F(ContentTest, TheReaderRefusesAbsurdNestingWithItsReason)
{
    auto repeat = [](const std::string& text, int count) {
        std::string result;
        result.reserve(text.size() * static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            result += text;
        return result;
    };
    struct Case {
        const char* name;
        std::string document;
    } cases[] = {
        { "50,000 nested parts",
            "<root><skeleton><part header=\"Body\">" + repeat("<parts><part header=\"P\">", 50000) + repeat("</part></parts>", 50000) + "</part></skeleton></root>" },
        { "100,000 unknown elements inside a view",
            "<root><skeleton><part header=\"Body\"><views><view header=\"Anterior\">" + repeat("<x>", 100000) + repeat("</x>", 100000)
                + "</view></views></part></skeleton></root>" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parser = alloc_init<XMLParser>();
        EXPECT_FALSE(parser->parseXMLData(c.document, "Velmora.xml"));
        ASSERT_TRUE(parser->error());
        EXPECT_NE(parser->error()->message.find("nested more than 1000 levels"), std::string::npos) << parser->error()->description();
        EXPECT_EQ(parser->error()->line, 1);
        EXPECT_GT(parser->error()->column, 1000);
    }

    // The deepest nesting allowed is still read.
    auto parser = alloc_init<XMLParser>();
    auto document = parser->parseXMLData("<root>" + repeat("<x>", 999) + repeat("</x>", 999) + "</root>", "Velmora.xml");
    EXPECT_FALSE(parser->error());
    EXPECT_TRUE(document);
}

TEST_F(ContentTest, ThePinFlagWalkGoesThroughAnyNesting)
{
    load("body.xml");
    // Built in code: the reader would refuse it.
    auto view = part("Body")->findChild("views")->firstChild();
    auto current = view;
    for (int i = 0; i < kDeep; ++i)
        current = element("x", current);
    auto points = element("points", current);
    auto point = element("point", points);
    // Spleen is placed nowhere else.
    point->dattributes().set("infoid", std::string("6"));

    auto store = Store::instance();
    store->readDictOfFlags();
    EXPECT_TRUE(store->stateOfPin("Spleen", "Body"));
}
