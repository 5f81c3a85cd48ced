/*
 * Builds the tree of parts from the first loaded system and shows it as table rows, where row n is
 * entry n + 1 of the root's flattened list, since the root sits at entry 0 and has no row. Nodes
 * and parts are matched by header text alone. Opening a row, measuring the labels and searching
 * for the current part form a loop of delayed calls: updateSelectedCell opens one level,
 * clickOnArrowOfRow schedules updateScrollView, and its animation calls updateSelectedCell again
 * while needScrollToCell_ is set. A tapped row passes several checks on the main screen before the
 * picture moves.
 */
#include "panels/CNMap.h"

#include "app/MainViewController_Pad.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/System.h"
#include "content/XMLNode.h"
#include "engine/MainTransitionView.h"
#include "kit/utils/SystemVersion.h"
#include "panels/CNTreeNode.h"
#include "panels/MasterLeftView.h"
#include "pins/AnimationPopUp.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UITableView.h"

#include <algorithm>
#include <cmath>

namespace {

CGRect floored(CGRect r)
{
    return CGRectMake(std::floor(r.origin.x), std::floor(r.origin.y), std::floor(r.size.width), std::floor(r.size.height));
}

std::shared_ptr<CNTreeNode> makeNode(const std::string& value)
{
    return alloc_init<CNTreeNode>(&CNTreeNode::initWithValue, value);
}

// The row of a node in the root's flattened list, when it is listed there.
std::optional<long> rowOf(CNTreeNode& root, const CNTreeNode* node)
{
    // The search starts past the root, so asking for the root itself gives no row. The list must
    // hold at least the root, or begin() + 1 would run past its end.
    const auto& flat = root.flattenElements();
    auto at = std::find(flat.begin() + 1, flat.end(), node);
    if (at == flat.end())
        return std::nullopt;
    // The root's place is taken off again: a node at position 4 of the list is row 3.
    return static_cast<long>(at - flat.begin()) - 1;
}

} // namespace

void CNMap::createMap()
{
    CGFloat W = frame().size.width;
    CGFloat H = frame().size.height;
    maxX_ = 0;
    auto me = self<CNMap>();

    scrollView_ = alloc_init<UIScrollView>(&UIScrollView::initWithFrame, CGRectMake(15, 8, std::floor(W - 30), H - 12));
    scrollView_->layer()->setCornerRadius(3);
    scrollView_->layer()->setBorderWidth(1);
    scrollView_->layer()->setBorderColor(panelLineColor()->CGColor());
    scrollView_->setDelegate(me);
    addSubview(scrollView_);

    mapTableView_ = alloc<UITableView>();
    mapTableView_->initWithFrame(CGRectMake(0, 0, W - 30, H - 12), UITableViewStylePlain);
    mapTableView_->setBackgroundColor(UIColor::clearColor());
    mapTableView_->setSeparatorColor(systemVersionIsAtLeast("7.0") ? UIColor::clearColor() : panelLineColor());
    mapTableView_->setDelegate(me);
    mapTableView_->setDataSource(me);
    scrollView_->addSubview(mapTableView_);

    // This root is only a holder for the tree. The part found below becomes its child and so the
    // first visible row.
    treeNode_ = makeNode("Root");
    const auto& systems = MainManager::center()->systems();
    // The top part is the first child of the first child of the system's root node. When any link
    // is missing, the tree keeps nothing but its holder.
    auto document = systems.empty() ? nullptr : systems.front()->rootNode();
    auto first = document ? document->firstChild() : nullptr;
    auto rootPart = first ? first->firstChild() : nullptr;
    if (rootPart) {
        auto node = makeNode(rootPart->header().value_or(""));
        treeNode_->addChild(node);
        createTree(rootPart, node);
    }
    scrollView_->setContentSize(CGSizeMake(maxX_, 0));
    // The labels can be measured only once the table has made its cells, hence the delay before
    // the widths are taken.
    performSelector(&CNMap::updateScrollView, 0.3);
}

// Walks the part and its "parts" children depth first, adding one node per listed child in
// document order. A part without a "parts" element ends the branch.
void CNMap::createTree(const std::shared_ptr<XMLNode>& part, const std::shared_ptr<CNTreeNode>& node)
{
    auto parts = part ? part->findChild("parts") : nullptr;
    if (!parts)
        return;
    for (const auto& child : parts->children()) {
        auto header = child->header().value_or("");
        // Coloured layers and I/O maps have no row; what lies under them is
        // listed under the nearest part that has one.
        if (Store::isColored(header) || Store::isIOMap(header)) {
            // Passing the same node on, not a new one, lifts the children of a skipped part by one
            // level.
            createTree(child, node);
            continue;
        }
        auto sub = makeNode(header);
        node->addChild(sub);
        createTree(child, sub);
    }
}

long CNMap::numberOfRowsInSection(UITableView*, long)
{
    return treeNode_ ? treeNode_->descendantCount() : 0;
}

// Makes a fresh cell on each call. A row with no node behind it still gets a cell, at depth 1,
// closed and with empty text, because the table needs one for each row it asks about.
std::shared_ptr<UITableViewCell> CNMap::cellForRowAtIndexPath(UITableView*, NSIndexPath indexPath)
{
    auto* node = treeNode_ ? treeNodeForRow(*treeNode_, indexPath.row) : nullptr;
    auto cell = alloc<MyTreeViewCell>();
    cell->initWithStyle(UITableViewCellStyleDefault, "Cell", node ? node->levelDepth() : 1, node ? node->inclusive() : false);
    cell->setHeight(static_cast<int32_t>(kRowHeight));
    cell->setFrame(floored(cell->frame()));
    cell->setParent(self<CNMap>());
    cell->setBackgroundColor(UIColor::blackColor());
    if (!node || !node->hasChildren())
        cell->setTag(MyTreeViewCell::kLeafTag);
    cell->setTextValue(node ? node->value() : std::string());
    float right = static_cast<float>(CGRectGetMaxX(cell->valueLabel()->frame()));
    // Here the width only grows, as cells come in. updateScrollView is the place where it can
    // shrink again.
    if (right > maxX_) {
        maxX_ = right;
        scrollView_->setContentSize(CGSizeMake(std::floor(maxX_ + 30), 0));
    }
    return cell;
}

std::string CNMap::currentHeader() const
{
    auto part = MainManager::center()->currentPart();
    return part ? part->header().value_or("") : std::string();
}

// Takes the width from the visible cells alone, so it drops back once a long title has scrolled
// away or its branch is closed.
void CNMap::updateScrollView()
{
    float widest = 0;
    for (const auto& cell : mapTableView_->visibleCells()) {
        if (auto tree = std::dynamic_pointer_cast<MyTreeViewCell>(cell))
            widest = std::max(widest, static_cast<float>(CGRectGetMaxX(tree->valueLabel()->frame())));
    }
    maxX_ = widest;
    CGFloat W = frame().size.width;
    auto me = self<CNMap>();
    UIView::animateWithDuration(
        0.4,
        [me, W] {
            me->scrollView_->setContentSize(CGSizeMake(me->maxX_ + 30, 0));
            CGRect table = me->mapTableView_->frame();
            // The table never gets narrower than the frame it was created with. With W = 320, a
            // widest label of 350 gives max(290, 380) = 380, and one of 200 gives max(290, 230) =
            // 290.
            table.size.width = std::max<CGFloat>(W - 30, me->maxX_ + 30);
            me->mapTableView_->setFrame(table);
        },
        [me](bool) {
            // Continues a search that updateSelectedCell began: the row it opened has been
            // measured by now, so the next level can be tried.
            if (me->needScrollToCell_)
                me->updateSelectedCell();
        });
}

// Both scroll views report here: the sideways one and the table itself,
// whose vertical flicks bring labels into view that may be wider than the
// table is yet.
void CNMap::scrollViewDidEndDecelerating(UIScrollView* scrollView)
{
    if (scrollView != scrollView_.get() && scrollView != mapTableView_.get())
        return;
    updateScrollView();
    // Updating the widths does not touch the selection, so the last highlighted row is selected
    // again here.
    selectLastPath();
}

void CNMap::selectLastPath()
{
    if (lastPath_)
        mapTableView_->selectRowAtIndexPath(lastPath_, false, UITableViewScrollPositionNone);
}

void CNMap::selectRowAtIndexPath(NSIndexPath indexPath)
{
    mapTableView_->selectRowAtIndexPath(indexPath, false, UITableViewScrollPositionNone);
}

// Sets the highlight as a row comes into view, which covers rows that were off screen when
// updateSelectedCell ran.
void CNMap::willDisplayCell(UITableView*, UITableViewCell* cell, NSIndexPath indexPath)
{
    auto* node = treeNodeForRow(*treeNode_, indexPath.row);
    if (node && node->value() == currentHeader()) {
        lastPath_ = indexPath;
        cell->setSelected(true);
        // The table's own selection is set a moment later, after this display callback has
        // returned.
        performSelector(&CNMap::selectRowAtIndexPath, indexPath, 0.01);
    } else {
        cell->setSelected(false);
        // Opening or closing a branch shifts the rows below it, so the selected index may now
        // belong to another part. The table's selection is dropped along with the cell's.
        if (mapTableView_->indexPathForSelectedRow() == indexPath)
            mapTableView_->deselectRowAtIndexPath(indexPath, true);
    }
}

// Works in two stages. It first corrects the highlight on the visible rows, then looks for the
// current part in the flattened list and scrolls to it. If the part is not listed, it opens the
// nearest listed ancestor and waits to be called again.
void CNMap::updateSelectedCell()
{
    if (!treeNode_)
        return;
    std::string header = currentHeader();
    for (const auto& path : mapTableView_->indexPathsForVisibleRows()) {
        auto cell = mapTableView_->cellForRowAtIndexPath(path);
        auto* node = treeNodeForRow(*treeNode_, path.row);
        if (!cell || !node)
            continue;
        if (node->value() == header) {
            cell->setSelected(true);
            lastPath_ = path;
        } else {
            cell->setSelected(false);
            if (mapTableView_->indexPathForSelectedRow() == path)
                mapTableView_->deselectRowAtIndexPath(path, true);
        }
    }
    const auto& flat = treeNode_->flattenElements();
    for (size_t position = 1; position < flat.size(); ++position) {
        if (flat[position]->value() != header)
            continue;
        // The search is over. Leaving the flag set would make each later updateScrollView pull the
        // table back to this row.
        needScrollToCell_ = false;
        openingSteps_ = 0;
        bool animated = true;
        if (auto host = delegate_.lock())
            animated = host->mapShouldAnimateSelection(this);
        // Row p - 1 for the match at position p: the root is never a row.
        mapTableView_->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(static_cast<long>(position) - 1, 0), UITableViewScrollPositionMiddle, animated);
        return;
    }
    auto* target = treeNode_->findNode(header);
    // A current part that has no node, such as a coloured layer, cannot be reached by opening
    // rows.
    if (!target || target == treeNode_.get())
        return;
    // Each level takes at most two steps (scroll its row into view, open it);
    // past that the part cannot be reached and the search stops.
    if (++openingSteps_ > 2 * target->levelDepth()) {
        needScrollToCell_ = false;
        openingSteps_ = 0;
        return;
    }
    std::optional<long> row;
    // Climbs from the parent until an ancestor has a row. That ancestor must be closed, since its
    // child on the way to the target is not listed, so toggling it opens it.
    for (auto up = target->parent(); up && !row; up = up->parent()) {
        if (up.get() == treeNode_.get())
            break;
        row = rowOf(*treeNode_, up.get());
    }
    if (!row)
        return;
    auto path = NSIndexPath::indexPathForRow(*row, 0);
    if (auto cell = std::dynamic_pointer_cast<MyTreeViewCell>(mapTableView_->cellForRowAtIndexPath(path))) {
        // Set before the click, because the follow-up call from updateScrollView depends on it.
        needScrollToCell_ = true;
        clickOnArrowOfRow(cell.get());
    } else {
        mapTableView_->scrollToRowAtIndexPath(path, UITableViewScrollPositionMiddle, true);
        // The row has no cell while off screen. The wait lets the scroll finish, and the next call
        // then finds the cell and opens it.
        performSelector(&CNMap::updateSelectedCell, 0.35);
    }
}

void CNMap::clickOnArrowOfRow(MyTreeViewCell* cell)
{
    // The widths are measured again only if the toggle reports a change, after the rows have had
    // time to move.
    if (treeNode_ && toggleTreeRow(*mapTableView_, *treeNode_, cell))
        performSelector(&CNMap::updateScrollView, 0.3);
}

void CNMap::didSelectRowAtIndexPath(UITableView*, NSIndexPath indexPath)
{
    auto* node = treeNodeForRow(*treeNode_, indexPath.row);
    auto main = MainViewController_Pad::fromStore();
    if (!node || !main)
        return;
    auto manager = MainManager::center();
    auto reference = manager->currentPart();
    // While an I/O map is shown in colour, that map counts as the part on screen, so tapping the
    // row of the part beneath it is still a real move.
    if (main->mainView()->isColored() && Store::isIOMap(manager->coloredPart()))
        reference = manager->coloredPart();
    std::string value = node->value();
    if (reference && reference->header() == value)
        return;
    auto deselectLast = [&] {
        if (lastPath_)
            mapTableView_->deselectRowAtIndexPath(*lastPath_, true);
    };
    if (main->needShowAnimationPopUpID()) {
        deselectLast();
        return;
    }
    if (main->isPlayMovie()) {
        // The tap stops the movie; the part can be chosen once it has gone.
        deselectLast();
        main->stopPlayMovie();
        return;
    }
    auto panel = main->masterLeftSide();
    // Blocks further taps on the panel while the picture moves. From here on, a return that starts
    // no move must turn touches back on.
    if (panel)
        panel->setUserInteractionEnabled(false);
    if (main->mainView()->busy()) {
        deselectLast();
        // The main screen turns the panel's touches back on only after a move
        // it starts itself; a refused tap starts none.
        if (panel)
            panel->setUserInteractionEnabled(true);
        return;
    }
    main->performSelector(&MainViewController_Pad::indexSelectedItem, 0.15);
    // A part chosen here is where the user wants to be: a pin chosen in the
    // index whose turn has not ended yet must not take the screen back.
    main->setSelectedPinFromIndex(std::nullopt);
    main->setCustomPinFromIndex(std::nullopt);
    if (auto popUp = main->animaitonPopUp())
        popUp->closeViewWithAnimation(false);
    auto current = manager->currentPart();
    auto parts = current ? current->parent() : nullptr;
    // The direct parent is the "parts" element, so the enclosing part is two steps up.
    auto enclosing = parts ? parts->parent() : nullptr;
    // Going to the enclosing part is a step back, not a jump. For any other row goToPart gets the
    // header.
    if (enclosing && enclosing->header() == value) {
        main->setClickOnScalpel(true);
        main->mainView()->backToPreviousPart();
    } else {
        main->mainView()->goToPart(value);
    }
    // Tapping the remembered row again must not clear its highlight, so only a different row is
    // deselected.
    if (lastPath_ && *lastPath_ != indexPath)
        mapTableView_->deselectRowAtIndexPath(*lastPath_, true);
    lastPath_ = indexPath;
}
