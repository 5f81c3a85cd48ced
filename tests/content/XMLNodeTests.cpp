/*
 * Checks how a node answers from its attributes and searches its children, using nodes built by
 * hand, and then how nodes are linked in loaded content. The getters keep absence apart from bad
 * text: a missing number reads as -1 and a missing text as no value, while unreadable digits read
 * as 0. The last two tests need the shared fixture because they reach their nodes through the
 * manager, which has to have content loaded first.
 */
#include "ContentTest.h"

#include "content/MainManager.h"
#include "content/XMLNode.h"

#include <gtest/gtest.h>

namespace {

// The element name is fixed, so a test that searches by name has to set its own key afterwards.
std::shared_ptr<XMLNode> nodeWith(const std::string& attribute, const std::string& value)
{
    auto node = alloc_init<XMLNode>(&XMLNode::initWithKey, std::string("zoomout"));
    node->dattributes().set(attribute, value);
    return node;
}

}

TEST(XMLNode, NumberGettersReadLeadingNumbersAndMinusOneWhenMissing)
{
    // Reading skips leading blanks and stops at the first character that is no part of the number:
    // "  12.5px" gives 12.5. Text without a leading number gives 0, and so does empty text.
    struct Case {
        const char* name;
        std::optional<std::string> text;
        float expected;
    } cases[] = {
        { "missing", std::nullopt, -1.0f },
        { "letters only", "abc", 0.0f },
        { "blanks, number, letters", "  12.5px", 12.5f },
        { "negative", "-3", -3.0f },
        { "empty", "", 0.0f },
    };
    for (auto& c : cases) {
        auto node = alloc_init<XMLNode>();
        // The missing case sets no attribute at all, which is different from setting an empty one.
        if (c.text) {
            for (auto attribute : { "x", "y", "width", "height", "scale" })
                node->dattributes().set(attribute, *c.text);
        }
        EXPECT_FLOAT_EQ(node->getX(), c.expected) << c.name;
        EXPECT_FLOAT_EQ(node->getY(), c.expected) << c.name;
        EXPECT_FLOAT_EQ(node->getWidth(), c.expected) << c.name;
        EXPECT_FLOAT_EQ(node->getHeight(), c.expected) << c.name;
        EXPECT_FLOAT_EQ(node->getScale(), c.expected) << c.name;
    }
}

TEST(XMLNode, IdentifierPrefersIdOverInfoid)
{
    auto both = nodeWith("infoid", "7");
    // "id" is added after "infoid" and still wins, so the preference comes from the name and not
    // from the order of adding.
    both->dattributes().set("id", "3");
    EXPECT_EQ(both->aID(), "3");
    EXPECT_EQ(nodeWith("infoid", "7")->aID(), "7");
    EXPECT_FALSE(alloc_init<XMLNode>()->aID());
}

TEST(XMLNode, TextGettersAnswerNothingWhenMissing)
{
    auto node = nodeWith("header", "Trunk");
    EXPECT_EQ(node->header(), "Trunk");
    EXPECT_EQ(node->getHeader(), "Trunk");
    EXPECT_FALSE(node->title());
    EXPECT_FALSE(node->getSrc());
    EXPECT_FALSE(node->getParentHeader());
    EXPECT_FALSE(node->objectForKey("title"));
}

TEST(XMLNode, InverseReadsTheAttributeAsAnInteger)
{
    struct Case {
        std::optional<std::string> text;
        // The number must be exactly 1: "01" reads as 1 and counts, "yes" reads as 0, and "2" is a
        // number but not the right one.
        bool inverse;
    } cases[] = { { "1", true }, { "01", true }, { "0", false }, { "yes", false }, { "2", false }, { std::nullopt, false } };
    for (auto& c : cases) {
        auto node = alloc_init<XMLNode>(&XMLNode::initWithKey, std::string("part"));
        if (c.text)
            node->dattributes().set("inverse", *c.text);
        EXPECT_EQ(node->isInverse(), c.inverse) << c.text.value_or("(missing)");
    }
}

TEST(XMLNode, ChildSearchTakesTheFirstMatchInDocumentOrder)
{
    auto parent = alloc_init<XMLNode>(&XMLNode::initWithKey, std::string("views"));
    EXPECT_FALSE(parent->firstChild());
    EXPECT_FALSE(parent->lastChild());

    // This child has the right name and no header. It shows that a search by name alone takes it,
    // while a search by header passes over it.
    auto unnamed = alloc_init<XMLNode>(&XMLNode::initWithKey, std::string("view"));
    auto first = nodeWith("header", "Lateral");
    first->setKey("view");
    auto second = nodeWith("header", "Lateral");
    second->setKey("view");
    parent->setChildren({ unnamed, first, second });

    EXPECT_EQ(parent->firstChild(), unnamed);
    EXPECT_EQ(parent->lastChild(), second);
    EXPECT_EQ(parent->findChild("view"), unnamed);
    // Element names and attribute values are both compared with their case.
    EXPECT_FALSE(parent->findChild("View"));
    // The child without the attribute is skipped, not matched.
    EXPECT_EQ(parent->findChild("view", "Lateral", "header"), first);
    EXPECT_FALSE(parent->findChild("view", "lateral", "header"));
    // The static form searches the list it is given in that list's order, so swapping the two
    // equal nodes swaps the answer.
    EXPECT_EQ(XMLNode::findChild("view", "Lateral", "header", { second, first }), second);
}

TEST(XMLNode, AttributeMapHoldsTextOrANodeReference)
{
    auto item = alloc_init<XMLNode>();
    auto inode = alloc_init<XMLNode>(&XMLNode::initWithKey, std::string("inode"));
    item->dattributes().set("pin_title", inode);
    item->dattributes().set("title", "Picture");
    EXPECT_EQ(item->dattributes().node("pin_title"), inode);
    // A node reference is not turned into text: the string getter answers nothing although the key
    // is present.
    EXPECT_FALSE(item->stringForKey("pin_title"));
    EXPECT_EQ(item->stringForKey("title"), "Picture");
    item->dattributes().remove("title");
    EXPECT_FALSE(item->title());
}

using XMLNodeTree = ContentTest;

TEST_F(XMLNodeTree, SharedViewsNodeKeepsItsPartAsParent)
{
    load("body.xml");
    auto trunk = part("Trunk");
    // The system is a node made for the part, and it lists the part's own views node instead of a
    // copy.
    auto system = MainManager::center()->getSystemForPart(trunk);
    ASSERT_TRUE(system);
    EXPECT_EQ(system->key(), "system");
    EXPECT_EQ(system->parent(), trunk);
    ASSERT_EQ(system->children().size(), 1u);
    EXPECT_EQ(system->firstChild(), trunk->findChild("views"));
    // The views node sits in two child lists but has one parent. It must stay the part, or a walk
    // upwards from a view would end at the system.
    EXPECT_EQ(system->firstChild()->parent(), trunk);
    // Asking again gives the same object, so callers may compare systems by pointer.
    EXPECT_EQ(MainManager::center()->getSystemForPart(trunk), system);
}

TEST_F(XMLNodeTree, NotLayerAndColoredFollowThePartKinds)
{
    load("body.xml");
    auto l3 = part("Trunk - L3");
    // A layer answers with the ordinary part it belongs to; a node that is no layer, like the
    // views below, answers with itself.
    EXPECT_EQ(l3->notLayer(), part("Trunk"));
    EXPECT_TRUE(part("Trunk - L2 Colored")->isColored());
    EXPECT_FALSE(l3->isColored());
    auto views = part("Trunk")->findChild("views");
    EXPECT_EQ(views->notLayer(), views);
}
