// The tree nodes and tree rows that the index's Media tab and the parts map
// share: visible counts, flattening and its cache, finding, copying, the
// expand/collapse toggle, and where a row puts its label and arrow.

#include "panels/CNTreeNode.h"
#include "content/XMLNode.h"
#include "panels/MyTreeViewCell.h"

#include "support/VirtualClockTest.h"

#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A new node starts out expanded, with no parent and no children; the counts below rely on that.
std::shared_ptr<CNTreeNode> node(const std::string& value)
{
    return alloc_init<CNTreeNode>(&CNTreeNode::initWithValue, value);
}

// The list holds plain pointers into the tree, so the tree must outlive it. The result holds
// copies of the names and can be compared freely.
std::vector<std::string> values(const CNTreeNode::FlatList& list)
{
    std::vector<std::string> out;
    for (auto* n : list)
        out.push_back(n->value());
    return out;
}

// Root > A (A1, A2 > A2x), B
struct SmallTree {
    // Every node is kept by name, so that a test can collapse or compare one without searching for
    // it. The order of the addChild calls is the order of the rows.
    std::shared_ptr<CNTreeNode> root = node("Root");
    std::shared_ptr<CNTreeNode> a = node("A");
    std::shared_ptr<CNTreeNode> a1 = node("A1");
    std::shared_ptr<CNTreeNode> a2 = node("A2");
    std::shared_ptr<CNTreeNode> a2x = node("A2x");
    std::shared_ptr<CNTreeNode> b = node("B");
    SmallTree()
    {
        root->addChild(a);
        a->addChild(a1);
        a->addChild(a2);
        a2->addChild(a2x);
        root->addChild(b);
    }
};

} // namespace

// The flattened list includes the root, while descendantCount leaves it out: a lone root gives a
// list of one and a count of 0. Collapsing the root of a full tree gives the same two answers.
TEST(TreeNode, EmptyOrCollapsedRootShowsNoRows)
{
    auto lone = node("Root");
    EXPECT_EQ(lone->descendantCount(), 0);
    EXPECT_EQ(values(lone->flattenElements()), std::vector<std::string> { "Root" });
    EXPECT_TRUE(lone->isRoot());
    EXPECT_FALSE(lone->hasChildren());

    SmallTree tree;
    tree.root->setInclusive(false);
    EXPECT_EQ(tree.root->descendantCount(), 0);
    EXPECT_EQ(values(tree.root->flattenElementsWithCacheRefresh(true)), std::vector<std::string> { "Root" });
}

TEST(TreeNode, DepthCountAndFlatteningFollowExpansion)
{
    SmallTree tree;
    // Depth counts the steps up to the root: A2x, A2, A, Root makes 3.
    EXPECT_EQ(tree.a2x->levelDepth(), 3);
    EXPECT_EQ(tree.a->levelDepth(), 1);
    EXPECT_EQ(tree.a2->parent(), tree.a);
    // A, A1, A2, A2x and B make 5; the list below has 6 entries because it begins with the root.
    EXPECT_EQ(tree.root->descendantCount(), 5);
    EXPECT_EQ(values(tree.root->flattenElements()), (std::vector<std::string> { "Root", "A", "A1", "A2", "A2x", "B" }));

    // The cache is kept until a refresh is asked for.
    tree.a->setInclusive(false);
    // A is collapsed by now, yet the plain call still hands out the 6 entries gathered before.
    EXPECT_EQ(tree.root->flattenElements().size(), 6u);
    EXPECT_EQ(values(tree.root->flattenElementsWithCacheRefresh(true)), (std::vector<std::string> { "Root", "A", "B" }));
    // A collapsed child counts one row.
    EXPECT_EQ(tree.root->descendantCount(), 2);

    // Expanding again brings back the inner node's own state.
    tree.a2->setInclusive(false);
    // A2 was collapsed while it was itself hidden under A. Opening A therefore shows A2 but not
    // A2x.
    tree.a->setInclusive(true);
    EXPECT_EQ(values(tree.root->flattenElementsWithCacheRefresh(true)), (std::vector<std::string> { "Root", "A", "A1", "A2", "B" }));
    // Rows leave out the root, so row 0 is the entry after it. The list is now Root, A, A1, A2, B:
    // row 3 is B, row 4 lies past the end, and row -1 gives null rather than the root.
    EXPECT_EQ(treeNodeForRow(*tree.root, 0), tree.a.get());
    EXPECT_EQ(treeNodeForRow(*tree.root, 3), tree.b.get());
    EXPECT_EQ(treeNodeForRow(*tree.root, 4), nullptr);
    EXPECT_EQ(treeNodeForRow(*tree.root, -1), nullptr);
}

// Two nodes carry the same name, one under the collapsed A and one under the open B. The one under
// A is found, since A's whole branch is searched before B and its state does not matter.
TEST(TreeNode, FindSearchesCollapsedBranchesInPreOrder)
{
    SmallTree tree;
    auto twin = node("A2x");
    tree.b->addChild(twin);
    tree.a->setInclusive(false);
    EXPECT_EQ(tree.root->findNode("A2x"), tree.a2x.get());
    EXPECT_EQ(tree.root->findNode("Root"), tree.root.get());
    EXPECT_EQ(tree.root->findNode("missing"), nullptr);
}

// A's collapsed state and its index of 7 are both left behind: the copy is open throughout and its
// index is 0. The nodes are new and have their parents within the copy, but the XMLNode is the
// very same object.
TEST(TreeNode, CopyIsExpandedAndSharesOnlyTheElements)
{
    SmallTree tree;
    auto element = alloc_init<XMLNode>();
    tree.a1->setNode(element);
    tree.a->setInclusive(false);
    tree.a->setIndex(7);
    auto copied = tree.root->copy();
    EXPECT_EQ(values(copied->flattenElements()), (std::vector<std::string> { "Root", "A", "A1", "A2", "A2x", "B" }));
    // findNode gives a plain pointer into the copy, which stays valid only while the copied root
    // is held.
    auto* a1 = copied->findNode("A1");
    ASSERT_NE(a1, nullptr);
    EXPECT_NE(a1, tree.a1.get());
    EXPECT_EQ(a1->node(), element);
    EXPECT_EQ(copied->findNode("A")->index(), 0);
    EXPECT_EQ(a1->parent().get(), copied->findNode("A"));
    EXPECT_EQ(tree.b->description(), "{ CNTreeNode, title = B, index = 0, children = () }");
}

class TreeCell : public VirtualClockTest { };

TEST_F(TreeCell, LabelAndArrowFollowTheLevel)
{
    struct Case {
        const char* name;
        int level;
        const char* text;
        bool staticWidth;
        CGFloat labelX;
        CGFloat labelWidth;
    };
    // The label starts at 13 * (level + 1): 26 for level 1 and 39 for level 2. With an empty text
    // its width is 320 less 13 for each level, so 307 and 294; a static width keeps the full 320.
    // The cell's own width of 300 plays no part.
    const Case cases[] = {
        { "level 1, empty text", 1, "", false, 26, 320 - 13 },
        { "level 2, empty text", 2, "", false, 39, 320 - 26 },
        { "level 1, static width", 1, "Some part", true, 26, 320 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = alloc<MyTreeViewCell>();
        cell->initWithStyle(UITableViewCellStyleDefault, "Cell", c.level, true);
        cell->setStaticWidth(c.staticWidth);
        cell->setTextValue(c.text);
        cell->setFrame(CGRectMake(0, 0, 300, 30));
        // The cell is in no window, so its layout is run by hand.
        cell->layoutSubviews();
        EXPECT_EQ(cell->valueLabel()->frame().origin.x, c.labelX);
        EXPECT_EQ(cell->valueLabel()->frame().size.width, c.labelWidth);
        // The arrow keeps 30 to the left of the label, which puts it at -4 on level 1, and is
        // centred in the row's height of 30.
        EXPECT_EQ(cell->arrowImage()->frame().origin.x, c.labelX - 30);
        EXPECT_EQ(cell->arrowImage()->center().y, 15);
    }
    auto cell = alloc<MyTreeViewCell>();
    cell->initWithStyle(UITableViewCellStyleDefault, "Cell", 1, false);
    cell->setTextValue("Some part");
    // Without a static width the label is fitted to its text, here as soon as the text is set. The
    // bounds are loose because the exact width depends on the font.
    EXPECT_GT(cell->valueLabel()->frame().size.width, 20);
    EXPECT_LT(cell->valueLabel()->frame().size.width, 100);
}

TEST_F(TreeCell, LeafRowHasNoArrowAndSelectionHighlightsTheLabel)
{
    auto leaf = alloc<MyTreeViewCell>();
    leaf->initWithStyle(UITableViewCellStyleDefault, "Cell", 1, true);
    // The tag is what makes the row a leaf, and it is set before the layout that is checked for
    // the missing arrow.
    leaf->setTag(MyTreeViewCell::kLeafTag);
    leaf->layoutSubviews();
    EXPECT_EQ(leaf->arrowImage()->superview(), nullptr);

    leaf->valueLabel()->setHighlightedTextColor(UIColor::redColor());
    leaf->setSelected(true);
    EXPECT_TRUE(leaf->valueLabel()->isHighlighted());
    // The black row steps aside so that the selected frame shows.
    EXPECT_EQ(leaf->contentView()->backgroundColor()->CGColor()->alpha(), 0);
    leaf->setSelected(false);
    EXPECT_FALSE(leaf->valueLabel()->isHighlighted());
    // Letting go of the row restores its opaque background, so a row can be selected again and
    // again.
    EXPECT_EQ(leaf->contentView()->backgroundColor()->CGColor()->alpha(), 1);
}
