// The breadcrumb bar alone in a headless window on the virtual clock: adding
// and removing crumbs with their timing, the "..." shortening of a long path,
// dragging the row, and what a tap on a crumb reports.

#include "app/CNItem.h"
#include "app/CNNavigationBar.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/host/HeadlessHost.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps what the bar reports so that a test can compare it after moving the clock. Removals are
// stamped with the host's virtual time, which lets a test check when the bar reported as well as
// what. `clock` must be set before the first removal is reported, because `didRemoveItemByTitle`
// dereferences it without a check.
class RecordingBarDelegate : public NSObject, public CNNavigationBarDelegate {
public:
    void selectItem(const std::shared_ptr<CNItem>& item) override { selected.push_back(item->title()); }
    void didRemoveItemByTitle(const std::string& title) override { removals.push_back({ title, clock->now() }); }

    // Borrowed from the fixture, which owns the host.
    const HeadlessHost* clock { nullptr };
    std::vector<std::string> selected;
    std::vector<std::pair<std::string, double>> removals;
};

UIImageRef homePicture()
{
    // Nothing is drawn, so the picture is blank. The image has to be taken before the context
    // ends, because afterwards it is no longer the current one.
    UIGraphicsBeginImageContextWithOptions({ 20, 20 }, false, 1);
    auto picture = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return picture;
}

// The crumb's x as it shows now, animations included.
CGFloat shownX(CNItem& crumb)
{
    return crumb.layer()->presentationLayer()->frame().origin.x;
}

// The bar as the main screen makes it: (2, 4, 40, 36), at most 318 wide, with
// the home crumb.
class NavigationBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar = alloc_init<CNNavigationBar>(&CNNavigationBar::initWithFrame, CGRect { { 2, 4 }, { 40, 36 } });
        host.window().addSubview(bar);
        bar->setMaxSize(318);
        delegate = alloc_init<RecordingBarDelegate>();
        // Set before the bar learns of the delegate, so no removal can be reported while the clock
        // is still null.
        delegate->clock = &host;
        bar->setDelegate(delegate);
        auto home = alloc_init<CNItem>();
        home->setFirst(true);
        home->setTitle("Body");
        home->setImage(homePicture());
        bar->addItem(home);
        // Each test starts from a bar at rest, with the delayed steps of adding the home crumb
        // behind it.
        settle();
    }

    std::shared_ptr<CNItem> crumb(const std::string& title, const std::string& view = "")
    {
        return alloc_init<CNItem>(&CNItem::initWithTitle, title, view);
    }

    void add(const std::vector<std::string>& titles)
    {
        // The bar settles after each crumb, so the path grows one finished step at a time and the
        // caller gets it at rest. A test of crumbs added in quick succession has to call `addItem`
        // itself.
        for (auto& title : titles) {
            bar->addItem(crumb(title, "Anterior"));
            settle();
        }
    }

    // Long enough for every delayed step of the bar (the 1.2 s re-check
    // included) to have run.
    void settle() { host.advance(3); }

    std::vector<std::string> titles() const
    {
        std::vector<std::string> result;
        for (auto& item : bar->items())
            result.push_back(item->title());
        return result;
    }

    std::vector<bool> showingEtc() const
    {
        // `hiddenEtc` is turned round, so true means the dots show. Entries follow the order of
        // `items()`, with home at index 0, so `showingEtc()[2]` is the third crumb.
        std::vector<bool> result;
        for (auto& item : bar->items())
            result.push_back(!item->hiddenEtc());
        return result;
    }

    // Declared before the bar and the delegate, so it is destroyed after them, and the delegate's
    // borrowed clock pointer stays valid for as long as the fixture holds the delegate.
    HeadlessHost host;
    std::shared_ptr<CNNavigationBar> bar;
    std::shared_ptr<RecordingBarDelegate> delegate;
};

}

TEST_F(NavigationBarTest, NothingToAddOrRemoveChangesNothingAndTheLastCrumbOnlyScrolls)
{
    bar->addItem(nullptr);
    EXPECT_EQ(titles(), std::vector<std::string>({ "Body" }));
    EXPECT_FALSE(bar->items().front()->isEnabled()) << "the only crumb cannot be tapped";

    // The middle title loses " - L2" once the next crumb follows it, so the path ends up with
    // "Head & Neck" twice. The last crumb keeps its " - L3".
    add({ "Head & Neck", "Head & Neck - L2", "Head & Neck - L3" });
    EXPECT_TRUE(bar->items().front()->isEnabled());
    bar->removeFromItem(nullptr);
    bar->removeFromItem(bar->items().back());
    EXPECT_FALSE(bar->inRemoving());
    // `inRemoving` only tells that no removal is running now. The wait gives a delayed one time to
    // show up in the titles or in the delegate's list.
    settle();
    EXPECT_EQ(titles(), std::vector<std::string>({ "Body", "Head & Neck", "Head & Neck", "Head & Neck - L3" }))
        << "a crumb that is no longer the last drops its layer suffix with its view name";
    EXPECT_TRUE(delegate->removals.empty());
}

TEST_F(NavigationBarTest, RemovingThreeCrumbsSlidesTheLastFirstAndReportsTheNewLastCrumbAfterTheirSlides)
{
    add({ "Trunk", "Chest", "Heart", "Valve" });
    // A copy of the list, not a reference. It keeps the three removed crumbs alive, so the
    // references below stay valid after the bar has dropped them.
    auto items = bar->items();
    ASSERT_EQ(items.size(), 5u);
    auto& chest = items[2];
    auto& heart = items[3];
    auto& valve = items[4];
    CGFloat chestX = chest->frame().origin.x, heartX = heart->frame().origin.x, valveX = valve->frame().origin.x;
    // Only a shift to the left counts, and it must exceed 0.01 points, so rounding in the shown
    // position does not pass for movement.
    auto moving = [](CNItem& item, CGFloat from) { return shownX(item) < from - 0.01; };

    double start = host.now();
    bar->removeFromItem(items[1]);
    EXPECT_TRUE(bar->inRemoving());
    bar->removeFromItem(items[0]);
    // The three looks come 0.025, 0.075 and 0.125 s after the start. The valve must have moved by
    // the first, the heart between the first and second, and the chest between the second and
    // third, which pins the order of the slides without fixing their exact delays.
    host.advance(0.025);
    EXPECT_TRUE(moving(*valve, valveX));
    EXPECT_FALSE(moving(*heart, heartX));
    host.advance(0.05);
    EXPECT_TRUE(moving(*heart, heartX));
    EXPECT_FALSE(moving(*chest, chestX));
    host.advance(0.05);
    EXPECT_TRUE(moving(*chest, chestX));

    // Brings the clock to 0.54 s after the start, whatever has been spent so far: 0.125 s is gone,
    // so it moves 0.415 s. No report may have come by then, and the next 0.02 s carries the clock
    // past the expected 0.55 s.
    host.advance(0.54 - (host.now() - start));
    EXPECT_TRUE(delegate->removals.empty());
    host.advance(0.02);
    ASSERT_EQ(delegate->removals.size(), 1u) << "the second removal, asked during the first, was ignored";
    EXPECT_EQ(delegate->removals[0].first, "Trunk");
    EXPECT_NEAR(delegate->removals[0].second - start, 0.55, 0.011);
    EXPECT_EQ(titles(), std::vector<std::string>({ "Body", "Trunk" }));
    EXPECT_FALSE(bar->inRemoving());
}

TEST_F(NavigationBarTest, ACrumbAddedAloneWidensTheBarToShowIt)
{
    struct Case {
        const char* name;
        std::vector<std::string> path;
    } cases[] {
        { "the first crumb after home", { "Trunk" } },
        { "a second crumb", { "Trunk", "Chest" } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one bar. Without going back to the home crumb, the second would start
        // from "Body", "Trunk" and build a longer path than it names.
        bar->removeItemsToFirst();
        settle();
        add(c.path);
        auto& last = *bar->items().back();
        // The row ends one point before the place where a next crumb would start: a start position
        // of 200 means a content width of 199. The next check lets it fall at most 2 points short
        // of the last crumb's right edge.
        EXPECT_EQ(bar->container()->contentSize().width, bar->xStartPosition() - 1);
        EXPECT_GE(bar->container()->contentSize().width, last.lastx() - 2);
        EXPECT_GE(bar->frame().size.width, last.lastx()) << "the whole last crumb shows";
    }
}

TEST_F(NavigationBarTest, APathOfTwoCrumbsNeverShortensHoweverWide)
{
    // The content passes 318 while the bar stops there, so the row is truly too wide. Width alone
    // must not bring out the dots when home is the only crumb before the last.
    add({ "A part with a very long name that runs on well past the width of the screen" });
    EXPECT_EQ(showingEtc(), std::vector<bool>({ false, false }));
    EXPECT_GT(bar->container()->contentSize().width, 318);
    EXPECT_EQ(bar->frame().size.width, 318);
}

TEST_F(NavigationBarTest, ALongPathAtRestShortensTheCrumbBeforeTheLastAtItsRightEnd)
{
    add({ "Abdominal Cavity", "Posterior Abdominal Wall", "Psoas Major" });
    // Guards the premise: if the titles fitted within 318 points, the checks on the dots below
    // would prove nothing.
    ASSERT_GT(bar->container()->contentSize().width, 318);
    // Crumbs further left may keep dots of their own: they lie scrolled out of sight.
    EXPECT_FALSE(showingEtc().front());
    EXPECT_FALSE(showingEtc().back());
    auto& prev = bar->items()[2];
    EXPECT_TRUE(showingEtc()[2]);
    EXPECT_TRUE(prev->rightEtc());
    CGFloat home = bar->items().front()->width();
    // What remains of the row to the right of the shortened crumb. The bar should be as wide as
    // home, 28 points, this remainder and 10 more: with a home of 60 and a remainder of 100, that
    // is 198. The tolerance lets the sum be about a point off.
    CGFloat rowAfterPrev = bar->container()->contentSize().width - prev->lastx();
    EXPECT_NEAR(bar->frame().size.width, home + 28 + rowAfterPrev + 10, 1.01);
    EXPECT_FALSE(bar->isBusy());

    // A last crumb too wide for the room beside the dots: the bar stops at its widest.
    bar->items().back()->setTitle("Quadratus Lumborum Muscle and its Fascia");
    settle();
    EXPECT_TRUE(showingEtc()[2]);
    EXPECT_EQ(bar->frame().size.width, 318);
}

TEST_F(NavigationBarTest, DraggingTheRowOpensTheBarWideAndTheShorteningComesBackAfterTheDrag)
{
    add({ "Abdominal Cavity", "Posterior Abdominal Wall", "Psoas Major" });
    ASSERT_TRUE(showingEtc()[2]);
    // Half of the bar's 36-point height, so the touch lands in the middle of the row.
    CGFloat y = bar->frame().origin.y + 18;
    host.touchDown({ 200, y });
    // Eight moves of 8 points, 0.02 s apart, take the finger 64 points to the right in 0.16 s. It
    // stays down through the first checks, so those see the bar during the drag.
    for (int step = 1; step <= 8; ++step) {
        host.touchMove({ 200.0 + 8 * step, y });
        host.advance(0.02);
    }
    host.advance(0.3);
    EXPECT_EQ(bar->frame().size.width, 318);
    EXPECT_EQ(showingEtc(), std::vector<bool>({ false, false, false, false }));
    host.touchUp();
    host.advance(1.0);
    EXPECT_EQ(showingEtc(), std::vector<bool>({ false, false, false, false })) << "the drag ended less than 1.2 s ago";
    settle();
    EXPECT_TRUE(showingEtc()[2]);
    EXPECT_LT(bar->frame().size.width, 318);
}

TEST_F(NavigationBarTest, ATapOnACrumbSelectsItAndATapOnItsDotsScrollsInstead)
{
    add({ "Abdominal Cavity", "Posterior Abdominal Wall", "Psoas Major" });
    auto& shortened = *bar->items()[2];
    ASSERT_TRUE(shortened.rightEtc());
    // Passing a null view converts to window coordinates, as in UIKit, and those are what
    // `host.tap` is given.
    auto centre = [&](UIView& view) {
        auto f = view.bounds();
        return view.convertPointToView({ CGRectGetMidX(f), CGRectGetMidY(f) }, nullptr);
    };
    host.tap(centre(*bar->items().back()));
    settle();
    EXPECT_EQ(delegate->selected, std::vector<std::string>({ "Psoas Major" }));

    host.tap(centre(*shortened.etcLabel()));
    // Time for the scroll to finish, yet short of the 1.2 s re-check.
    host.advance(0.4);
    EXPECT_EQ(delegate->selected.size(), 1u) << "the dots lead nowhere";
    EXPECT_EQ(bar->container()->contentOffset().x, 0) << "dots at the right end scroll to the start of the row";
}

TEST_F(NavigationBarTest, TheDotsFadeInAtAnEvenPace)
{
    add({ "Trunk" });
    auto& item = *bar->items().back();
    item.showShortEtcAtRight(true);
    host.advance(0.075);
    // A linear fade is a quarter in after a quarter of its 0.3 s; an eased one
    // would still be near the start.
    auto shownLabelAlpha = item.etcLabel()->layer()->presentationLayer()->opacity();
    // The margin accepts 0.22 to 0.28. A quadratic ease-in would stand at 0.25 * 0.25, about 0.06,
    // and fail.
    EXPECT_NEAR(shownLabelAlpha, 0.25, 0.03);
}
