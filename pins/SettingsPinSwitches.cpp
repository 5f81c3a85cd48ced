// What the pin settings screen changes: one row, a whole list, the list shown
// for a strip entry and its order. Every change is written at once, so a kill
// while the screen is open loses nothing.

#include "pins/SettingsViewController.h"

#include "app/MainViewController_Pad.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "kit/categories/UIImageAdditional.h"
#include "kit/popover/CNPopoverView.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UISearchBar.h"
#include "platform/uikit/UITableView.h"

#include <algorithm>

namespace {

// Applies what the user does on the pin settings screen to the pin store, the user defaults and
// the main screen. Choosing a strip entry rebuilds currentContent_ from the master list or the
// user's own pins, then normally goes through the sort, which reloads the table. The check boxes
// change pin states and, except for the user's own pins, a "_flags" default per system, then save
// and redraw the main screen. filteredListContent_ holds the rows on screen, and row boxes index
// into it, so both lists have to change together. listContent_ is only read or reordered here and
// must be filled beforehand.
std::string flagsKey(const std::string& system) { return system + "_flags"; }

// The quiz set-up compares the name with this literal to mean every system,
// whatever the language on screen.
constexpr const char* kAllSystemsName = "All Systems";

// A null node and a node without a header both give an empty string, so callers can compare names
// without checking first.
std::string headerOf(const std::shared_ptr<XMLNode>& node) { return node ? node->getHeader().value_or("") : std::string(); }

// The info-node id of every pin placed on the views of the given levels.
std::vector<std::string> infoIdsOnViews(const std::vector<std::shared_ptr<XMLNode>>& views)
{
    // A pin placed on several views adds its id once per view. That is harmless, since the ids
    // serve only for membership tests.
    std::vector<std::string> ids;
    for (const auto& view : views)
        if (auto points = view->findChild("points"))
            for (const auto& point : points->children())
                if (auto id = point->stringForKey("infoid"))
                    ids.push_back(*id);
    return ids;
}

bool placedAmong(const std::string& title, const std::vector<std::string>& ids)
{
    // A title without an info node, or whose node has no id, counts as not placed.
    auto node = MainManager::center()->inodeByTitle(title);
    auto id = node ? node->stringForKey("id") : std::nullopt;
    return id && std::find(ids.begin(), ids.end(), *id) != ids.end();
}

std::vector<std::shared_ptr<XMLNode>> viewsOf(const std::shared_ptr<XMLNode>& level)
{
    // A null level or one without a "views" child gives an empty list, so the loops over the
    // result simply do nothing.
    std::vector<std::shared_ptr<XMLNode>> views;
    if (auto list = level ? level->findChild("views") : nullptr)
        for (const auto& view : list->children())
            views.push_back(view);
    return views;
}

} // namespace

void SettingsViewController::setSystemFlag(const std::string& system, bool on)
{
    // This only sets the value. Callers synchronize the defaults once, after their last flag,
    // rather than once per system.
    NSUserDefaults::standardUserDefaults().setBool(on, flagsKey(system));
}

// Gathers the info ids from every level whose header contains the name, then filters the master
// list by them. The rows therefore keep the master order, and a pin placed on three views still
// gives one row.
std::vector<SettingsViewController::Row> SettingsViewController::titlesPlacedOnViewsOf(const std::string& system) const
{
    std::vector<std::shared_ptr<XMLNode>> views;
    for (const auto& level : levels())
        if (headerOf(level).find(system) != std::string::npos)
            for (auto& view : viewsOf(level))
                views.push_back(view);
    auto ids = infoIdsOnViews(views);
    std::vector<Row> rows;
    for (const auto& row : listContent_)
        if (placedAmong(row.title, ids))
            rows.push_back(row);
    return rows;
}

// Counts the pins that are both placed on the level's views and switched on for that name. The
// header must match exactly here, unlike the substring match in titlesPlacedOnViewsOf, and an
// unknown name gives 0.
int SettingsViewController::getCountEnabledPinsForSystem(const std::string& name) const
{
    auto all = levels();
    auto level = std::find_if(all.begin(), all.end(), [&](const auto& node) { return headerOf(node) == name; });
    if (level == all.end())
        return 0;
    auto ids = infoIdsOnViews(viewsOf(*level));
    int count = 0;
    for (const auto& row : listContent_)
        count += placedAmong(row.title, ids) && Store::instance()->stateOfPin(row.title, name);
    return count;
}

void SettingsViewController::selectSystem(UIButton* button)
{
    if (!button)
        return;
    searchBar_->setText("");
    for (auto& other : systemButtons_)
        other->setSelected(other.get() == button);
    // The button's title serves as the key for the pin states, the stored flag and the remembered
    // sort, so it must be set before any of them is read.
    currentSystem_ = button->titleForState(UIControlStateNormal);
    // An entry opened for the first time gets a default record here. Its sender is then empty, as
    // it also is once the remembered header button is gone, and the pin title header stands in.
    auto& memory = positionOfSort_[currentSystem_];
    sharedDirection() = memory.reverseSort;
    lastSort_ = memory.lastSort;
    auto sender = memory.sender.lock();
    if (!sender)
        sender = pinTitleButton_;
    placeSortArrow(*sender);

    auto store = Store::instance();
    auto& defaults = NSUserDefaults::standardUserDefaults();
    if (isAllSystems()) {
        currentContent_ = listContent_;
        mainCheckBox_->setSelected(std::any_of(listContent_.begin(), listContent_.end(), [&](const Row& row) { return store->stateOfPin(row.title); }));
    } else if (isMyPins()) {
        currentContent_.clear();
        checked_ = 0;
        for (const auto& [part, views] : store->customPins())
            if (auto* byView = views.asDictionary())
                for (const auto& [view, records] : *byView)
                    if (auto* byId = records.asDictionary())
                        for (const auto& [id, record] : *byId) {
                            // A user pin's row has no title of its own: part, view and id are the
                            // three keys that lead back to its record in the store.
                            Row row { "", true, part, view, id };
                            currentContent_.push_back(row);
                            checked_ += rowIsOn(row);
                        }
        mainCheckBox_->setSelected(checked_ > 0);
        setSystemFlag(currentSystem_, checked_ > 0);
        defaults.synchronize();
    } else if (!MainManager::center()->hasArea()) {
        // Without an area there are no placed pins to count, so the box shows the stored flag. The
        // return skips the sort, which is why the filtered list and the reload are handled here.
        mainCheckBox_->setSelected(defaults.boolForKey(flagsKey(currentSystem_)));
        currentContent_ = listContent_;
        filteredListContent_ = currentContent_;
        reload();
        return;
    } else {
        currentContent_ = titlesPlacedOnViewsOf(currentSystem_);
        auto colored = Store::coloredLayerPartForPart(MainManager::center()->getPartWithName(currentSystem_, MainManager::center()->rootPart()));
        checked_ = 0;
        for (const auto& row : currentContent_) {
            checked_ += store->stateOfPin(row.title, currentSystem_);
            // A pin on in both the system and its colored layer counts twice, so three such pins
            // give 6. Only whether the sum is above zero matters here.
            if (colored)
                checked_ += store->stateOfPin(row.title, headerOf(colored));
        }
        mainCheckBox_->setSelected(checked_ > 0);
        setSystemFlag(currentSystem_, checked_ > 0);
        defaults.synchronize();
    }
    filteredListContent_ = currentContent_;
    // The remembered order comes back without being flipped.
    if (lastSort_ == sender->tag())
        lastSort_ = lastSort_ == 2 ? 1 : static_cast<int16_t>(lastSort_ + 1);
    sortTableContentBySender(sender.get());
}

void SettingsViewController::checkboxButton(UIButton* box)
{
    // The tag is the row's index among the rows the search let through. One outside that list is
    // ignored before the box changes its look.
    if (!box || box->tag() < 0 || static_cast<size_t>(box->tag()) >= filteredListContent_.size())
        return;
    box->setSelected(!box->isSelected());
    const bool on = box->isSelected();
    const auto row = filteredListContent_[static_cast<size_t>(box->tag())];
    auto store = Store::instance();
    auto& defaults = NSUserDefaults::standardUserDefaults();
    if (isMyPins()) {
        if (auto* record = recordOf(row))
            record->asDictionary()->set("on", Value(on));
        checked_ = static_cast<int>(std::count_if(currentContent_.begin(), currentContent_.end(), [&](const Row& r) { return rowIsOn(r); }));
        mainCheckBox_->setSelected(checked_ > 0);
        refreshMainScreen();
        return;
    }
    if (isAllSystems()) {
        store->setState(on, row.title);
        for (const auto& level : levels()) {
            auto name = headerOf(level);
            // A level that already has an entry for this pin gets its flag recomputed both ways.
            // Any other level can only be switched off, when none of its pins is on; if some still
            // are, its flag stays as it was.
            if (store->dictFlags().find(name) && store->dictFlags().find(name)->asDictionary()
                && store->dictFlags().find(name)->asDictionary()->contains(row.title))
                setSystemFlag(name, getCountEnabledPinsForSystem(name) > 0);
            else if (getCountEnabledPinsForSystem(name) == 0)
                setSystemFlag(name, false);
        }
    } else {
        store->setState(on, row.title, currentSystem_);
    }
    checked_ = static_cast<int>(std::count_if(listContent_.begin(), listContent_.end(), [&](const Row& r) { return rowIsOn(r); }));
    mainCheckBox_->setSelected(checked_ > 0);
    setSystemFlag(currentSystem_, checked_ > 0);
    defaults.synchronize();
    searchBar_->resignFirstResponder();
    refreshMainScreen();
}

void SettingsViewController::selectAll(UIButton* sender)
{
    if (sender != mainCheckBox_.get())
        return;
    mainCheckBox_->setSelected(!mainCheckBox_->isSelected());
    const bool on = mainCheckBox_->isSelected();
    auto store = Store::instance();
    if (isMyPins()) {
        for (const auto& row : currentContent_)
            if (auto* record = recordOf(row))
                record->asDictionary()->set("on", Value(on));
    } else {
        if (isAllSystems()) {
            for (const auto& level : levels())
                setSystemFlag(headerOf(level), on);
            if (!on)
                checked_ = 0;
        } else {
            setSystemFlag(currentSystem_, on);
        }
        NSUserDefaults::standardUserDefaults().synchronize();
        // Switching a whole system also switches the same titles under its colored layer, because
        // selectSystem counts both when it decides whether the main box is ticked.
        std::shared_ptr<XMLNode> colored;
        if (!isAllSystems())
            colored = Store::coloredLayerPartForPart(MainManager::center()->getPartWithName(currentSystem_, MainManager::center()->rootPart()));
        // The whole list of the entry, whatever the search shows.
        for (const auto& row : currentContent_) {
            if (isAllSystems()) {
                store->setState(on, row.title);
            } else {
                store->setState(on, row.title, currentSystem_);
                if (colored)
                    store->setState(on, row.title, headerOf(colored));
            }
        }
        if (!on)
            NSNotificationCenter::defaultCenter().postNotificationName("offSystemInSettings", nullptr,
                Dictionary { { "systemName", Value(isAllSystems() ? std::string(kAllSystemsName) : currentSystem_) } });
    }
    reload();
    refreshMainScreen();
}

void SettingsViewController::refreshMainScreen()
{
    auto store = Store::instance();
    // Saving comes before the early return, so a change is kept even when there is no main screen
    // or it shows no pins.
    store->saveSettingsFlags();
    store->saveCustomPinsToFile();
    auto main = MainViewController_Pad::fromStore();
    if (!main || !main->isShowedCustomPinPopover() || !main->isDisplayPins())
        return;
    main->displayPins();
    // Once the pins are laid out again, the nearest popover around this screen is raised above its
    // sibling views; the walk stops there and leaves outer ones alone.
    for (auto* up = UIViewController::view()->superview(); up; up = up->superview())
        if (auto* popover = dynamic_cast<CNPopoverView*>(up)) {
            if (popover->superview())
                popover->superview()->bringSubviewToFront(popover);
            break;
        }
}

void SettingsViewController::placeSortArrow(UIButton& header)
{
    auto f = header.frame();
    auto arrow = sortArrow_->frame();
    // The arrow sits 5 points right of the header and keeps its own height and size: a header at x
    // 20 and 100 wide puts it at x 125.
    sortArrow_->setFrame(CGRectMake(f.origin.x + f.size.width + 5, arrow.origin.y, arrow.size.width, arrow.size.height));
    sortArrow_->setImage(imageFromResource(sharedDirection() == 1 ? "whiteArrow_sort_up.png" : "whiteArrow_sort_down.png"));
}

void SettingsViewController::sortTableContentBySender(UIButton* header)
{
    if (!header)
        return;
    const long tag = header->tag();
    // Only a second tap on the same header flips the direction; another header takes over the
    // current one. The flip has to precede the copy into direction and the arrow's image, which
    // both read it.
    if (lastSort_ == tag)
        sharedDirection() = sharedDirection() == 1 ? 0 : 1;
    const bool fromCurrent = isMyPins() || (!isAllSystems() && MainManager::center()->hasArea());
    auto& source = fromCurrent ? currentContent_ : listContent_;
    const int direction = sharedDirection();
    auto key = [&](const Row& row) {
        if (tag == kPartHeaderTag)
            return partOf(row);
        return labelOf(row);
    };
    // Rows with equal keys keep their earlier order, so sorting by title and then by part leaves
    // titles ordered within each part. Both directions use a strict comparison, as the sort
    // requires equal rows to compare false either way.
    std::stable_sort(source.begin(), source.end(), [&](const Row& a, const Row& b) {
        auto order = localizedCaseInsensitiveCompare(key(a), key(b));
        return direction == 1 ? order == NSOrderedAscending : order == NSOrderedDescending;
    });
    // Where the entry's list is the master list, it takes the new order too:
    // a search typed afterwards draws its rows from it.
    if (!fromCurrent)
        currentContent_ = listContent_;
    // Tag 0 sorts the rows but leaves the arrow, lastSort_ and the entry's remembered order
    // untouched.
    if (tag != 0) {
        lastSort_ = static_cast<int16_t>(tag);
        placeSortArrow(*header);
    }
    // The rows shown keep to what the search let through, in the new order.
    std::vector<Row> shown;
    for (const auto& row : source)
        if (std::find(filteredListContent_.begin(), filteredListContent_.end(), row) != filteredListContent_.end())
            shown.push_back(row);
    filteredListContent_ = std::move(shown);
    if (tag != 0) {
        auto& memory = positionOfSort_[currentSystem_];
        // The direction is stored after any flip, so selectSystem brings back the order last seen
        // for this entry.
        memory.sender = header->self<UIButton>();
        memory.reverseSort = direction;
        memory.lastSort = lastSort_;
    }
    reload();
}
