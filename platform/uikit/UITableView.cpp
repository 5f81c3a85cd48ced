/*
 * Shows a long list by keeping cells only for rows inside the bounds and recycling the rest. A
 * reload asks the data source and delegate for counts and heights and stores the resulting
 * positions in sections_, which scrolling, hit testing and layout then read. layoutVisibleRows
 * compares those positions with the bounds, pools the cells that left, asks for new ones and
 * places the headers above them. Batched row changes renumber the cells on screen, rebuild the
 * positions and run the same pass. Selection is kept as an index path, so it outlives the cell
 * that shows it.
 */
#include "platform/uikit/UITableView.h"

#include "platform/graphics/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITableViewCell.h"
#include "platform/uikit/UITableViewDataSource.h"
#include "platform/uikit/UITableViewDelegate.h"
#include "platform/uikit/UITouch.h"

#include <algorithm>
#include <set>

namespace {

// Rows of one section in `paths`, ascending, without repeats.
std::vector<long> rowsIn(const std::vector<NSIndexPath>& paths, long section)
{
    // The set sorts and drops repeats: (0,3), (1,0), (0,1), (0,3) give 1, 3 for section 0.
    // applyUpdates needs both, for its binary searches and for its row counts.
    std::set<long> rows;
    for (const auto& path : paths)
        if (path.section == section)
            rows.insert(path.row);
    return { rows.begin(), rows.end() };
}

} // namespace

void UITableView::initWithFrame(CGRect frame)
{
    initWithFrame(frame, UITableViewStylePlain);
}

void UITableView::initWithFrame(CGRect frame, UITableViewStyle style)
{
    UIScrollView::initWithFrame(frame);
    style_ = style;
    separatorColor_ = UIColor::colorWithWhite(0.78, 1);
    setBackgroundColor(UIColor::whiteColor());
}

// Nothing is asked of the new source here. Clearing hasLoaded_ makes the next layoutSubviews run
// reloadData, and until then the old cells stay. The source is held weakly, so the caller must
// keep it alive.
void UITableView::setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource)
{
    dataSource_ = dataSource;
    hasLoaded_ = false;
    setNeedsLayout();
}

// One object serves two roles: the table keeps its own weak pointer for row and header questions,
// and the scroll view gets the same object as its delegate.
void UITableView::setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate)
{
    tableDelegate_ = delegate;
    UIScrollView::setDelegate(delegate);
}

// Restyles only the cells on screen. Pooled and new cells get the current settings from
// configureSeparator when layoutVisibleRows next shows them.
void UITableView::setSeparatorStyle(UITableViewCellSeparatorStyle style)
{
    separatorStyle_ = style;
    for (auto& [path, cell] : visibleCells_)
        configureSeparator(*cell);
}

void UITableView::setSeparatorColor(UIColorRef color)
{
    separatorColor_ = std::move(color);
    for (auto& [path, cell] : visibleCells_)
        configureSeparator(*cell);
}

void UITableView::setSeparatorInset(UIEdgeInsets insets)
{
    separatorInset_ = insets;
    for (auto& [path, cell] : visibleCells_)
        configureSeparator(*cell);
}

void UITableView::configureSeparator(UITableViewCell& cell) const
{
    // Only the left inset reaches the cell; the other three sides are stored but not used here.
    cell.setSeparator(separatorStyle_ != UITableViewCellSeparatorStyleNone, separatorColor_, separatorInset_.left);
}

void UITableView::setBackgroundView(std::shared_ptr<UIView> view)
{
    if (backgroundView_)
        backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        // Index 0 puts the view under the cells; layoutVisibleRows relies on this when it inserts
        // cells from index 1. With interaction off, the view does not take touches meant for the
        // table.
        insertSubview(backgroundView_, 0);
        backgroundView_->setUserInteractionEnabled(false);
    }
    setNeedsLayout();
}

// Sizes ------------------------------------------------------------------

CGFloat UITableView::heightOfRow(NSIndexPath indexPath) const
{
    // The delegate's answer is optional: without one, rowHeight_ applies. A negative height
    // becomes 0, and a row of height 0 keeps its index but gets no cell.
    if (auto delegate = tableDelegate_.lock())
        if (auto height = delegate->heightForRowAtIndexPath(const_cast<UITableView*>(this), indexPath))
            return std::max<CGFloat>(0, *height);
    return rowHeight_;
}

// A height from the delegate wins, even 0. Otherwise the section gets sectionHeaderHeight_ if it
// has a header view or a non-empty title, and no header at all if it has neither.
CGFloat UITableView::heightOfHeader(long section) const
{
    auto* self = const_cast<UITableView*>(this);
    auto delegate = tableDelegate_.lock();
    if (delegate)
        if (auto height = delegate->heightForHeaderInSection(self, section))
            return std::max<CGFloat>(0, *height);
    // The view is requested only to learn whether there is one and is then dropped; makeHeaderView
    // asks again when the header is shown. The delegate must therefore expect more than one call
    // for a section.
    bool hasView = delegate && delegate->viewForHeaderInSection(self, section);
    auto dataSource = dataSource_.lock();
    bool hasTitle = dataSource && !dataSource->titleForHeaderInSection(self, section).empty();
    return hasView || hasTitle ? sectionHeaderHeight_ : 0;
}

// Stacks headers and rows from y = 0 downwards. With a 22 high header and two 44 high rows,
// section 0 has top 0, row tops 22 and 66 and bottom 110, and section 1 starts at 110. Since
// heights are never negative, rowTops is ascending, as the upper_bound searches require. A changed
// rowHeight_ or sectionHeaderHeight_ has no effect on positions until this runs again.
void UITableView::computeSections()
{
    sections_.clear();
    auto dataSource = dataSource_.lock();
    if (!dataSource)
        return;
    long count = std::max(0L, dataSource->numberOfSectionsInTableView(this));
    CGFloat y = 0;
    for (long s = 0; s < count; ++s) {
        Section section;
        section.top = y;
        section.headerHeight = heightOfHeader(s);
        y += section.headerHeight;
        long rows = std::max(0L, dataSource->numberOfRowsInSection(this, s));
        section.rowTops.reserve(rows);
        section.rowHeights.reserve(rows);
        for (long r = 0; r < rows; ++r) {
            CGFloat height = heightOfRow({ s, r });
            section.rowTops.push_back(y);
            section.rowHeights.push_back(height);
            y += height;
        }
        section.bottom = y;
        sections_.push_back(std::move(section));
    }
    setContentSize(CGSizeMake(bounds().size.width, y));
}

long UITableView::numberOfRowsInSection(long section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return static_cast<long>(sections_[section].rowTops.size());
}

bool UITableView::isValid(NSIndexPath indexPath) const
{
    // A section out of range counts as having 0 rows, so this one comparison also rejects bad
    // sections.
    return indexPath.row >= 0 && indexPath.row < numberOfRowsInSection(indexPath.section);
}

CGRect UITableView::rectForRowAtIndexPath(NSIndexPath indexPath) const
{
    if (!isValid(indexPath))
        return CGRectZero;
    const auto& section = sections_[indexPath.section];
    return CGRectMake(0, section.rowTops[indexPath.row], bounds().size.width, section.rowHeights[indexPath.row]);
}

CGRect UITableView::rectForHeaderInSection(long section) const
{
    if (section < 0 || section >= numberOfSections())
        return CGRectZero;
    return CGRectMake(0, sections_[section].top, bounds().size.width, sections_[section].headerHeight);
}

std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint point) const
{
    for (long s = 0; s < numberOfSections(); ++s) {
        const auto& section = sections_[s];
        if (point.y < section.top || point.y >= section.bottom)
            continue;
        // Finds the first row that starts below the point; the row before it holds the point. With
        // row tops 22 and 66, y = 70 gives row 1, while y = 10 lies in the header and gives no
        // row. Where a row of height 0 shares its top with the next row, the later one is chosen.
        auto it = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), point.y);
        if (it == section.rowTops.begin())
            return std::nullopt;
        return NSIndexPath { s, static_cast<long>(it - section.rowTops.begin()) - 1 };
    }
    return std::nullopt;
}

// Cells on screen -------------------------------------------------------------

void UITableView::reloadData()
{
    // Set before the work below, so that setContentOffset lays out rows and a later layoutSubviews
    // does not load a second time.
    hasLoaded_ = true;
    // Cells go to the pool before any new ones are requested, so the data source can dequeue them
    // during this same reload. Header views are not pooled; they are dropped and made afresh.
    for (auto& [path, cell] : visibleCells_)
        enqueueCell(cell);
    visibleCells_.clear();
    for (auto& [section, header] : headerViews_)
        header->removeFromSuperview();
    headerViews_.clear();
    computeSections();
    // The selection is an index path, not a piece of data: it stays on the same position after a
    // reload and is cleared only if that position no longer exists.
    if (selected_ && !isValid(*selected_))
        selected_.reset();
    setContentOffset(contentOffset());
    layoutVisibleRows();
}

// Takes the cell pooled last and removes it from the pool, so it cannot be handed out twice. A
// null result means that the data source has to create a cell itself.
std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    auto it = reusePool_.find(identifier);
    if (it == reusePool_.end() || it->second.empty())
        return nullptr;
    auto cell = std::move(it->second.back());
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

void UITableView::enqueueCell(const std::shared_ptr<UITableViewCell>& cell)
{
    cell->removeFromSuperview();
    // A cell without an identifier could never be asked for again, so it is not pooled.
    if (!cell->reuseIdentifier().empty())
        reusePool_[cell->reuseIdentifier()].push_back(cell);
}

void UITableView::setContentOffset(CGPoint offset)
{
    UIScrollView::setContentOffset(offset);
    // Keeps the cells in step with each scroll position. Before the first load there are no row
    // positions to lay out.
    if (hasLoaded_)
        layoutVisibleRows();
}

void UITableView::layoutSubviews()
{
    // The first layout, or the first after a change of data source, loads the rows, so that a
    // table can be set up fully before its source is asked for anything.
    if (!hasLoaded_)
        reloadData();
    UIScrollView::layoutSubviews();
    if (backgroundView_)
        backgroundView_->setFrame(bounds());
    // After a change of width only the content width has to follow; the height is the sum of row
    // heights from the last computeSections. The tolerance ignores rounding differences.
    if (std::abs(contentSize().width - bounds().size.width) > 0.001)
        setContentSize(CGSizeMake(bounds().size.width, contentSize().height));
    layoutVisibleRows();
}

// Works in three steps: list the rows that should show, pool the cells of other rows, then place
// or create a cell for each listed row. With animateMoves, cells already on screen slide to their
// new frames instead of jumping.
void UITableView::layoutVisibleRows(bool animateMoves)
{
    // Creating a cell can scroll or reload (a data source that calls back);
    // the outer pass finishes the work.
    if (laying_)
        return;
    laying_ = true;
    // The origin of the bounds is the scroll offset, so this rectangle can be compared directly
    // with section and row positions.
    CGRect visible = bounds();
    std::vector<NSIndexPath> wanted;
    for (long s = 0; s < numberOfSections(); ++s) {
        const auto& section = sections_[s];
        if (section.bottom <= visible.origin.y || section.top >= CGRectGetMaxY(visible))
            continue;
        // Starts at the row that straddles the top edge. With row tops 22, 66 and 110 and an
        // offset of 70, the search stops at index 2 and row 1 is first. If the offset is still
        // above the first row, the start is row 0.
        auto first = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), visible.origin.y);
        long row = first == section.rowTops.begin() ? 0 : static_cast<long>(first - section.rowTops.begin()) - 1;
        for (; row < static_cast<long>(section.rowTops.size()) && section.rowTops[row] < CGRectGetMaxY(visible); ++row)
            if (section.rowHeights[row] > 0)
                wanted.push_back({ s, row });
    }
    // The list was built in ascending order, which the binary search needs. Pooling comes before
    // creation so that a cell leaving at one edge can serve a row entering at the other in the
    // same pass.
    for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
        if (!std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            enqueueCell(it->second);
            it = visibleCells_.erase(it);
        } else {
            ++it;
        }
    }
    auto dataSource = dataSource_.lock();
    auto delegate = tableDelegate_.lock();
    // Cells are inserted at the bottom of the stack, just above the background view if there is
    // one, so that headers stay in front of them.
    long insertionIndex = backgroundView_ && backgroundView_->superview() == this ? 1 : 0;
    for (const auto& path : wanted) {
        CGRect rect = rectForRowAtIndexPath(path);
        auto found = visibleCells_.find(path);
        if (found != visibleCells_.end()) {
            auto cell = found->second;
            if (animateMoves && !CGRectEqualToRect(cell->frame(), rect))
                UIView::animateWithDuration(kRowAnimationDuration, [cell, rect] { cell->setFrame(rect); });
            else
                cell->setFrame(rect);
            continue;
        }
        if (!dataSource)
            break;
        // When the source returns no cell, the row stays blank and is asked for again on the next
        // pass, as it is never entered in visibleCells_.
        auto cell = dataSource->cellForRowAtIndexPath(this, path);
        if (!cell)
            continue;
        cell->setFrame(rect);
        configureSeparator(*cell);
        // A reused cell may still carry the state of another row, so it is set either way. This is
        // also how a row selected while off screen comes to look selected.
        cell->setSelected(selected_ == path, false);
        // Recorded before the delegate is told, so that cellForRowAtIndexPath already finds the
        // cell during willDisplayCell. Separator and selection are set earlier still, which lets
        // the delegate override them.
        visibleCells_[path] = cell;
        if (delegate)
            delegate->willDisplayCell(this, cell.get(), path);
        insertSubview(cell, insertionIndex);
        cell->layoutIfNeeded();
    }
    layoutHeaders();
    laying_ = false;
}

// A view from the delegate is used as it is. Otherwise a light grey bar is built, with the
// section's title in bold if there is a data source.
std::shared_ptr<UIView> UITableView::makeHeaderView(long section)
{
    if (auto delegate = tableDelegate_.lock())
        if (auto view = delegate->viewForHeaderInSection(this, section))
            return view;
    auto header = alloc_init<UIView>(&UIView::initWithFrame, CGRectZero);
    header->setBackgroundColor(UIColor::colorWithWhite(0.93, 1));
    auto dataSource = dataSource_.lock();
    if (dataSource) {
        auto label = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(15, 0, bounds().size.width - 30, sectionHeaderHeight_));
        label->setText(dataSource->titleForHeaderInSection(this, section));
        label->setFont(UIFont::boldSystemFontOfSize(14));
        label->setBackgroundColor(UIColor::clearColor());
        label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        header->addSubview(label);
    }
    return header;
}

void UITableView::layoutHeaders()
{
    CGRect visible = bounds();
    for (long s = 0; s < numberOfSections(); ++s) {
        const auto& section = sections_[s];
        // The whole section counts, not just the header's own place: the header is needed while
        // any part of its section is on screen.
        bool shown = section.headerHeight > 0 && section.bottom > visible.origin.y && section.top < CGRectGetMaxY(visible);
        auto found = headerViews_.find(s);
        if (!shown) {
            if (found != headerViews_.end()) {
                found->second->removeFromSuperview();
                headerViews_.erase(found);
            }
            continue;
        }
        // The view is made once and kept until its section leaves the screen, so scrolling within
        // a section does not ask the delegate again.
        if (found == headerViews_.end())
            found = headerViews_.emplace(s, makeHeaderView(s)).first;
        // Plain style: the header stays at the top while its section scrolls under it.
        CGFloat y = std::clamp(visible.origin.y, section.top, std::max(section.top, section.bottom - section.headerHeight));
        // For a section from 0 to 110 with a 22 high header, offset 50 puts the header at 50,
        // while offset 100 holds it at 88, its last place inside the section, so the next header
        // pushes it out.
        found->second->setFrame(CGRectMake(0, y, visible.size.width, section.headerHeight));
        if (found->second->superview() != this)
            addSubview(found->second);
        else
            bringSubviewToFront(found->second.get());
    }
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(NSIndexPath indexPath) const
{
    auto it = visibleCells_.find(indexPath);
    return it == visibleCells_.end() ? nullptr : it->second;
}

std::optional<NSIndexPath> UITableView::indexPathForCell(const UITableViewCell* cell) const
{
    // Compares addresses, so a cell that is pooled or fading out has no index path, even if it is
    // still visible.
    for (const auto& [path, visible] : visibleCells_)
        if (visible.get() == cell)
            return path;
    return std::nullopt;
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() const
{
    std::vector<std::shared_ptr<UITableViewCell>> cells;
    for (const auto& [path, cell] : visibleCells_)
        cells.push_back(cell);
    return cells;
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() const
{
    std::vector<NSIndexPath> paths;
    for (const auto& [path, cell] : visibleCells_)
        paths.push_back(path);
    return paths;
}

std::shared_ptr<UIView> UITableView::headerViewForSection(long section) const
{
    auto it = headerViews_.find(section);
    return it == headerViews_.end() ? nullptr : it->second;
}

// Selection and scrolling ---------------------------------------------------------

void UITableView::selectRowAtIndexPath(std::optional<NSIndexPath> indexPath, bool animated, UITableViewScrollPosition scrollPosition)
{
    if (selected_ && selected_ != indexPath)
        if (auto cell = cellForRowAtIndexPath(*selected_))
            cell->setSelected(false, animated);
    // No path, or one that does not exist, clears the selection; the old cell has already been
    // deselected above.
    if (!indexPath || !isValid(*indexPath)) {
        selected_.reset();
        return;
    }
    selected_ = indexPath;
    if (auto cell = cellForRowAtIndexPath(*indexPath))
        cell->setSelected(true, animated);
    // None means no scrolling here, unlike in scrollToRowAtIndexPath, where it means the smallest
    // scroll that shows the row.
    if (scrollPosition != UITableViewScrollPositionNone)
        scrollToRowAtIndexPath(*indexPath, scrollPosition, animated);
}

void UITableView::deselectRowAtIndexPath(NSIndexPath indexPath, bool animated)
{
    if (selected_ == indexPath)
        selected_.reset();
    if (auto cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(false, animated);
}

void UITableView::scrollToRowAtIndexPath(NSIndexPath indexPath, UITableViewScrollPosition scrollPosition, bool animated)
{
    if (!isValid(indexPath))
        return;
    CGRect row = rectForRowAtIndexPath(indexPath);
    CGFloat height = bounds().size.height;
    CGFloat y = contentOffset().y;
    switch (scrollPosition) {
    case UITableViewScrollPositionTop:
        // Leaves room for the header, which stays at the top and would cover the row: a row at 66
        // under a 22 high header gives offset 44.
        y = row.origin.y - sections_[indexPath.section].headerHeight;
        break;
    case UITableViewScrollPositionMiddle:
        y = CGRectGetMidY(row) - height / 2;
        break;
    case UITableViewScrollPositionBottom:
        y = CGRectGetMaxY(row) - height;
        break;
    case UITableViewScrollPositionNone:
        // Moves only if the row is cut off. With offset 0 and height 400, a row from 396 to 440
        // gives 40, while a row already in full view leaves the offset alone.
        if (row.origin.y < y)
            y = row.origin.y;
        else if (CGRectGetMaxY(row) > y + height)
            y = CGRectGetMaxY(row) - height;
        break;
    }
    UIEdgeInsets inset = contentInset();
    // Content of 1000 with a bottom inset of 50 in a 400 high table allows offsets up to 650. If
    // the content is shorter than the table, both limits become -inset.top, and the clamp still
    // has a valid range.
    CGFloat maximum = std::max<CGFloat>(-inset.top, contentSize().height + inset.bottom - height);
    y = std::clamp(y, -inset.top, maximum);
    setContentOffset(CGPointMake(contentOffset().x, y), animated);
}

// Handles a tap, with delegate calls in a fixed order: willSelect, didDeselect for the old row,
// didSelect. willSelect can refuse by returning nothing, or name another row. Tapping the selected
// row again skips the deselection but still sends didSelect.
void UITableView::selectRowByUser(NSIndexPath indexPath)
{
    auto delegate = tableDelegate_.lock();
    std::optional<NSIndexPath> target = indexPath;
    if (delegate)
        target = delegate->willSelectRowAtIndexPath(this, indexPath);
    if (!target || !isValid(*target))
        return;
    if (selected_ && selected_ != target) {
        // Copied because deselectRowAtIndexPath clears selected_, and the delegate still has to be
        // told which row it was.
        auto previous = *selected_;
        deselectRowAtIndexPath(previous, false);
        if (delegate)
            delegate->didDeselectRowAtIndexPath(this, previous);
    }
    selectRowAtIndexPath(target, false, UITableViewScrollPositionNone);
    if (delegate)
        delegate->didSelectRowAtIndexPath(this, *target);
}

void UITableView::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    // Only a single touch on a table that allows selection picks a row; otherwise touchedRow_
    // stays empty and touchesEnded does nothing.
    touchedRow_.reset();
    auto* touch = touches.anyObject();
    if (!allowsSelection_ || !touch || touches.count() != 1)
        return;
    touchedRow_ = indexPathForRowAtPoint(touch->locationInView(this));
    if (touchedRow_)
        if (auto cell = cellForRowAtIndexPath(*touchedRow_))
            cell->setHighlighted(true, false);
}

// A moving finger does not change the row: the one found in touchesBegan is selected at the end,
// unless the touch is cancelled.
void UITableView::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
}

void UITableView::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    if (!touchedRow_)
        return;
    // Copied and cleared first, so that delegate code run by the selection finds no touch in
    // progress.
    auto row = *touchedRow_;
    touchedRow_.reset();
    if (auto cell = cellForRowAtIndexPath(row))
        cell->setHighlighted(false, false);
    // The table may have reloaded while the finger was down, so the row may be gone by now.
    if (isValid(row))
        selectRowByUser(row);
}

void UITableView::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    if (touchedRow_)
        if (auto cell = cellForRowAtIndexPath(*touchedRow_))
            cell->setHighlighted(false, false);
    touchedRow_.reset();
}

// Row changes ----------------------------------------------------------------------

void UITableView::beginUpdates()
{
    // Calls nest: only the outermost one starts an empty batch, and inner ones add to it.
    if (updateDepth_++ == 0)
        pending_ = PendingUpdates {};
}

void UITableView::endUpdates()
{
    // An endUpdates without a matching begin is ignored, and the depth never drops below 0. Inner
    // calls only lower the depth; the last one applies the batch.
    if (updateDepth_ == 0 || --updateDepth_ > 0)
        return;
    // Taken out of the member before applying, so that data source or delegate code called on the
    // way can open a batch of its own.
    auto updates = std::move(*pending_);
    pending_.reset();
    applyUpdates(std::move(updates));
}

void UITableView::insertRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation)
{
    // The begin and end pair makes a lone call a batch of one, while inside an open batch it only
    // adds to it. The animation of the last call counts for the whole batch.
    beginUpdates();
    pending_->inserted.insert(pending_->inserted.end(), indexPaths.begin(), indexPaths.end());
    pending_->animation = animation;
    endUpdates();
}

void UITableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation)
{
    beginUpdates();
    pending_->deleted.insert(pending_->deleted.end(), indexPaths.begin(), indexPaths.end());
    pending_->animation = animation;
    endUpdates();
}

void UITableView::reloadRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths, UITableViewRowAnimation animation)
{
    beginUpdates();
    pending_->reloaded.insert(pending_->reloaded.end(), indexPaths.begin(), indexPaths.end());
    pending_->animation = animation;
    endUpdates();
}

// The caller has already taken the cell out of visibleCells_, but it stays in the view until the
// fade ends and only then goes to the pool.
void UITableView::fadeOut(const std::shared_ptr<UITableViewCell>& cell, bool animated)
{
    if (!animated) {
        enqueueCell(cell);
        return;
    }
    // Held weakly so that a running animation does not keep the table alive. The cell itself is
    // held by the callbacks, and its alpha goes back to 1 because it may be reused.
    std::weak_ptr<UITableView> weak = self<UITableView>();
    UIView::animateWithDuration(kRowAnimationDuration, [cell] { cell->setAlpha(0); }, [weak, cell](bool) {
        cell->setAlpha(1);
        if (auto table = weak.lock())
            table->enqueueCell(cell);
        else
            cell->removeFromSuperview();
    });
}

void UITableView::applyUpdates(PendingUpdates updates)
{
    // Nothing was laid out yet, so a full load reads the source's present counts, and the batch
    // has nothing to move.
    if (!hasLoaded_) {
        reloadData();
        return;
    }
    auto dataSource = dataSource_.lock();
    long sectionCount = dataSource ? dataSource->numberOfSectionsInTableView(this) : 0;
    bool consistent = sectionCount == numberOfSections();
    for (long s = 0; consistent && s < sectionCount; ++s) {
        // With 5 old rows, 2 deleted and 1 inserted, the source must now report 4. Reloaded rows
        // do not change the count. Any mismatch leads to a full reload, since the renumbering
        // below would point cells at wrong rows.
        long expected = numberOfRowsInSection(s) - static_cast<long>(rowsIn(updates.deleted, s).size())
            + static_cast<long>(rowsIn(updates.inserted, s).size());
        consistent = dataSource->numberOfRowsInSection(this, s) == expected;
    }
    if (!consistent) {
        reloadData();
        return;
    }
    bool animated = updates.animation != UITableViewRowAnimationNone;
    // Where each old row goes: deleted rows close up, inserted rows open up.
    auto moved = [&](NSIndexPath path) -> std::optional<NSIndexPath> {
        // Deleted paths use the numbering before the batch, inserted paths the numbering after it.
        auto deleted = rowsIn(updates.deleted, path.section);
        if (std::binary_search(deleted.begin(), deleted.end(), path.row))
            return std::nullopt;
        // Subtracts the deleted rows above this one, then steps past insertions in ascending
        // order, since each step affects the next comparison. With row 1 deleted and 0 and 3
        // inserted, old row 4 becomes 3, then 4, then 5.
        long row = path.row - static_cast<long>(std::lower_bound(deleted.begin(), deleted.end(), path.row) - deleted.begin());
        for (long inserted : rowsIn(updates.inserted, path.section))
            if (inserted <= row)
                ++row;
        return NSIndexPath { path.section, row };
    };
    std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> remapped;
    for (auto& [path, cell] : visibleCells_) {
        // Reloaded paths are matched against the old numbering. Such a cell is dropped like a
        // deleted one, so the layout below asks the source for a new one.
        bool reloaded = std::find(updates.reloaded.begin(), updates.reloaded.end(), path) != updates.reloaded.end();
        auto target = moved(path);
        if (!target || reloaded)
            fadeOut(cell, animated);
        else
            remapped[*target] = cell;
    }
    visibleCells_ = std::move(remapped);
    // The selection follows its row to the new index and is cleared if that row was deleted.
    if (selected_)
        selected_ = moved(*selected_);
    computeSections();
    // Keep the offset inside the new content.
    CGFloat maximum = std::max<CGFloat>(-contentInset().top, contentSize().height + contentInset().bottom - bounds().size.height);
    // Calls the base class because this class's override would lay out at once, without animation
    // and before the snapshot below is taken.
    UIScrollView::setContentOffset(CGPointMake(contentOffset().x, std::min(contentOffset().y, maximum)));
    // Remembers which rows had cells before the layout, so that those it adds can be told apart.
    auto before = visibleCells_;
    layoutVisibleRows(animated);
    if (!animated)
        return;
    for (auto& [path, cell] : visibleCells_) {
        if (before.count(path))
            continue;
        // Starts the new cells transparent, outside the animation, so they fade in. These are
        // inserted and reloaded rows, but also rows that came into view because others closed up.
        cell->setAlpha(0);
        UIView::animateWithDuration(kRowAnimationDuration, [shown = cell] { shown->setAlpha(1); });
    }
}
