/*
 * Checks the order of subviews, tag search, ownership, autoresizing, deferred layout and
 * coordinate conversion in the view tree. The ordering tests give each view a tag and compare the
 * whole child list after every step, so each step starts from the order the last one left. The
 * resizing cases run one fixed parent and child through a table of masks. The layout and
 * conversion tests need a HeadlessHost, whose window roots the tree and whose run loop is turned
 * by hand.
 */
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<UIView> makeView(CGRect frame, long tag = 0)
{
    auto view = alloc_init<UIView>(&UIView::initWithFrame, frame);
    view->setTag(tag);
    return view;
}

// Lists the direct children only, from back to front: index 0 is the rearmost, and a view brought
// to the front comes last.
std::vector<long> tags(const UIView& view)
{
    std::vector<long> result;
    for (auto& subview : view.subviews())
        result.push_back(subview->tag());
    return result;
}

TEST(UIViewTree, OrderOperations)
{
    auto parent = makeView(CGRectMake(0, 0, 100, 100));
    auto a = makeView(CGRectZero, 1), b = makeView(CGRectZero, 2), c = makeView(CGRectZero, 3), d = makeView(CGRectZero, 4);
    parent->addSubview(a);
    parent->addSubview(b);
    parent->insertSubview(c, 0);
    EXPECT_EQ(tags(*parent), (std::vector<long> { 3, 1, 2 }));
    parent->insertSubviewAbove(d, c.get());
    EXPECT_EQ(tags(*parent), (std::vector<long> { 3, 4, 1, 2 }));
    parent->bringSubviewToFront(c.get());
    EXPECT_EQ(tags(*parent), (std::vector<long> { 4, 1, 2, 3 }));
    parent->sendSubviewToBack(b.get());
    EXPECT_EQ(tags(*parent), (std::vector<long> { 2, 4, 1, 3 }));
    parent->exchangeSubviewAtIndex(0, 3);
    EXPECT_EQ(tags(*parent), (std::vector<long> { 3, 4, 1, 2 }));
    // The view is already a child here, so this moves it and must not list it twice: taking tag 1
    // out of 3, 4, 1, 2 leaves 3, 4, 2, and it goes back in just before 4.
    parent->insertSubviewBelow(a, d.get());
    EXPECT_EQ(tags(*parent), (std::vector<long> { 3, 1, 4, 2 }));
    EXPECT_EQ(a->indexInSuperview(), 1);

    // Re-parenting takes the view out of its old superview.
    auto other = makeView(CGRectZero);
    other->addSubview(b);
    EXPECT_EQ(tags(*parent), (std::vector<long> { 3, 1, 4 }));
    EXPECT_EQ(b->superview(), other.get());
    b->removeFromSuperview();
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_TRUE(other->subviews().empty());
}

TEST(UIViewTree, ViewWithTagSearchesTheViewAndItsSubtreeDepthFirst)
{
    auto root = makeView(CGRectZero, 5);
    auto branch = makeView(CGRectZero, 1);
    auto leaf = makeView(CGRectZero, 7);
    auto later = makeView(CGRectZero, 7);
    root->addSubview(branch);
    branch->addSubview(leaf);
    root->addSubview(later);
    EXPECT_EQ(root->viewWithTag(5), root.get());
    // Two views carry tag 7. The one nested under the first branch must win over the direct child
    // added later, which a level-by-level search would find first.
    EXPECT_EQ(root->viewWithTag(7), leaf.get());
    EXPECT_EQ(root->viewWithTag(9), nullptr);
}

TEST(UIViewTree, SuperviewReleasesItsSubviewsAndClearsTheirBackPointers)
{
    auto child = makeView(CGRectZero);
    std::weak_ptr<UIView> weakParent;
    {
        // This scope holds the only strong reference to the parent, while the child outlives it
        // through the test's own pointer. If a child kept its superview alive, the weak pointer
        // below would not expire.
        auto parent = makeView(CGRectZero);
        parent->addSubview(child);
        weakParent = parent;
    }
    EXPECT_TRUE(weakParent.expired());
    EXPECT_EQ(child->superview(), nullptr);
}

struct ResizeCase {
    // Becomes the test's name suffix, so it must be unique in the table and made of letters,
    // digits or underscores, as GoogleTest demands.
    const char* name;
    unsigned mask;
    CGRect expected;
};

class UIViewAutoresizing : public ::testing::TestWithParam<ResizeCase> { };

TEST_P(UIViewAutoresizing, FollowsTheSuperviewsNewSize)
{
    auto parent = makeView(CGRectMake(0, 0, 300, 400));
    auto child = makeView(CGRectMake(100, 100, 100, 100));
    parent->addSubview(child);
    child->setAutoresizingMask(GetParam().mask);
    parent->setFrame(CGRectMake(0, 0, 360, 480));
    CGRect frame = child->frame(), expected = GetParam().expected;
    // A tolerance is needed because shared margins give fractions: with all margins flexible the
    // top takes 80 * 100 / 300, about 26.67, of the growth.
    EXPECT_NEAR(frame.origin.x, expected.origin.x, 1e-9);
    EXPECT_NEAR(frame.origin.y, expected.origin.y, 1e-9);
    EXPECT_NEAR(frame.size.width, expected.size.width, 1e-9);
    EXPECT_NEAR(frame.size.height, expected.size.height, 1e-9);
}

// The superview grows by 60 x 80; the phone's bit values.
INSTANTIATE_TEST_SUITE_P(Masks, UIViewAutoresizing,
    ::testing::Values(ResizeCase { "None", 0, CGRectMake(100, 100, 100, 100) },
        ResizeCase { "FlexibleLeftMargin", 1, CGRectMake(160, 100, 100, 100) },
        ResizeCase { "FlexibleTopMargin", 8, CGRectMake(100, 180, 100, 100) },
        ResizeCase { "FlexibleWidthAndHeight", 2 | 16, CGRectMake(100, 100, 160, 180) },
        ResizeCase { "FlexibleBottomMargin", 32, CGRectMake(100, 100, 100, 100) },
        // Margins share the change in proportion to their sizes (100 : 100 across, 100 : 200 down).
        ResizeCase { "AllMargins", 1 | 4 | 8 | 32, CGRectMake(130, 100 + 80.0 / 3, 100, 100) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UIViewTree, LayoutSubviewsRunsOnceOnTheNextTurnAfterAResize)
{
    HeadlessHost host;
    struct Counting : UIView {
        int layouts = 0;
        void layoutSubviews() override { layouts++; }
    };
    auto view = alloc_init<Counting>(&UIView::initWithFrame, CGRectMake(0, 0, 10, 10));
    host.window().addSubview(view);
    host.runLoop();
    // Joining the window may already have caused a layout; that turn has run, so the count now
    // covers only the changes below.
    view->layouts = 0;
    view->setFrame(CGRectMake(0, 0, 20, 20));
    view->setFrame(CGRectMake(0, 0, 30, 20));
    view->setCenter(CGPointMake(100, 100));
    EXPECT_EQ(view->layouts, 0);
    host.runLoop();
    EXPECT_EQ(view->layouts, 1);
    view->setNeedsLayout();
    // Lays out at once, without another turn of the loop, hence the second count.
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 2);
}

TEST(UIViewTree, ConvertBetweenNestedTransformedAndScrolledViews)
{
    HeadlessHost host;
    auto outer = makeView(CGRectMake(10, 20, 200, 200));
    auto inner = makeView(CGRectMake(50, 50, 100, 100));
    host.window().addSubview(outer);
    outer->addSubview(inner);
    // A null view stands for the window's coordinates: the frame origins add up, 10 + 50 and 20 +
    // 50.
    EXPECT_EQ(inner->convertPointToView(CGPointMake(0, 0), nullptr), CGPointMake(60, 70));
    EXPECT_EQ(outer->convertPointFromView(CGPointMake(60, 70), nullptr), CGPointMake(50, 50));
    EXPECT_EQ(inner->convertRectToView(CGRectMake(0, 0, 10, 10), outer.get()), CGRectMake(50, 50, 10, 10));
    // A bounds origin moves the content, as a scroll offset does.
    CGRect b = outer->bounds();
    b.origin = CGPointMake(0, 30);
    outer->setBounds(b);
    // In the outer view (50, 50) less the bounds origin (0, 30) is (50, 20); adding the frame
    // origin (10, 20) gives (60, 40).
    EXPECT_EQ(inner->convertPointToView(CGPointMake(0, 0), nullptr), CGPointMake(60, 40));
    // Doubling the outer view about its centre.
    outer->setTransform(CGAffineTransformMakeScale(2, 2));
    // The centre stays at (110, 120) and the half size grows from 100 to 200, so the origin is 110
    // - 200 and 120 - 200.
    EXPECT_EQ(outer->frame(), CGRectMake(-90, -80, 400, 400));
    EXPECT_EQ(outer->bounds().size, CGSizeMake(200, 200));
    // (50, 50) lies (-50, -80) from the bounds' middle (100, 130); doubled, from the centre (110, 120).
    EXPECT_EQ(inner->convertPointToView(CGPointMake(0, 0), nullptr), CGPointMake(10, -40));
}

} // namespace
