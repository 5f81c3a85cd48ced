/*
 * Drives the whole breadcrumb bar on a headless screen: titles are added, folded, hidden, unfolded
 * and removed, and the resulting frames are compared with widths measured from the same fonts. The
 * home item is entry 0 of the list and lies outside the scrolling container; the titles follow it
 * in the list and are the container's item views. Layout and removal switch touches off until
 * their animations end, so the tests advance the host's clock before they tap or read what an
 * ending changes. Assertions on text widths make sure that the overflow cases really overflow.
 */
#include "kit/breadcrumb/UICustomNavigation.h"

#include <gtest/gtest.h>

#include "BreadcrumbWorld.h"
#include "platform/quartz/CALayer.h"
#include "platform/quartz/CAShapeLayer.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIWindow.h"
#include "kit/categories/UIViewFrameOperations.h"
#include "support/TestPaths.h"
#include "platform/foundation/NSRunLoop.h"

#include <filesystem>

namespace {

CGFloat alphaOf(const CGColorRef& color)
{
    CGFloat r, g, b, a;
    UIColor(color).getRed(&r, &g, &b, &a);
    return a;
}

class BreadcrumbBar : public BreadcrumbWorld {
protected:
    // The item views in the container, in subview order.
    std::vector<UICNavItem*> shownTitles(const UICustomNavigation& bar)
    {
        std::vector<UICNavItem*> shown;
        // The cast skips container subviews that are not items.
        for (auto& view : bar.container()->subviews())
            if (auto* item = dynamic_cast<UICNavItem*>(view.get()))
                shown.push_back(item);
        return shown;
    }

    // Starts at 1 because entry 0 is the home item, which is not in the container. Comparing this
    // with shownTitles tells whether the bar's list and its view tree agree in both content and
    // order.
    std::vector<UICNavItem*> listedTitles(const UICustomNavigation& bar)
    {
        std::vector<UICNavItem*> listed;
        for (size_t i = 1; i < bar.items().size(); ++i)
            listed.push_back(bar.items()[i].get());
        return listed;
    }

    std::shared_ptr<UICustomNavigation> barWith(const std::vector<std::string>& headers)
    {
        auto bar = makeBar();
        for (auto& header : headers) {
            bar->addItemWithObject(part(header));
            // Lets the layout animation finish, so that each add starts from a settled bar and
            // touches are on again when the bar is returned.
            host_.advance(0.3);
        }
        return bar;
    }
};

}

TEST_F(BreadcrumbBar, StartsWithTheHomeItemOverTheWholeBar)
{
    // Made directly rather than with makeBar, so its room is not measured yet and maxWidth is
    // still 0.
    auto bar = alloc_init<UICustomNavigation>(&UICustomNavigation::initWithFrame, CGRectMake(10, 10, 40, 30));
    EXPECT_EQ(bar->layer()->borderWidth(), 0.5);
    EXPECT_EQ(bar->layer()->cornerRadius(), 5);
    EXPECT_EQ(alphaOf(bar->layer()->backgroundColor()), 1);
    EXPECT_EQ(bar->count(), 1);
    auto home = bar->mainItem();
    EXPECT_EQ(home->type(), UICNavItemTypeHome);
    EXPECT_EQ(home->frame(), CGRectMake(0, 0, 40, 30));
    // The bar is its items' delegate: it hears their notices first and passes a choice on to its
    // own delegate.
    EXPECT_EQ(home->delegate(), bar);
    EXPECT_EQ(home->arrowWidth(), 8);
    EXPECT_EQ(bar->container()->frame(), CGRectMake(40, 0, 0, 30));
    EXPECT_FALSE(bar->container()->showsHorizontalScrollIndicator());
    EXPECT_FALSE(bar->container()->autoresizesSubviews());
    EXPECT_EQ(bar->subviews().back(), home) << "the home item lies above the container";
    EXPECT_EQ(bar->maxWidth(), 0);
    // firstItem means the first title, so it is null on a bare bar, whereas lastItem falls back to
    // the home item.
    EXPECT_EQ(bar->firstItem(), nullptr);
    EXPECT_EQ(bar->lastItem(), home);
}

TEST_F(BreadcrumbBar, TheFirstTitleThatFitsStandsAfterTheHomeItem)
{
    auto bar = makeBar();
    EXPECT_EQ(bar->maxWidth(), 310);
    auto thorax = part("Thorax");
    bar->addItemWithObject(thorax);
    auto item = bar->lastItem();
    CGFloat width = titleWidth("Anterior: Thorax");
    EXPECT_EQ(item->label()->text(), "Anterior: Thorax");
    EXPECT_EQ(item->frame(), CGRectMake(0, 0, width, 30));
    EXPECT_EQ(item->labelOffsetX(), -2);
    // The home item shows its chevron once a title follows it and grows from 40 to 48, which is
    // why the container starts at 48. The last item has no chevron.
    EXPECT_EQ(bar->mainItem()->frame().size.width, 48);
    EXPECT_EQ(bar->mainItem()->arrow()->opacity(), 1);
    EXPECT_EQ(item->arrow()->opacity(), 0);
    EXPECT_EQ(bar->container()->frame(), CGRectMake(48, 0, width, 30));
    EXPECT_EQ(bar->frame(), CGRectMake(10, 10, 48 + width, 30));
    EXPECT_FALSE(bar->isUserInteractionEnabled()) << "touches wait for the layout to end";
    host_.advance(0.3);
    EXPECT_TRUE(bar->isUserInteractionEnabled());

    // A node already on the bar, the home item's included, adds nothing.
    bar->addItemWithObject(thorax);
    auto body = part("Body");
    // The node goes to the home item, not to the title that firstItem returns.
    bar->setFirstItemObject(body);
    bar->addItemWithObject(body);
    EXPECT_EQ(bar->count(), 2);
    EXPECT_EQ(bar->mainItem()->object(), body);

    // The second one stands right after the first, which loses the view name.
    bar->addItemWithObject(part("Heart"));
    EXPECT_EQ(bar->firstItem()->label()->text(), "Thorax");
    // The first title is measured again without the view name, so the second one starts at the
    // shorter width.
    EXPECT_DOUBLE_EQ(bar->lastItem()->frame().origin.x, titleWidth("Thorax"));
    EXPECT_EQ(bar->firstItem()->arrow()->opacity(), 1);
    EXPECT_DOUBLE_EQ(bar->frame().size.width, 48 + titleWidth("Thorax") + titleWidth("Anterior: Heart"));
}

// Follows one trail through its stages: fitting, folded to dots, partly hidden, unfolded by a tap
// and folded again. Each stage starts from the frames the one before it left, so the steps cannot
// be reordered.
TEST_F(BreadcrumbBar, TheTrailCollapsesToDotsThenHidesWholeItemsAndExpandsOnATap)
{
    const CGFloat dots = dotsWidth();
    auto bar = barWith({ "Thorax", "Heart" });
    // Text widths depend on the font. If these two titles did not fit in 310 points, the later
    // stages would start from a folded bar, so the test stops here instead.
    ASSERT_LE(48 + titleWidth("Thorax") + titleWidth("Anterior: Heart"), 310);

    // Overflow: the older items fold to their dots, oldest first.
    bar->addItemWithObject(part("Left ventricle"));
    CGFloat wC = titleWidth("Anterior: Left ventricle");
    ASSERT_GT(wC + titleWidth("Thorax") + titleWidth("Heart") + 48, 310);
    // Shows that folding only "Thorax" still leaves the bar too wide, which is why both older
    // items are expected as dots below.
    ASSERT_GT(wC + titleWidth("Heart") + dots + 48, 310) << "folding the first alone is not enough";
    auto items = bar->items();
    EXPECT_TRUE(items[1]->isDotted());
    EXPECT_TRUE(items[2]->isDotted());
    EXPECT_EQ(items[1]->frame(), CGRectMake(0, 0, dots, 30));
    EXPECT_EQ(items[2]->frame(), CGRectMake(dots, 0, dots, 30));
    EXPECT_EQ(items[3]->frame(), CGRectMake(2 * dots, 0, wC, 30));
    EXPECT_EQ(items[3]->arrow()->opacity(), 0);
    EXPECT_EQ(items[2]->arrow()->opacity(), 1);
    EXPECT_EQ(bar->container()->frame(), CGRectMake(48, 0, 2 * dots + wC, 30));
    EXPECT_DOUBLE_EQ(bar->frame().size.width, 48 + 2 * dots + wC);
    host_.advance(0.3);

    // Four items and still too wide: the oldest vanish to zero width.
    bar->addItemWithObject(part("Papillary muscles, left"));
    CGFloat wD = titleWidth("Anterior: Papillary muscles, left");
    ASSERT_GT(wD + 2 * dots + 48, 310);
    // With the first item hidden, 48 + 2 * dots + wD is still more than 310, so the second goes
    // too. What is left, 48 + dots + wD, is the sum tested here and also the bar's final width:
    // the item before the last keeps its dots even though the room is used up.
    ASSERT_GE(wD + dots + dots + 48 - dots, 310) << "the second item goes too";
    // The variable holds a copy of the list made before the add, so it must be taken again to
    // reach index 4.
    items = bar->items();
    EXPECT_EQ(items[1]->frame().size.width, 0);
    EXPECT_EQ(items[2]->frame().size.width, 0);
    EXPECT_TRUE(items[1]->isDotted());
    EXPECT_EQ(items[1]->isArrowRight(), false);
    EXPECT_EQ(items[3]->frame(), CGRectMake(0, 0, dots, 30));
    EXPECT_TRUE(items[3]->isDotted());
    EXPECT_EQ(items[4]->frame(), CGRectMake(dots, 0, wD, 30));
    EXPECT_DOUBLE_EQ(bar->frame().size.width, 48 + dots + wD);
    host_.advance(0.3);
    std::filesystem::create_directories(buildDirectory() + "/kit-screens");
    host_.window().setBackgroundColor(UIColor::colorWithWhite(0.55, 1));
    EXPECT_TRUE(host_.writePNG(buildDirectory() + "/kit-screens/breadcrumb-collapsed.png"));

    // A tap on the dots unfolds everything, one point apart, and scrolls to the end.
    host_.tap({ 10 + 48 + dots / 2, 25 });
    EXPECT_TRUE(chooser_->chosen.empty());
    EXPECT_TRUE(bar->expanding());
    EXPECT_EQ(bar->frame().size.width, 310);
    CGFloat x = 0;
    const char* headers[] = { "Thorax", "Heart", "Left ventricle" };
    for (size_t i = 1; i <= 3; ++i) {
        EXPECT_FALSE(items[i]->isDotted()) << i;
        EXPECT_EQ(items[i]->frame(), CGRectMake(x, 0, titleWidth(headers[i - 1]), 30)) << i;
        EXPECT_EQ(items[i]->arrow()->opacity(), 1) << i;
        // The extra point is the gap between unfolded titles; folded and fitting ones stand edge
        // to edge.
        x += titleWidth(headers[i - 1]) + 1;
    }
    EXPECT_EQ(items[4]->frame(), CGRectMake(x, 0, wD, 30));
    EXPECT_EQ(bar->container()->contentSize(), CGSizeMake(x + wD, 30));
    // The container gets the room the home item leaves: 310 - 48 = 262. The content is wider and
    // scrolls inside it.
    EXPECT_EQ(bar->container()->frame(), CGRectMake(48, 0, 262, 30));
    host_.advance(0.3);
    EXPECT_FALSE(bar->expanding());
    EXPECT_TRUE(bar->isUserInteractionEnabled());
    // The scroll may run on after the expanding flag is cleared. It ends with the content's right
    // edge at the container's, at an offset of content width less 262.
    host_.advance(1);
    EXPECT_NEAR(bar->container()->contentOffset().x, x + wD - 262, 0.01);
    EXPECT_TRUE(host_.writePNG(buildDirectory() + "/kit-screens/breadcrumb-expanded.png"));

    // The next item folds the trail again as far as needed.
    bar->addItemWithObject(part("Chordae"));
    EXPECT_TRUE(bar->items()[1]->isDotted());
    EXPECT_DOUBLE_EQ(bar->frame().size.width, 48 + wigth(*bar->container()));
}

TEST_F(BreadcrumbBar, WithoutItsRoomMeasuredEveryTitleOverflows)
{
    // updateSize is left out on purpose, so the room is 0 and the overflow path runs with a single
    // title. The home item still widens to 48, but the container stays at 40, so the bar is 40
    // plus the title and not 48.
    auto bar = alloc_init<UICustomNavigation>(&UICustomNavigation::initWithFrame, CGRectMake(10, 10, 40, 30));
    host_.window().addSubview(bar);
    bar->addItemWithObject(part("Thorax"));
    CGFloat width = titleWidth("Anterior: Thorax");
    EXPECT_EQ(bar->lastItem()->frame(), CGRectMake(0, 0, width, 30));
    EXPECT_EQ(bar->container()->frame(), CGRectMake(40, 0, width, 30)) << "the overflow keeps the container where it is";
    EXPECT_EQ(bar->frame().size.width, 40 + width);
    EXPECT_EQ(bar->mainItem()->frame().size.width, 48);
}

TEST_F(BreadcrumbBar, LookingItemsUp)
{
    auto bar = barWith({ "Thorax", "Heart", "Aorta" });
    auto home = bar->mainItem();
    auto first = bar->firstItem();
    auto last = bar->lastItem();
    EXPECT_EQ(bar->count(), 4);
    EXPECT_EQ(bar->itemAtIndex(-1), nullptr);
    EXPECT_EQ(bar->itemAtIndex(4), nullptr);
    EXPECT_EQ(bar->itemAtIndex(2), bar->items()[2]);
    // The two ends differ: nothing comes before the home item, but the last item is its own
    // successor. Loops that walk with nextItemTo must therefore stop at the last item and not wait
    // for null.
    EXPECT_EQ(bar->prevItemTo(home.get()), nullptr);
    EXPECT_EQ(bar->prevItemTo(first.get()), home);
    EXPECT_EQ(bar->nextItemTo(last.get()), last);
    EXPECT_EQ(bar->nextItemTo(home.get()), first);
    auto stranger = alloc<UICNavItem>();
    stranger->initWithFrame(CGRectZero, UICNavItemTypeTitle);
    // An item that is not on the bar gives the last item in both directions, so the answer does
    // not prove that the item was found.
    EXPECT_EQ(bar->prevItemTo(stranger.get()), last);
    EXPECT_EQ(bar->nextItemTo(stranger.get()), last);
    EXPECT_EQ(bar->itemNamed("Heart"), bar->items()[2]);
    // The lookup compares the text the label shows. The last title carries the view name, so its
    // bare header does not match.
    EXPECT_EQ(bar->itemNamed("Aorta"), nullptr) << "the last one only by its whole text";
    EXPECT_EQ(bar->itemNamed("Anterior: Aorta"), last);
    CGFloat sum = 0;
    for (auto& item : bar->items())
        sum += item->frame().size.width;
    EXPECT_DOUBLE_EQ(bar->widthForView(), sum);

    bar->setLastItemTitle("Posterior");
    EXPECT_EQ(last->label()->text(), "Posterior: Aorta");
}

// isset asks whether the part directly around the given node is on the bar. With only "Heart"
// there, the ventricle inside it counts. The muscle does not, because its own enclosing part is
// the ventricle and the search goes no further up.
TEST_F(BreadcrumbBar, IssetFindsTheEnclosingPart)
{
    auto bar = makeBar();
    auto heart = part("Heart");
    auto ventricle = part("Left ventricle", heart);
    auto muscle = part("Papillary muscle", ventricle);
    bar->addItemWithObject(heart);
    EXPECT_TRUE(bar->isset(ventricle));
    EXPECT_FALSE(bar->isset(heart)) << "the part itself is not enclosed by itself";
    EXPECT_FALSE(bar->isset(muscle));
    EXPECT_FALSE(bar->isset(nullptr));
}

TEST_F(BreadcrumbBar, TapsReachTheOwnerAndDimmingReachesEveryItem)
{
    auto bar = barWith({ "Thorax", "Heart" });
    host_.advance(1);
    // Bar origin 10 plus home width 48 plus 5 lands just inside the first title, which is not
    // folded and so counts as a choice.
    host_.tap({ 10 + 48 + 5, 25 });
    ASSERT_EQ(chooser_->chosen.size(), 1u);
    EXPECT_EQ(chooser_->chosen[0], bar->firstItem().get());

    // An owner that does not take the message hears nothing.
    bar->setDelegate(alloc_init<NSObject>());
    host_.advance(1);
    host_.tap({ 10 + 48 + 5, 25 });
    EXPECT_EQ(chooser_->chosen.size(), 1u);

    bar->setEnabled(false);
    EXPECT_FLOAT_EQ(float(bar->alpha()), 0.6f);
    for (auto& item : bar->items())
        EXPECT_FALSE(item->isEnabled());
    bar->setEnabled(true);
    EXPECT_EQ(bar->alpha(), 1);
    for (auto& item : bar->items())
        EXPECT_TRUE(item->isEnabled());
}

// A size notice starts a layout only when it comes from the last item while the bar is neither
// expanding nor deleting. Since a layout switches touches off at once, touches that are still on
// show that none has started.
TEST_F(BreadcrumbBar, LayoutNoticesThatDoNotQualifyChangeNothing)
{
    auto bar = barWith({ "Thorax", "Heart" });
    CGRect before = bar->frame();
    for (auto* item : { bar->mainItem().get(), bar->firstItem().get() }) {
        bar->itemWantToChangeSize(item);
        EXPECT_TRUE(bar->isUserInteractionEnabled());
        EXPECT_EQ(bar->frame(), before);
    }
    bar->setExpanding(true);
    bar->itemWantToChangeSize(bar->lastItem().get());
    EXPECT_TRUE(bar->isUserInteractionEnabled());
    bar->setExpanding(false);
    bar->setDeleting(true);
    bar->itemWantToChangeSize(bar->lastItem().get());
    EXPECT_TRUE(bar->isUserInteractionEnabled());
    bar->removeItems();
    // The three are the home item and both titles. The flag was set by hand, with no removal
    // running that would clear it.
    EXPECT_EQ(bar->count(), 3) << "no removal of everything while deleting";
}

TEST_F(BreadcrumbBar, RemovingSeveralItemsAtOnceKeepsTheListEqualToTheScreen)
{
    auto bar = barWith({ "Thorax", "Heart", "Left ventricle", "Papillary muscles" });
    auto first = bar->firstItem();
    // The given item stays and those after it go: five entries become two. The list and the
    // subviews shrink at once, before any time passes, while the deleting flag lasts until the
    // animation ends.
    bar->removeItemsFrom(first.get());
    EXPECT_EQ(bar->count(), 2);
    EXPECT_EQ(listedTitles(*bar), shownTitles(*bar));
    EXPECT_TRUE(bar->deleting());
    host_.advance(1);
    EXPECT_FALSE(bar->deleting());
    EXPECT_EQ(listedTitles(*bar), shownTitles(*bar));
    // The survivor takes the view name back and the bar closes round it.
    EXPECT_EQ(first->label()->text(), "Anterior: Thorax");
    EXPECT_FALSE(first->isDotted());
    CGFloat width = titleWidth("Anterior: Thorax");
    EXPECT_EQ(first->frame(), CGRectMake(0, 0, width, 30));
    EXPECT_DOUBLE_EQ(bar->frame().size.width, 48 + width);
    EXPECT_EQ(first->arrow()->opacity(), 0);

    // Removals from the last item, or from one not on the bar, do nothing.
    bar->removeItemsFrom(first.get());
    auto stranger = alloc<UICNavItem>();
    stranger->initWithFrame(CGRectZero, UICNavItemTypeTitle);
    bar->removeItemsFrom(stranger.get());
    host_.advance(1);
    EXPECT_EQ(bar->count(), 2);

    // Two single removals in one go.
    bar->addItemWithObject(part("Aorta"));
    bar->addItemWithObject(part("Arch"));
    // The layout of the added titles must be over before the removals start.
    host_.advance(1);
    bar->removeLastItem();
    // Comes before the first removal's animation has had time to run, so the list must already be
    // short by one or the same item would be picked twice.
    bar->removeLastItem();
    EXPECT_EQ(bar->count(), 2);
    EXPECT_EQ(listedTitles(*bar), shownTitles(*bar));
    host_.advance(1);
    EXPECT_DOUBLE_EQ(bar->frame().size.width, 48 + width);
}

TEST_F(BreadcrumbBar, RemovingEveryTitleDimsTheBarDownToItsHomeItem)
{
    auto bar = barWith({ "Thorax", "Heart", "Aorta" });
    // Removing the titles also disables the bar, which explains the alpha of 0.6. The home item
    // loses its chevron and returns from 48 to 40, the whole width of the bar.
    bar->removeItems();
    EXPECT_EQ(bar->count(), 1);
    EXPECT_TRUE(shownTitles(*bar).empty());
    EXPECT_EQ(bar->mainItem(), bar->items()[0]);
    EXPECT_FLOAT_EQ(float(bar->alpha()), 0.6f);
    EXPECT_FALSE(bar->mainItem()->isEnabled());
    EXPECT_EQ(bar->frame().size.width, 40);
    EXPECT_EQ(bar->container()->frame().size.width, 0);
    host_.advance(1);
    EXPECT_FALSE(bar->deleting());

    // Nothing left to remove.
    bar->removeLastItem();
    bar->removeItems();
    bar->removeItemsFrom(bar->mainItem().get());
    EXPECT_EQ(bar->count(), 1);

    // A new title brightens it again.
    bar->addItemWithObject(part("Neck"));
    EXPECT_EQ(bar->alpha(), 1);
    EXPECT_TRUE(bar->mainItem()->isEnabled());
}

// clean works through forDelete from the back, one entry at a time: it shrinks the entry to zero
// width, takes it off its superview and goes on to the next. The deleting flag stays up and
// touches stay off until the list is empty.
TEST_F(BreadcrumbBar, CleanShrinksItsEntriesAwayAndStops)
{
    auto bar = makeBar();
    // With nothing to delete, clean must not raise the flag or switch touches off, as no animation
    // would follow to undo it.
    bar->clean();
    EXPECT_FALSE(bar->deleting());
    EXPECT_TRUE(bar->isUserInteractionEnabled());

    // The test keeps its own references, so that it can still look at the views after the bar has
    // dropped them.
    std::vector<UIViewRef> entries;
    for (int i = 0; i < 2; ++i) {
        entries.push_back(alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 30, 30)));
        bar->container()->addSubview(entries.back());
        bar->forDelete().push_back(entries.back());
    }
    bar->clean();
    EXPECT_TRUE(bar->deleting());
    EXPECT_FALSE(bar->isUserInteractionEnabled());
    EXPECT_EQ(entries[1]->frame().size.width, 0);
    // Enough for one entry only: the later one is gone and the earlier one still waits in the
    // list.
    host_.advance(0.25);
    EXPECT_EQ(bar->forDelete().size(), 1u);
    EXPECT_EQ(entries[1]->superview(), nullptr);
    host_.advance(0.5);
    EXPECT_TRUE(bar->forDelete().empty());
    EXPECT_EQ(entries[0]->frame().size.width, 0);
    EXPECT_FALSE(bar->deleting());
    EXPECT_TRUE(bar->isUserInteractionEnabled());
    EXPECT_EQ(NSRunLoop::mainRunLoop().pendingCount(), 0u) << "nothing repeats";
}
