/*
 * Checks a table view against a data source of strings, mainly by comparing the texts of the
 * visible cells with the rows the table says are visible. One object is both data source and
 * delegate; a test fills its rows, calls reloadData() and then scrolls, taps or edits. For edits
 * the order matters: the strings change first and the table is told afterwards, because it checks
 * its new row counts against the source. Counters of cells made and alive show whether cells are
 * reused.
 */
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITableView.h"
#include "platform/uikit/UITableViewCell.h"
#include "platform/uikit/UITableViewDataSource.h"
#include "platform/uikit/UITableViewDelegate.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts the cells that exist, not just those on screen: one waiting in the reuse pool or fading
// out is still included.
int liveCells = 0;

class CountedCell : public UITableViewCell {
public:
    CountedCell() { ++liveCells; }
    ~CountedCell() override { --liveCells; }
};

// Rows are strings; cells show them and are reused by one identifier.
class Rows : public NSObject, public UITableViewDataSource, public UITableViewDelegate {
public:
    long numberOfRowsInSection(UITableView*, long section) override { return static_cast<long>(rows[section].size()); }
    long numberOfSectionsInTableView(UITableView*) override { return static_cast<long>(rows.size()); }
    // With `titles` empty no section has a header, and the heights are those of the rows alone.
    // Otherwise it must hold one title per section, since it is indexed directly.
    std::string titleForHeaderInSection(UITableView*, long section) override { return titles.empty() ? "" : titles[section]; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView* table, NSIndexPath path) override
    {
        // Nothing to reuse gives a null pointer, which the cast passes on, so the branch below
        // makes a new cell. The identifier there must be the same one, or the cell could never be
        // found again.
        auto cell = std::dynamic_pointer_cast<CountedCell>(table->dequeueReusableCellWithIdentifier("MyIdentifier"));
        if (!cell) {
            cell = alloc_init<CountedCell>(&CountedCell::initWithStyle, UITableViewCellStyleValue1, std::string("MyIdentifier"));
            ++made;
        }
        // Set for reused cells too, which still carry the text of the row they showed before.
        cell->textLabel()->setText(rows[path.section][path.row]);
        return cell;
    }
    std::optional<CGFloat> heightForRowAtIndexPath(UITableView*, NSIndexPath path) override
    {
        if (tallRow && path == *tallRow)
            return 100;
        // No value leaves the row at the table's default height, 44 in these tests.
        return std::nullopt;
    }
    void willDisplayCell(UITableView*, UITableViewCell*, NSIndexPath path) override { displayed.push_back(path); }
    std::optional<NSIndexPath> willSelectRowAtIndexPath(UITableView*, NSIndexPath path) override
    {
        // Compares the row alone, so it refuses that row in whichever section it lies.
        if (path.row == refusedRow)
            return std::nullopt;
        return path;
    }
    void didSelectRowAtIndexPath(UITableView*, NSIndexPath path) override { selections.push_back(path); }

    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> titles;
    std::optional<NSIndexPath> tallRow;
    // Grows with each display, so a row that scrolls away and comes back is listed again.
    std::vector<NSIndexPath> displayed;
    std::vector<NSIndexPath> selections;
    // No row has the number -1, so by default none is refused.
    long refusedRow { -1 };
    int made { 0 };
};

std::vector<std::string> numbered(int count)
{
    std::vector<std::string> rows;
    // A text keeps the row's original number, so after an insert or delete it tells which row has
    // moved where.
    for (int i = 0; i < count; ++i)
        rows.push_back("Row " + std::to_string(i));
    return rows;
}

class UITableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The count is global and outlives a fixture, so each test starts it over.
        liveCells = 0;
        rows = alloc_init<Rows>();
        table = alloc<UITableView>();
        // The height of 440 holds exactly ten rows of 44.
        table->initWithFrame(CGRectMake(0, 0, 320, 440), UITableViewStylePlain);
        table->setDataSource(rows);
        table->setDelegate(rows);
        host.window().addSubview(table);
    }
    // What the screen shows: the texts of the visible cells, top to bottom.
    std::vector<std::string> shownTexts()
    {
        std::vector<std::string> texts;
        for (auto& cell : table->visibleCells())
            texts.push_back(cell->textLabel()->text());
        return texts;
    }
    std::vector<std::string> expectedTexts()
    {
        std::vector<std::string> texts;
        // Takes the paths from the table but the texts from the source, so a cell left with the
        // text of an earlier row shows up as a difference.
        for (auto& path : table->indexPathsForVisibleRows())
            texts.push_back(rows->rows[path.section][path.row]);
        return texts;
    }

    HeadlessHost host;
    std::shared_ptr<Rows> rows;
    std::shared_ptr<UITableView> table;
};

TEST_F(UITableViewTest, AThousandRowsKeepOnlyTheVisibleCellsAliveAndReuseThemWhileScrolling)
{
    rows->rows = { numbered(1000) };
    table->reloadData();
    EXPECT_EQ(table->contentSize().height, 44000);
    EXPECT_EQ(table->visibleCells().size(), 10u); // 440 / 44
    // Steps of 37 are shorter than a row, so no row is jumped over, and they fall at changing
    // points within the rows. The last offset is 43549, whose bottom edge at 43989 lies inside row
    // 999.
    for (CGFloat y = 0; y <= 44000 - 440; y += 37) {
        table->setContentOffset(CGPointMake(0, y));
        // A view cut at both edges shows 11 rows, as at offset 37, which leaves room for one spare
        // cell. An assertion, so that the first bad offset ends the test.
        ASSERT_LE(liveCells, 12) << "at offset " << y;
        ASSERT_EQ(shownTexts(), expectedTexts()) << "at offset " << y;
    }
    EXPECT_LE(rows->made, 12);
    EXPECT_EQ(table->visibleCells().back()->textLabel()->text(), "Row 999");
    // Scrolling went only downwards, so each row was displayed once.
    EXPECT_EQ(rows->displayed.size(), 1000u);
    // Dragging scrolls through the same machinery.
    table->setContentOffset(CGPointMake(0, 0));
    host.drag({ 160, 400 }, { 160, 100 });
    host.advance(3);
    EXPECT_GT(table->contentOffset().y, 200);
    EXPECT_EQ(shownTexts(), expectedTexts());
}

TEST_F(UITableViewTest, InsertAndDeleteKeepTheDataSourceAndTheScreenInStep)
{
    rows->rows = { numbered(20) };
    table->reloadData();
    table->selectRowAtIndexPath(NSIndexPath { 0, 5 }, false, UITableViewScrollPositionNone);

    // Removes the strings at 1 and 2. The paths given to the table next use the numbering from
    // before the delete.
    rows->rows[0].erase(rows->rows[0].begin() + 1, rows->rows[0].begin() + 3);
    table->deleteRowsAtIndexPaths({ { 0, 1 }, { 0, 2 } }, UITableViewRowAnimationFade);
    EXPECT_EQ(shownTexts(), expectedTexts());
    // Two rows above the selected one are gone, so the selection moves from 5 to 3 with its row.
    EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath { 0, 3 }));
    // The deleted rows fade out, then leave the screen.
    auto onScreen = [&] { return static_cast<long>(std::count_if(table->subviews().begin(), table->subviews().end(),
                              [](auto& v) { return dynamic_cast<UITableViewCell*>(v.get()) != nullptr; })); };
    // The ten visible cells and the two still fading out, which are subviews but no longer count
    // as visible.
    EXPECT_EQ(onScreen(), 12);
    host.advance(UITableView::kRowAnimationDuration + 0.05);
    EXPECT_EQ(onScreen(), 10);

    rows->rows[0].insert(rows->rows[0].begin(), { "New A", "New B" });
    // Here the paths use the numbering after the insert, where the new rows stand at 0 and 1.
    table->insertRowsAtIndexPaths({ { 0, 0 }, { 0, 1 } }, UITableViewRowAnimationFade);
    EXPECT_EQ(shownTexts(), expectedTexts());
    EXPECT_EQ(shownTexts().front(), "New A");
    EXPECT_EQ(table->cellForRowAtIndexPath({ 0, 0 })->alpha(), 1); // the model value; it fades in on screen
    // The selection moves back from 3 to 5, and the flag on the cell has to follow the path.
    EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath { 0, 5 }));
    EXPECT_TRUE(table->cellForRowAtIndexPath({ 0, 5 })->isSelected());
    host.advance(1);
    EXPECT_EQ(table->contentSize().height, 20 * 44);

    // A data source that does not match the change is reloaded, not trusted.
    rows->rows[0].push_back("Unannounced");
    // The table knows 20 rows and is told of one delete, which makes 19, but the source now has
    // 21.
    table->deleteRowsAtIndexPaths({ { 0, 0 } }, UITableViewRowAnimationFade);
    EXPECT_EQ(table->numberOfRowsInSection(0), 21);
    EXPECT_EQ(shownTexts(), expectedTexts());
}

TEST_F(UITableViewTest, AReloadedRowGetsAFreshCellAndCellsKnowTheirRows)
{
    rows->rows = { numbered(5) };
    table->reloadData();
    // Holding the cell keeps it alive, so it can be recognised after the reload has replaced it.
    auto old = table->cellForRowAtIndexPath({ 0, 2 });
    EXPECT_EQ(table->indexPathForCell(old.get()), (NSIndexPath { 0, 2 }));
    rows->rows[0][2] = "Changed";
    table->reloadRowsAtIndexPaths({ { 0, 2 } }, UITableViewRowAnimationFade);
    auto fresh = table->cellForRowAtIndexPath({ 0, 2 });
    // The old cell is still on screen fading out, so it can't be reused for the row yet.
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->textLabel()->text(), "Changed");
    EXPECT_FALSE(table->indexPathForCell(old.get()));
    host.advance(UITableView::kRowAnimationDuration + 0.05);
    EXPECT_EQ(old->superview(), nullptr); // faded out, then back in the reuse pool
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("MyIdentifier"), old);
}

TEST_F(UITableViewTest, SectionsHeightsAndPositionsAddUp)
{
    rows->rows = { numbered(3), numbered(30) };
    rows->titles = { "First", "Second" };
    rows->tallRow = NSIndexPath { 1, 0 };
    table->reloadData();
    EXPECT_EQ(table->rectForHeaderInSection(1).origin.y, 22 + 3 * 44);
    // Header 22, three rows of 44 and the second header of 22 put the row at 176. It is 100 tall,
    // so the next one starts at 276.
    EXPECT_EQ(table->rectForRowAtIndexPath({ 1, 0 }).origin.y, 22 + 3 * 44 + 22);
    EXPECT_EQ(table->rectForRowAtIndexPath({ 1, 1 }).origin.y, 22 + 3 * 44 + 22 + 100);
    // The point lies at 275, the last whole point inside the tall row.
    EXPECT_EQ(table->indexPathForRowAtPoint({ 10, 22 + 3 * 44 + 22 + 99 }), (NSIndexPath { 1, 0 }));
    EXPECT_EQ(table->contentSize().height, 22 + 3 * 44 + 22 + 100 + 29 * 44);

    // Scrolled into the second section, its header stays at the top.
    table->setContentOffset(CGPointMake(0, 500));
    // The second header's own place is 154, so at offset 500 it has been moved down to the top
    // edge. The first section ended at 154 and has no header view any more.
    auto header = table->headerViewForSection(1);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().origin.y, 500);
    EXPECT_FALSE(table->headerViewForSection(0));

    table->scrollToRowAtIndexPath({ 1, 20 }, UITableViewScrollPositionMiddle, false);
    // The middle of the 440 tall view is 220. The row's own middle is at 1134, so the offset
    // becomes 914.
    EXPECT_EQ(CGRectGetMidY(table->rectForRowAtIndexPath({ 1, 20 })) - table->contentOffset().y, 220);
    table->scrollToRowAtIndexPath({ 1, 29 }, UITableViewScrollPositionMiddle, false);
    // Centring the last row, whose middle is 1530, would need 1310, but the content of 1552 allows
    // only 1112.
    EXPECT_EQ(table->contentOffset().y, table->contentSize().height - 440); // never past the end
}

TEST_F(UITableViewTest, ATapSelectsThroughTheDelegateWhichMayRefuse)
{
    rows->rows = { numbered(5) };
    rows->refusedRow = 3;
    table->reloadData();
    // A height of 108 lies in row 2, which spans 88 to 132.
    host.tap({ 100, 44 * 2 + 20 });
    host.advance(0.5);
    ASSERT_EQ(rows->selections.size(), 1u);
    EXPECT_EQ(rows->selections[0], (NSIndexPath { 0, 2 }));
    EXPECT_TRUE(table->cellForRowAtIndexPath({ 0, 2 })->isSelected());

    host.tap({ 100, 44 * 3 + 20 });
    host.advance(0.5);
    // The refused tap adds no selection and also leaves row 2 selected, since the delegate is
    // asked before anything is deselected.
    EXPECT_EQ(rows->selections.size(), 1u);
    EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath { 0, 2 }));

    table->deselectRowAtIndexPath({ 0, 2 }, true);
    // The animation concerns only the look: path and flag are already cleared before time is
    // advanced.
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_FALSE(table->cellForRowAtIndexPath({ 0, 2 })->isSelected());
    host.advance(0.5);
}

TEST_F(UITableViewTest, CellStylesLayOutTheirLabels)
{
    auto value1 = alloc_init<UITableViewCell>(&UITableViewCell::initWithStyle, UITableViewCellStyleValue1, std::string("a"));
    auto plain = alloc_init<UITableViewCell>(&UITableViewCell::initWithStyle, UITableViewCellStyleDefault, std::string("b"));
    auto subtitle = alloc_init<UITableViewCell>(&UITableViewCell::initWithStyle, UITableViewCellStyleSubtitle, std::string("c"));
    EXPECT_FALSE(plain->detailTextLabel());
    for (auto& cell : { value1, subtitle }) {
        cell->textLabel()->setText("Title");
        cell->detailTextLabel()->setText("Detail");
        // These cells are in no table, so layout is asked for directly before their frames are
        // read.
        cell->layoutIfNeeded();
    }
    EXPECT_EQ(value1->detailTextLabel()->textAlignment(), NSTextAlignmentRight);
    EXPECT_GT(value1->detailTextLabel()->frame().origin.x, value1->textLabel()->frame().origin.x);
    EXPECT_GT(subtitle->detailTextLabel()->frame().origin.y, subtitle->textLabel()->frame().origin.y);

    // The blue selection shows white labels and gives their colours back after.
    value1->textLabel()->setTextColor(UIColor::redColor());
    value1->setSelected(true, false);
    EXPECT_TRUE(value1->textLabel()->textColor()->isEqual(*UIColor::whiteColor()));
    value1->setSelected(false, false);
    EXPECT_TRUE(value1->textLabel()->textColor()->isEqual(*UIColor::redColor()));
    value1->setSelectionStyle(UITableViewCellSelectionStyleNone);
    // Without a selection style the cell is selected, but its label keeps its own colour.
    value1->setSelected(true, false);
    EXPECT_TRUE(value1->textLabel()->textColor()->isEqual(*UIColor::redColor()));
    auto selectedLook = alloc_init<UIView>(&UIView::initWithFrame, CGRectZero);
    subtitle->setSelectedBackgroundView(selectedLook);
    subtitle->setSelected(true, false);
    // The view belongs to the cell's subviews only while the cell is selected, and is taken out
    // again afterwards.
    EXPECT_EQ(selectedLook->superview(), subtitle.get());
    subtitle->setSelected(false, false);
    EXPECT_EQ(selectedLook->superview(), nullptr);
}

} // namespace
