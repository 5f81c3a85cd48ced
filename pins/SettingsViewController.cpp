// The pin settings screen: its views, its strip of systems, its table and its
// search. What a check box or the select-all box changes is in
// SettingsPinSwitches.cpp.

#include "pins/SettingsViewController.h"

#include "content/Area.h"
#include "content/MainManager.h"
#include "content/PartViews.h"
#include "content/ScreenGeometry.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "kit/categories/UIImageAdditional.h"
#include "kit/popover/CNPopoverView.h"
#include "pins/UserPinRecords.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/CGAffineTransform.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UISearchBar.h"
#include "platform/uikit/UITableView.h"
#include "platform/uikit/UITableViewCell.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr CGFloat kWidth = 300;
constexpr CGFloat kStripHeight = 30;
constexpr CGFloat kButtonWidth = 130;
// Button width plus a 4-point gap, so strip buttons laid out by pitch alone start at x = 2, 136,
// 270 and so on.
constexpr CGFloat kButtonPitch = 134;
// Where the title column ends and the part column begins. The headers, the divider line and the
// cell labels all take their positions from it, so they move together.
constexpr CGFloat kDividerX = 190;
constexpr const char* kCellIdentifier = "MyIdentifier";


std::shared_ptr<UIButton> makeHeader(const std::string& title, CGRect frame, long tag)
{
    auto header = UIButton::buttonWithType(UIButtonTypeCustom);
    header->setFrame(frame);
    header->setTitle(title, UIControlStateNormal);
    header->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    header->titleLabel()->setFont(UIFont::boldSystemFontOfSize(12));
    header->setContentHorizontalAlignment(UIControlContentHorizontalAlignmentLeft);
    header->setTag(tag);
    return header;
}

} // namespace

// Hands out a reference to the one static value, so an assignment through it changes the direction
// for every instance of the screen.
int& SettingsViewController::sharedDirection()
{
    // 1 ascending, 0 descending.
    static int direction = 1;
    return direction;
}

int SettingsViewController::sortDirection() { return sharedDirection(); }

// Builds the views and wires their actions, but puts no pins or systems in them. awakeFromNib does
// that, and needs every control made here to exist first.
void SettingsViewController::loadView()
{
    // makePinSettingsPopover works out its content height with the same expression, so change the
    // two together or the screen no longer fits its popover.
    const CGFloat height = screenGeometry.viewHeight - 80;
    auto root = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, kWidth, height));
    setView(root);
    auto self = this->self<SettingsViewController>();

    leftArrow_ = UIButton::buttonWithType(UIButtonTypeCustom);
    leftArrow_->setFrame(CGRectMake(0, 4, 18, kStripHeight));
    rightArrow_ = UIButton::buttonWithType(UIButtonTypeCustom);
    rightArrow_->setFrame(CGRectMake(kWidth - 18, 4, 18, kStripHeight));
    // Both arrows get the same image and the same action. awakeFromNib turns the left one round,
    // and moveScrollView tells them apart by comparing pointers.
    for (auto& arrow : { leftArrow_, rightArrow_ }) {
        arrow->setImage(imageFromResource("whiteArrow_right.png"), UIControlStateNormal);
        arrow->addTarget(self, &SettingsViewController::moveScrollView, UIControlEventTouchUpInside);
        root->addSubview(arrow);
    }
    // The strip fills the space between the two 18-point arrows: 300 - 36 = 264 points, just
    // enough for about two buttons at a time.
    systemsView_ = alloc_init<UIScrollView>(&UIScrollView::initWithFrame, CGRectMake(18, 4, kWidth - 36, kStripHeight));
    systemsView_->setShowsHorizontalScrollIndicator(false);
    root->addSubview(systemsView_);

    searchBar_ = alloc_init<UISearchBar>(&UISearchBar::initWithFrame, CGRectMake(0, 38, kWidth, 32));
    searchBar_->setPlaceholder(NSLocalizedString("Search"));
    searchBar_->setDelegate(self);
    root->addSubview(searchBar_);

    bodyAreaButton_ = UIButton::buttonWithType(UIButtonTypeCustom);
    mainCheckBox_ = UIButton::buttonWithType(UIButtonTypeCustom);
    mainCheckBox_->setFrame(CGRectMake(4, 78, 16, 16));
    mainCheckBox_->addTarget(self, &SettingsViewController::selectAll, UIControlEventTouchUpInside);
    root->addSubview(mainCheckBox_);
    firstLine_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(kDividerX, 74, 1, 24));
    firstLine_->setBackgroundColor(UIColor::grayColor());
    root->addSubview(firstLine_);
    pinTitleButton_ = makeHeader(NSLocalizedString("Pins"), CGRectMake(27, 74, kDividerX - 60, 24), kTitleHeaderTag);
    partTitleButton_ = makeHeader(NSLocalizedString("Part"), CGRectMake(kDividerX + 3, 74, kWidth - kDividerX - 30, 24), kPartHeaderTag);
    for (auto& header : { pinTitleButton_, partTitleButton_ }) {
        header->addTarget(self, &SettingsViewController::sortTableContentBySender, UIControlEventTouchUpInside);
        root->addSubview(header);
    }
    sortArrow_ = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRectMake(0, 81, 10, 10));
    root->addSubview(sortArrow_);

    // The table starts below the headers at 100 and leaves 36 points at the bottom, where the Done
    // button sits at height - 32. The cast picks the initWithFrame overload that takes only a
    // frame.
    tableView_ = alloc_init<UITableView>(static_cast<void (UITableView::*)(CGRect)>(&UITableView::initWithFrame), CGRectMake(0, 100, kWidth, height - 100 - 36));
    tableView_->setBackgroundColor(UIColor::blackColor());
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    // Keep this equal to the 24 that heightForRowAtIndexPath returns and to the height of the
    // labels built in cellForRowAtIndexPath.
    tableView_->setRowHeight(24);
    root->addSubview(tableView_);

    closeButton_ = UIButton::buttonWithType(UIButtonTypeCustom);
    closeButton_->setFrame(CGRectMake(kWidth / 2 - 40, height - 32, 80, 28));
    closeButton_->setTitle(NSLocalizedString("Done"), UIControlStateNormal);
    closeButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    closeButton_->setBackgroundImage(imageFromResource("background_gray.png"), UIControlStateNormal);
    closeButton_->addTarget(self, &SettingsViewController::close, UIControlEventTouchUpInside);
    root->addSubview(closeButton_);
}

// The first call builds everything. A later call resets the shared direction and rebuilds
// listContent_, then stops at the built_ test, so the strip, the selection and the rows on show
// stay as they were.
void SettingsViewController::awakeFromNib()
{
    // Called for its effect: asking for the view makes loadView run if it has not yet, and the
    // code below uses the controls that loadView creates.
    UIViewController::view();
    sharedDirection() = 1;
    listContent_.clear();
    for (const auto& [title, node] : MainManager::center()->getPointsInfo().entries())
        listContent_.push_back(Row { title, false, {}, {}, {} });
    // The comparison ignores case, and the stable sort leaves titles that differ only in case in
    // the order entries() gave them.
    std::stable_sort(listContent_.begin(), listContent_.end(),
        [](const Row& a, const Row& b) { return localizedCaseInsensitiveCompare(a.title, b.title) == NSOrderedAscending; });
    if (built_)
        return;
    built_ = true;
    lastSort_ = 1;
    auto manager = MainManager::center();
    // Set only when there is an area whose last entry has a root node. Otherwise areaName_ stays
    // unset and partColumnOf falls back to each row's own part.
    if (manager->hasArea() && !manager->areas().empty() && manager->areas().back()->rootNode())
        areaName_ = manager->areas().back()->rootNode()->getHeader();
    mainCheckBox_->setImage(imageFromResource("checkbox.png"), UIControlStateNormal);
    mainCheckBox_->setImage(imageFromResource("checkbox_h.png"), UIControlStateSelected);
    bodyAreaButton_->setEnabled(!manager->hasArea());

    for (auto& old : systemButtons_)
        old->removeFromSuperview();
    systemButtons_.clear();
    // Half a turn makes the shared right-pointing image point left.
    leftArrow_->setTransform(CGAffineTransformMakeRotation(std::numbers::pi));

    auto self = this->self<SettingsViewController>();
    CGFloat x = 2;
    long tag = 0;
    // Appends one button and moves x and tag on for the next. Tags count up from 0 along with
    // systemButtons_, so a button's tag is also its index in that vector.
    auto addButton = [&](const std::string& title) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame(CGRectMake(x, 3, kButtonWidth, systemsView_->frame().size.height));
        button->setBackgroundImage(imageFromResource("background_gray.png"), UIControlStateHighlighted);
        button->setBackgroundImage(imageFromResource("background_gray.png"), UIControlStateSelected);
        button->setTitle(title, UIControlStateNormal);
        button->setTitleColor(UIColor::grayColor(), UIControlStateNormal);
        button->setTitleColor(UIColor::whiteColor(), UIControlStateHighlighted);
        button->setTitleColor(UIColor::whiteColor(), UIControlStateSelected);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        button->titleLabel()->setMinimumFontSize(12);
        button->setTag(tag++);
        button->addTarget(self, &SettingsViewController::selectSystem, UIControlEventTouchUpInside);
        systemsView_->addSubview(button);
        systemButtons_.push_back(button);
        // Sort memory is keyed by title, so two systems with the same title would share one entry.
        // Each starts with the pin title header as its sender.
        positionOfSort_[title] = SortMemory { 1, 1, pinTitleButton_ };
        x += kButtonPitch;
        return button;
    };
    addButton(NSLocalizedString("My Pins"));
    if (manager->hasArea()) {
        auto all = addButton(NSLocalizedString("All Systems"));
        all->setSelected(true);
        currentSystem_ = all->titleForState(UIControlStateNormal);
        // By pitch alone the next button would start at 270. Starting at 300 leaves a 34-point gap
        // after "All Systems", which ends at 266, and sets the fixed buttons apart from the
        // levels.
        x = 300;
    }
    for (const auto& level : levels()) {
        auto header = level->getHeader().value_or("");
        if (Store::isColored(header))
            continue;
        // With an area, a level earns a button only if points are placed on its views. Two views
        // with 3 and 0 points give 3 and a button; a level with no "views" child counts 0 and is
        // skipped.
        if (manager->hasArea()) {
            size_t placed = 0;
            if (auto views = level->findChild("views"))
                for (const auto& view : views->children())
                    if (auto points = view->findChild("points"))
                        placed += points->children().size();
            if (placed == 0)
                continue;
        }
        addButton(header);
    }
    // Without an area the last system starts out selected. If "My Pins" is the only button,
    // nothing is selected and currentSystem_ stays empty.
    if (!manager->hasArea() && systemButtons_.size() > 1) {
        systemButtons_.back()->setSelected(true);
        currentSystem_ = systemButtons_.back()->titleForState(UIControlStateNormal);
    }
    // After the loop x is where a further button would start, so the content ends a little past
    // the last one.
    systemsView_->setContentSize(CGSizeMake(x, systemsView_->frame().size.height));
    if (systemsView_->subviews().size() <= 3) {
        for (auto& arrow : { leftArrow_, rightArrow_ }) {
            arrow->setEnabled(false);
            arrow->setAlpha(0.4);
        }
    }

    // listContent_ holds all the built-in pins, currentContent_ the rows a search picks from, and
    // filteredListContent_ the rows the table shows. At first all three are the same.
    currentContent_ = listContent_;
    checked_ = static_cast<int>(std::count_if(listContent_.begin(), listContent_.end(),
        [](const Row& row) { return Store::instance()->stateOfPin(row.title); }));
    // One pin switched on is enough to tick the select-all box; it does not mean that all of them
    // are on.
    mainCheckBox_->setSelected(checked_ > 0);
    filteredListContent_ = currentContent_;
    reload();
}

void SettingsViewController::viewWillAppear(bool)
{
    UIViewController::view()->setBackgroundColor(UIColor::clearColor());
    UIViewController::view()->bringSubviewToFront(searchBar_.get());
    if (auto selected = tableView_->indexPathForSelectedRow())
        tableView_->deselectRowAtIndexPath(*selected, false);
}

void SettingsViewController::reload()
{
    tableView_->reloadData();
}

// currentSystem_ holds a button's title, so this and isAllSystems work only while they look up the
// same localized keys that awakeFromNib gives the buttons.
bool SettingsViewController::isMyPins() const { return currentSystem_ == NSLocalizedString("My Pins"); }

bool SettingsViewController::isAllSystems() const { return currentSystem_ == NSLocalizedString("All Systems"); }

// With an area but no root part the result is empty, and the strip then shows just its two fixed
// buttons.
std::vector<std::shared_ptr<XMLNode>> SettingsViewController::levels() const
{
    auto manager = MainManager::center();
    std::vector<std::shared_ptr<XMLNode>> result;
    if (manager->hasArea()) {
        if (auto root = manager->rootPart())
            result = Store::arrayLevelsFromLevel(root);
        return result;
    }
    return manager->getSystemsForDisplay();
}

// Looks the record up on each call, so a row holds only the part, view and id and no pointer that
// could go stale. Callers must be ready for null.
Value* SettingsViewController::recordOf(const Row& row) const
{
    return userPinRecordFiledUnder(row.part, row.view, row.id);
}

// Supplies both the cell text and the text a search looks through, so a search matches what the
// user sees. A user pin with no record or no "Label" gives an empty string, which no typed text
// matches.
std::string SettingsViewController::labelOf(const Row& row) const
{
    if (!row.isRecord)
        return row.title;
    auto* record = recordOf(row);
    auto* label = record ? record->asDictionary()->find("Label") : nullptr;
    return label ? label->stringValue() : std::string();
}

std::string SettingsViewController::partColumnOf(const Row& row) const
{
    return areaName_ ? *areaName_ : partOf(row);
}

// For a built-in pin the title leads to its placed point, and the point to its part. If no part is
// found, or it has no header, the result is empty.
std::string SettingsViewController::partOf(const Row& row) const
{
    if (row.isRecord)
        return row.part;
    auto part = partOfPlacedPoint(Store::instance()->indexDictionary().objectForKey(row.title));
    return part ? part->getHeader().value_or("") : std::string();
}

// A user pin carries its own "on", and a missing record or value counts as off. A built-in pin is
// asked for its overall state under "All Systems", and otherwise for its state in the selected
// system.
bool SettingsViewController::rowIsOn(const Row& row) const
{
    if (row.isRecord) {
        auto* record = recordOf(row);
        auto* on = record ? record->asDictionary()->find("on") : nullptr;
        return on && on->boolValue();
    }
    auto store = Store::instance();
    return isAllSystems() ? store->stateOfPin(row.title) : store->stateOfPin(row.title, currentSystem_);
}

long SettingsViewController::numberOfRowsInSection(UITableView*, long)
{
    return static_cast<long>(filteredListContent_.size());
}

// The box and labels are built once per cell. Everything that depends on the row is set again on
// each call, because a reused cell still shows its previous row.
std::shared_ptr<UITableViewCell> SettingsViewController::cellForRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath)
{
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellIdentifier);
    // 190 - 30 = 160, so a title that starts at 27 ends at 187, just short of the divider.
    const CGFloat titleWidth = kDividerX - 30;
    if (!cell) {
        cell = alloc<UITableViewCell>();
        cell->initWithStyle(UITableViewCellStyleValue1, kCellIdentifier);
        cell->setBackgroundColor(UIColor::blackColor());
        auto box = UIButton::buttonWithType(UIButtonTypeCustom);
        box->setFrame(CGRectMake(4, 4, 16, 16));
        box->setImage(imageFromResource("checkbox.png"), UIControlStateNormal);
        box->setImage(imageFromResource("checkbox_h.png"), UIControlStateSelected);
        box->addTarget(self<SettingsViewController>(), &SettingsViewController::checkboxButton, UIControlEventTouchUpInside);
        cell->contentView()->addSubview(box);
        auto title = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(27, 0, titleWidth, 24));
        title->setTag(kRowTitleTag);
        auto part = alloc_init<UILabel>(&UILabel::initWithFrame,
            CGRectMake(kDividerX + 3, 0, tableView->frame().size.width - (27 + titleWidth) - 5, 24));
        part->setTag(kRowPartTag);
        for (auto& label : { title, part }) {
            label->setTextColor(UIColor::whiteColor());
            label->setFont(UIFont::systemFontOfSize(12));
            label->setBackgroundColor(UIColor::clearColor());
            label->setTextAlignment(NSTextAlignmentLeft);
            cell->contentView()->addSubview(label);
        }
    }
    // at() throws if the index is past the end, so any change to filteredListContent_ has to be
    // followed by reload() before the table asks for old rows.
    const auto& row = filteredListContent_.at(static_cast<size_t>(indexPath.row));
    UIButton* box = nullptr;
    // The box is found by type because its tag holds the row number and changes with reuse. The
    // content view must contain a button, since box is used directly afterwards.
    for (auto& sub : cell->contentView()->subviews())
        if (auto* button = dynamic_cast<UIButton*>(sub.get()))
            box = button;
    box->setTag(indexPath.row);
    box->setSelected(rowIsOn(row));
    if (auto* title = dynamic_cast<UILabel*>(cell->contentView()->viewWithTag(kRowTitleTag)))
        title->setText(labelOf(row));
    if (auto* part = dynamic_cast<UILabel*>(cell->contentView()->viewWithTag(kRowPartTag)))
        part->setText(partColumnOf(row));
    return cell;
}

// A tap anywhere on the row acts as a tap on its check box. The row is then deselected so that no
// highlight stays behind.
void SettingsViewController::didSelectRowAtIndexPath(UITableView* tableView, NSIndexPath indexPath)
{
    if (auto cell = tableView->cellForRowAtIndexPath(indexPath))
        for (auto& sub : cell->contentView()->subviews())
            if (auto* box = dynamic_cast<UIButton*>(sub.get()))
                checkboxButton(box);
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void SettingsViewController::searchBarTextDidBeginEditing(UISearchBar* bar)
{
    bar->setShowsCancelButton(true, true);
    bar->textInputTraits().setAutocorrectionType(UITextAutocorrectionTypeNo);
    bar->setTintColor(UIColor::colorWithRed(212 / 255.0, 237 / 255.0, 187 / 255.0, 1));
    // The rows on show when editing starts are the ones Cancel puts back.
    savedContentWhileSearch_ = filteredListContent_;
}

void SettingsViewController::searchBarTextDidEndEditing(UISearchBar* bar)
{
    bar->setShowsCancelButton(false, true);
}

// Filters from currentContent_, not from the rows on show, so deleting a letter brings rows back.
// Both sides are lowercased: "RT" finds "Aorta". The order of currentContent_ is kept, and empty
// text lets every row through.
void SettingsViewController::searchBar(UISearchBar*, const std::string& text)
{
    filteredListContent_.clear();
    const auto needle = lowercaseString(text);
    for (const auto& row : currentContent_)
        if (text.empty() || lowercaseString(labelOf(row)).find(needle) != std::string::npos)
            filteredListContent_.push_back(row);
    reload();
}

// Only the keyboard has to go, as the list was already filtered while the text changed.
void SettingsViewController::searchBarSearchButtonClicked(UISearchBar* bar)
{
    bar->resignFirstResponder();
}

void SettingsViewController::searchBarCancelButtonClicked(UISearchBar* bar)
{
    // This test has to come before the text is cleared below, or the saved rows would never be
    // restored.
    if (!bar->text().empty())
        filteredListContent_ = savedContentWhileSearch_;
    bar->setText("");
    reload();
    bar->resignFirstResponder();
}

// Moves the strip 160 points, kept between 0 and the last full page. With 538 points of content in
// a 264-point strip the limit is 274: going right from 160 stops at 274, and going left from there
// gives 114, then 0.
void SettingsViewController::moveScrollView(UIButton* arrow)
{
    auto offset = systemsView_->contentOffset();
    const CGFloat most = systemsView_->contentSize().width - systemsView_->frame().size.width;
    const CGFloat x = arrow == leftArrow_.get() ? (offset.x < 160 ? 0 : offset.x - 160) : std::min(offset.x + 160, most);
    // If the content is narrower than the strip, most is negative, and the max brings the offset
    // back to 0.
    systemsView_->setContentOffset(CGPointMake(std::trunc(std::max<CGFloat>(0, x)), offset.y), true);
}

// Climbs the superviews and dismisses the nearest popover, whether it is the direct parent or
// further up. Outside a popover nothing happens.
void SettingsViewController::close()
{
    if (auto popover = dynamic_cast<CNPopoverView*>(UIViewController::view()->superview()))
        popover->dismissAnimated(true);
    else if (auto* parent = UIViewController::view()->superview())
        for (auto* up = parent; up; up = up->superview())
            if (auto* holder = dynamic_cast<CNPopoverView*>(up)) {
                holder->dismissAnimated(true);
                break;
            }
}

std::shared_ptr<CNPopoverView> makePinSettingsPopover(long tag, const std::shared_ptr<CNPopoverViewDelegate>& delegate)
{
    auto settings = alloc_init<SettingsViewController>();
    auto popover = alloc_init<CNPopoverView>(&CNPopoverView::initWithContentViewController, settings);
    popover->setDelegate(delegate);
    popover->setTag(tag);
    // The controller is made in code, so awakeFromNib has to be called by hand. Without it the
    // strip and the table would come up empty.
    settings->awakeFromNib();
    // Fitted to the narrow screen rather than the wide one it was drawn for.
    popover->setContentSize(CGSizeMake(kWidth, screenGeometry.viewHeight - 80));
    popover->setNoPointer(true);
    return popover;
}
