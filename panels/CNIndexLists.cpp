// The list side of the index panel: what each tab lists, the search filter,
// the lettered sections, the media category tree and the table's rows.

#include "panels/CNIndex.h"

#include "content/MainManager.h"
#include "content/Store.h"
#include "content/System.h"
#include "content/XMLNode.h"
#include "panels/CNIndexTab.h"
#include "panels/CNTreeNode.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UISearchBar.h"
#include "platform/uikit/UITableView.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr CGFloat kRowHeight = 30;
const char* const kCellIdentifier = "indexCellIdentifier";

// Stable, so entries with equal titles keep the order in which they were added.
void sortEntries(IndexEntryList& list)
{
    std::stable_sort(list.begin(), list.end(), [](const IndexEntry& a, const IndexEntry& b) { return titleLess(a.title, b.title); });
}

// The entries carry a title only, with no element and no user pin keys. The result is already
// sorted, so a caller can pass it straight to setList.
IndexEntryList entriesFromTitles(const std::vector<std::string>& titles)
{
    IndexEntryList list;
    list.reserve(titles.size());
    for (const auto& title : titles)
        list.push_back(IndexEntry::make(title));
    sortEntries(list);
    return list;
}

// Category titles compare as the media tree wants: case- and width-blind,
// numbers by value, never equal for different titles.
bool categoryLess(const std::shared_ptr<CNTreeNode>& a, const std::shared_ptr<CNTreeNode>& b)
{
    // Numbers compare by value, so "Rib 2" comes before "Rib 10". Forced ordering settles pairs
    // such as "arm" and "Arm", which would be equal with case ignored.
    return compare(a->value(), b->value(), NSCaseInsensitiveSearch | NSNumericSearch | NSWidthInsensitiveSearch | NSForcedOrderingSearch, "")
        == NSOrderedAscending;
}

// The element is given for leaves only. The root and the category nodes keep null, and
// cellForRowAtIndexPath asks for a type icon just for rows without children.
std::shared_ptr<CNTreeNode> treeNode(const std::string& value, const std::shared_ptr<XMLNode>& element = nullptr)
{
    auto node = alloc_init<CNTreeNode>(&CNTreeNode::initWithValue, value);
    node->setNode(element);
    return node;
}

// Origin and size are rounded down separately: x 3.6 with width 10.7 becomes x 3 with width 10.
// Rows then start on whole points.
CGRect floored(CGRect r)
{
    return CGRectMake(std::floor(r.origin.x), std::floor(r.origin.y), std::floor(r.size.width), std::floor(r.size.height));
}

// Only the text after the last dot counts, in any case: "heart.v2.PNG" is a picture. A name
// without a dot is not, and neither is "heart.jpeg".
bool hasPictureExtension(const std::string& file)
{
    auto dot = file.rfind('.');
    if (dot == std::string::npos)
        return false;
    auto extension = lowercaseString(file.substr(dot + 1));
    return extension == "png" || extension == "jpg";
}

} // namespace

// Reads both languages but lists the English one. filteredListContent_ points into these vectors,
// so setList has to follow their reassignment, and displayList_ follows at the next
// setUpDisplayList.
void CNIndex::loadPinTitles()
{
    auto manager = MainManager::center();
    arrayEng_ = entriesFromTitles(manager->getPointsInfo().allKeys());
    arrayLat_ = entriesFromTitles(manager->getPointsInfoLatin().allKeys());
    setList(&arrayEng_);
}

// Walks the custom pins by part, then view, then pin id, and skips a level that is not a
// dictionary. It refills myPins_ without listing it: pointers taken from the old contents are dead
// afterwards, so setList must run before the table reads this list again.
void CNIndex::loadMyPins()
{
    myPins_.clear();
    for (const auto& [part, views] : Store::instance()->customPins()) {
        const auto* byView = views.asDictionary();
        if (!byView)
            continue;
        for (const auto& [view, ids] : *byView) {
            const auto* byId = ids.asDictionary();
            if (!byId)
                continue;
            for (const auto& [id, record] : *byId) {
                if (!record.isDictionary())
                    continue;
                auto entry = IndexEntry::make(record["Label"].stringValue());
                // The three keys lead back to the record in the store. The title can't do that,
                // since two pins may have the same label.
                entry.userPin = { part, view, id };
                myPins_.push_back(std::move(entry));
            }
        }
    }
    sortEntries(myPins_);
}

// Builds the flat media list, shown when there is no category tree. Movies and pin animations go
// into one list, "inode" elements are left out, and an element without a title is kept under an
// empty one.
void CNIndex::loadMediaList()
{
    mediaList_.clear();
    auto store = Store::instance();
    auto add = [this](const std::shared_ptr<XMLNode>& element) {
        if (element && element->key() != "inode")
            mediaList_.push_back(IndexEntry::make(element->title().value_or(""), element));
    };
    for (const auto& movie : store->moviesArray())
        add(movie);
    store->pinAnimationsDictionary().forEach([&](const std::string&, const std::shared_ptr<XMLNode>& element) { add(element); });
    sortEntries(mediaList_);
}

// Keeps the address of the list, not a copy, so the list must outlive its use here. The filter
// starts from empty text. The sections stay as they were until reloadTable or setUpDisplayList
// runs.
void CNIndex::setList(const IndexEntryList* list)
{
    listContent_ = list;
    filteredListContent_ = filterEntries(*list, {});
}

// All the conditions are needed: with the Media tab selected but no tree built, the table falls
// back to the lettered list. The data source methods ask this first, because rows and sections
// mean different things in the two modes.
bool CNIndex::inTreeMode() const
{
    return mediaTab_ && mediaTab_->isSelected() && mainTreeNode_ && visibleTreeNode_;
}

// Looks in the first system only and gives null as soon as a step of the path is absent.
std::shared_ptr<XMLNode> CNIndex::getMediaCategoriesNode() const
{
    const auto& systems = MainManager::center()->systems();
    if (systems.empty() || !systems.front()->rootNode())
        return nullptr;
    auto info = systems.front()->rootNode()->findChild("info");
    return info ? info->findChild("mediaCategories") : nullptr;
}

// Without categories or movies it returns before touching the tree, so a first call leaves
// mainTreeNode_ null and the Media tab shows the flat list.
void CNIndex::createMediaRootTree()
{
    auto store = Store::instance();
    auto categories = getMediaCategoriesNode();
    if (!categories || store->moviesArray().empty() || categories->children().empty())
        return;
    // The category ids are entered first, so that ids named by movies can be checked against them.
    // A movie with "3,7" is listed under both categories, and one without "categories_id" under
    // none.
    std::map<std::string, std::vector<std::shared_ptr<XMLNode>>> moviesById;
    for (const auto& category : categories->children())
        moviesById[category->stringForKey("id").value_or("")];
    for (const auto& movie : store->moviesArray()) {
        auto ids = movie->stringForKey("categories_id");
        if (!ids)
            continue;
        // Pieces are taken as they stand: "1, 2" names "1" and " 2", and the latter no category.
        for (const auto& piece : componentsSeparatedByString(*ids, ",")) {
            // Uses find because operator[] would add a list for an id that no category has.
            if (auto list = moviesById.find(piece); list != moviesById.end())
                list->second.push_back(movie);
        }
    }
    mainTreeNode_ = treeNode("Root");
    std::vector<std::shared_ptr<CNTreeNode>> categoryNodes;
    for (const auto& category : categories->children()) {
        const auto& movies = moviesById[category->stringForKey("id").value_or("")];
        // A category without movies gets no node, so the tree shows no empty branches.
        if (movies.empty())
            continue;
        auto node = treeNode(category->title().value_or(""));
        for (const auto& movie : movies)
            node->addChild(treeNode(movie->title().value_or(""), movie));
        categoryNodes.push_back(node);
    }
    // Sorted before "Pin media" is appended, which keeps that branch last whatever its translated
    // title is.
    std::stable_sort(categoryNodes.begin(), categoryNodes.end(), categoryLess);
    if (!store->pinAnimationsDictionary().empty()) {
        auto pinMedia = treeNode(NSLocalizedString("Pin media"));
        store->pinAnimationsDictionary().forEach([&](const std::string&, const std::shared_ptr<XMLNode>& element) {
            auto title = element->title().value_or("");
            // Unlike the flat list, the tree leaves out pin animations that have no title.
            if (element->key() != "inode" && !title.empty())
                pinMedia->addChild(treeNode(title, element));
        });
        categoryNodes.push_back(pinMedia);
    }
    for (const auto& node : categoryNodes) {
        std::stable_sort(node->children().begin(), node->children().end(), categoryLess);
        mainTreeNode_->addChild(node);
    }
    // A plain pointer into the tree that mainTreeNode_ owns. On a rebuild the root has just been
    // replaced, so the pointer must be set again before the table is read.
    visibleTreeNode_ = mainTreeNode_.get();
}

// When nothing matches, the sections of the last non-empty result stay in displayList_. Code that
// reads displayList_ for the table must therefore test filteredListContent_ for emptiness first.
void CNIndex::setUpDisplayList()
{
    if (filteredListContent_.empty())
        return;
    displayList_ = groupByLetter(filteredListContent_);
    indexLetters_.clear();
    myIndexLetters_.clear();
    for (const auto& section : displayList_) {
        indexLetters_.push_back(section.letter);
        myIndexLetters_.push_back(section.letter);
    }
}

void CNIndex::reloadTable()
{
    if (!inTreeMode())
        setUpDisplayList();
    indexTableView_->reloadData();
}

// In tree mode the filter works on a copy, so mainTreeNode_ stays whole and clearing the text
// brings it back. In list mode it starts from listContent_ each time, so deleting a letter brings
// rows back.
void CNIndex::searchBar(UISearchBar*, const std::string& text)
{
    if (inTreeMode()) {
        // visibleTreeNode_ may point into the tree released here. Both branches below set it again
        // before it is used.
        searchResultTreeNode_.reset();
        if (!text.empty()) {
            searchResultTreeNode_ = mainTreeNode_->copy();
            auto folded = foldedForSearch(text);
            auto& categories = searchResultTreeNode_->children();
            for (auto& category : categories) {
                auto& entries = category->children();
                // Only entries without children are matched, anywhere in the title: "art" keeps
                // "Heart". The title of a category does not count.
                std::erase_if(entries, [&](const std::shared_ptr<CNTreeNode>& entry) {
                    return !entry->hasChildren() && foldedForSearch(entry->value()).find(folded) == std::string::npos;
                });
            }
            // Has to come after the entries are filtered, since a category becomes childless only
            // then. If nothing matches, the root is left with no rows.
            std::erase_if(categories, [](const std::shared_ptr<CNTreeNode>& category) { return !category->hasChildren(); });
            visibleTreeNode_ = searchResultTreeNode_.get();
        } else {
            visibleTreeNode_ = mainTreeNode_.get();
        }
        // The child vectors were edited directly, so the flattened rows are refreshed before the
        // table asks for counts and cells.
        visibleTreeNode_->flattenElementsWithCacheRefresh(true);
        reloadTable();
        return;
    }
    filteredListContent_ = filterEntries(*listContent_, text);
    reloadTable();
}

// Acts on the tree on display, which is the filtered copy while a search is active.
void CNIndex::clickOnArrowOfRow(MyTreeViewCell* cell)
{
    if (visibleTreeNode_)
        toggleTreeRow(*indexTableView_, *visibleTreeNode_, cell);
}

// Gives null for a path outside the sections or rows. The emptiness test comes first because
// displayList_ may still hold an earlier result.
const IndexEntry* CNIndex::entryAt(NSIndexPath indexPath) const
{
    if (filteredListContent_.empty() || indexPath.section < 0 || static_cast<size_t>(indexPath.section) >= displayList_.size())
        return nullptr;
    const auto& rows = displayList_[static_cast<size_t>(indexPath.section)].timeZones;
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= rows.size())
        return nullptr;
    return rows[static_cast<size_t>(indexPath.row)];
}

// An empty result still counts as one section, which has no rows and a header without a letter.
long CNIndex::numberOfSectionsInTableView(UITableView*)
{
    if (inTreeMode())
        return 1;
    return filteredListContent_.empty() ? 1 : static_cast<long>(displayList_.size());
}

// In tree mode the number comes from the visible tree, and the section is ignored.
long CNIndex::numberOfRowsInSection(UITableView*, long section)
{
    if (inTreeMode())
        return visibleTreeNode_->descendantCount();
    if (filteredListContent_.empty() || section < 0 || static_cast<size_t>(section) >= displayList_.size())
        return 0;
    return static_cast<long>(displayList_[static_cast<size_t>(section)].timeZones.size());
}

std::optional<CGFloat> CNIndex::heightForRowAtIndexPath(UITableView*, NSIndexPath)
{
    return kRowHeight;
}

// The tree has no letters, so its single section gets a header of zero height and
// viewForHeaderInSection returns no view.
std::optional<CGFloat> CNIndex::heightForHeaderInSection(UITableView*, long)
{
    return inTreeMode() ? 0 : kRowHeight;
}

std::shared_ptr<UIView> CNIndex::viewForHeaderInSection(UITableView* tableView, long section)
{
    if (inTreeMode())
        return nullptr;
    auto header = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(0, 0, tableView->frame().size.width, kRowHeight));
    header->setFont(UIFont::systemFontOfSize(14));
    header->setOpaque(true);
    header->setTextColor(UIColor::whiteColor());
    header->setBackgroundColor(UIColor::colorWithWhite(27.0 / 255, 1));
    header->layer()->setBorderWidth(1);
    header->layer()->setBorderColor(panelLineColor()->CGColor());
    std::string letter;
    if (!filteredListContent_.empty() && section >= 0 && static_cast<size_t>(section) < displayList_.size())
        letter = displayList_[static_cast<size_t>(section)].letter;
    header->setText(stringWithFormat("   %@", letter));
    return header;
}

// An "item" element names its file in "animation_filename", others in "src". A missing name or an
// extension other than png or jpg gives the video icon.
void CNIndex::addTypeImageFromNode(const std::shared_ptr<XMLNode>& node, UITableViewCell& cell) const
{
    if (!node)
        return;
    auto file = node->stringForKey(node->key() == "item" ? "animation_filename" : "src").value_or("");
    auto image = UIImage::imageNamed(hasPictureExtension(file) ? "img_small" : "video_small");
    // A reused cell may already have the icon, so it is looked up by tag and only its image
    // changes. A new one stays alive after the local pointer goes, because the content view holds
    // it.
    auto* icon = dynamic_cast<UIImageView*>(cell.contentView()->viewWithTag(kTypeImageTag));
    if (!icon) {
        auto made = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRectMake(252, 10, 10, 10));
        made->setTag(kTypeImageTag);
        cell.contentView()->addSubview(made);
        icon = made.get();
    }
    icon->setImage(image);
}

// Serves two kinds of rows: tree cells built from the visible node, and reusable list cells filled
// from entryAt. A row with no node or entry behind it gets an empty text.
std::shared_ptr<UITableViewCell> CNIndex::cellForRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath)
{
    if (inTreeMode()) {
        auto* node = treeNodeForRow(*visibleTreeNode_, indexPath.row);
        // Depth and the inclusive flag are passed to the initializer, so a tree cell is made for
        // each request instead of being dequeued.
        auto cell = alloc<MyTreeViewCell>();
        cell->initWithStyle(UITableViewCellStyleDefault, "Cell", node ? node->levelDepth() : 1, node ? node->inclusive() : false);
        cell->setBackgroundColor(UIColor::blackColor());
        cell->setParent(self<CNIndex>());
        cell->setHeight(30);
        cell->setWidth(210);
        cell->setStaticWidth(true);
        cell->setTextValue(node ? node->value() : std::string());
        if (node && node->hasChildren()) {
            cell->valueLabel()->setFont(UIFont::boldSystemFontOfSize(cell->valueLabel()->font()->pointSize()));
            cell->setTextValue(node->value());
        } else {
            // Rows without children are indented, tagged as leaves and given the icon of their
            // element.
            cell->setLevelIndent(13);
            cell->setTag(MyTreeViewCell::kLeafTag);
            if (node)
                addTypeImageFromNode(node->node(), *cell);
        }
        cell->setFrame(floored(cell->frame()));
        return cell;
    }

    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    // What is set in this block is set once in the life of a cell. Whatever depends on the row or
    // the tab has to be set below, since the cell may come from another row.
    if (!cell) {
        cell = alloc<UITableViewCell>();
        cell->initWithStyle(UITableViewCellStyleDefault, kCellIdentifier);
        cell->setBackgroundColor(UIColor::blackColor());
        auto label = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(25, 0, tableView->frame().size.width - 30, 28));
        label->setTag(kRowLabelTag);
        label->setBackgroundColor(UIColor::clearColor());
        label->setTextColor(UIColor::whiteColor());
        label->setFont(UIFont::systemFontOfSize(12));
        cell->contentView()->addSubview(label);
        cell->setSelectedBackgroundView(panelSelectedBackgroundView());
        addPanelRowSeparator(*cell->contentView(), cell->frame().size.width);
    }
    auto* label = dynamic_cast<UILabel*>(cell->contentView()->viewWithTag(kRowLabelTag));
    const auto* entry = entryAt(indexPath);
    if (label) {
        CGRect frame = label->frame();
        frame.origin.x = 25;
        label->setFrame(frame);
        label->setText(entry ? entry->title : std::string());
    }
    if (mediaTab_->isSelected()) {
        CGFloat tableWidth = tableView->frame().size.width;
        // Makes room for the icon once per cell. In a table 300 wide the label ends at 25 + 270 =
        // 295, which is past 284, so it shrinks to end at 279. When the cell is reused, 279 is
        // below 284 and the width stays.
        if (label && CGRectGetMaxX(label->frame()) >= tableWidth - 16) {
            CGRect frame = label->frame();
            frame.size.width -= 16;
            label->setFrame(frame);
        }
        if (entry)
            addTypeImageFromNode(entry->node, *cell);
    } else if (auto* icon = cell->contentView()->viewWithTag(kTypeImageTag)) {
        // The cell may have been used on the Media tab before, so its icon has to go.
        icon->removeFromSuperview();
    }
    cell->setFrame(floored(cell->frame()));
    return cell;
}
