/*
 * Runs the index panel, where the Pins, My Pins and Media tabs share one table, with a search bar
 * and, if there are Latin titles, a language switcher above it. tabDidSelect is the centre: it
 * changes the list behind the table, clears the search and reloads, and the language switch and
 * the renaming of a pin go through it too. A tapped row passes the checks in
 * didSelectRowAtIndexPath before acceptRow hands it to the main screen. The title of the chosen
 * pin is kept in the user defaults, from where a new panel or a change of language finds its row
 * again.
 */
#include "panels/CNIndex.h"

#include "app/LoadingProcess.h"
#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "engine/MainTransitionView.h"
#include "kit/categories/UIImageAdditional.h"
#include "kit/utils/SystemVersion.h"
#include "panels/CNIndexTab.h"
#include "panels/CNTreeNode.h"
#include "pins/AnimationPopUp.h"
#include "platform/foundation/CFAbsoluteTime.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UISearchBar.h"
#include "platform/uikit/UITableView.h"

#include <algorithm>

namespace {

// acceptRow writes this key; initWithFrame and selectLanguage read it. A pin picked from the Latin
// list is stored under its converted title, not the Latin one.
constexpr const char* kSelectedTitleKey = "selectedTitleInIndex";

std::shared_ptr<CNIndexTab> makeTab(CGRect frame, int32_t type, const char* title)
{
    auto tab = alloc_init<CNIndexTab>(&CNIndexTab::initWithFrame, frame);
    tab->setIndexTabType(type);
    tab->titleLabel()->setFont(UIFont::systemFontOfSize(13));
    tab->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    tab->setTitle(NSLocalizedString(title), UIControlStateNormal);
    return tab;
}

// Takes a level from 0 to 255, so 95 gives a white of about 0.37. The double keeps the division
// from being cut down to 0.
UIColorRef grey(double level)
{
    return UIColor::colorWithWhite(level / 255, 1);
}

} // namespace

void CNIndex::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    CGFloat W = frame.size.width;
    CGFloat H = frame.size.height;
    auto me = self<CNIndex>();

    selectedPinTab_ = nullptr;
    selectedLang_ = 0;
    loadPinTitles();
    arrayOfLangs_ = { NSLocalizedString("English"), NSLocalizedString("Latin") };
    currentLang_ = 0;

    pinsTab_ = makeTab(CGRectMake(30, 15, 83, 29), CNIndexTab::First, "Pins");
    myPinsTab_ = makeTab(CGRectMake(113, 15, 83, 29), CNIndexTab::Middle, "My Pins");
    mediaTab_ = makeTab(CGRectMake(196, 15, 83, 29), CNIndexTab::Last, "Media");
    for (const auto& tab : { pinsTab_, myPinsTab_, mediaTab_ }) {
        tab->addTarget(me, &CNIndex::tabDidSelect, UIControlEventTouchUpInside);
        addSubview(tab);
    }
    auto store = Store::instance();
    // Either movies or pin animations are enough to keep the tab enabled.
    if (store->moviesArray().empty() && store->pinAnimationsDictionary().empty())
        mediaTab_->setEnabled(false);

    indexSearchBar_ = alloc_init<UISearchBar>(&UISearchBar::initWithFrame, CGRectMake(12, 54, 220, 30));
    // The bar tint exists from iOS 7 on. On older systems the bar's first subview, its background,
    // is made transparent instead.
    if (systemVersionIsAtLeast("7.0")) {
        indexSearchBar_->setTintColor(UIColor::blackColor());
        indexSearchBar_->setBarTintColor(UIColor::clearColor());
    } else if (!indexSearchBar_->subviews().empty()) {
        indexSearchBar_->subviews().front()->setAlpha(0);
    }
    indexSearchBar_->setDelegate(me);
    indexSearchBar_->setPlaceholder(NSLocalizedString("Search the Index"));
    indexSearchBar_->textInputTraits().setAutocorrectionType(UITextAutocorrectionTypeNo);
    indexSearchBar_->textInputTraits().setAutocapitalizationType(UITextAutocapitalizationTypeNone);
    indexSearchBar_->setShowsCancelButton(false);
    addSubview(indexSearchBar_);

    // Without Latin titles no switcher is made and langSwitcher_ stays null, which
    // setSearchBarWide and tabDidSelect both allow for.
    if (!arrayLat_.empty()) {
        langSwitcher_ = UIButton::buttonWithType(UIButtonTypeCustom);
        langSwitcher_->setFrame(CGRectMake(230, 54, 63, 30));
        langSwitcher_->titleLabel()->setFont(UIFont::systemFontOfSize(12));
        langSwitcher_->setBackgroundImage(imageFromResource("langSwitchButton.png"), UIControlStateNormal);
        langSwitcher_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
        langSwitcher_->setTitleColor(UIColor::grayColor(), UIControlStateDisabled);
        // The switcher names the language it switches to.
        langSwitcher_->setTitle(arrayOfLangs_[1], UIControlStateNormal);
        langSwitcher_->setTitle(arrayOfLangs_[0], UIControlStateSelected);
        langSwitcher_->addTarget(me, &CNIndex::selectLanguage, UIControlEventTouchUpInside);
        addSubview(langSwitcher_);
    }

    indexTableView_ = alloc<UITableView>();
    indexTableView_->initWithFrame(CGRectMake(20, 94, W - 30, H - 84), UITableViewStylePlain);
    indexTableView_->setBackgroundColor(UIColor::clearColor());
    indexTableView_->setSeparatorColor(grey(95));
    // Separator insets came with iOS 7; the setter must not be called before that.
    if (systemVersionIsAtLeast("7.0"))
        indexTableView_->setSeparatorInset(UIEdgeInsetsZero);
    indexTableView_->setDelegate(me);
    indexTableView_->setDataSource(me);
    indexTableView_->layer()->setCornerRadius(3);
    indexTableView_->layer()->setBorderWidth(1);
    indexTableView_->layer()->setBorderColor(grey(95)->CGColor());
    addSubview(indexTableView_);

    closeButton_ = UIButton::buttonWithType(UIButtonTypeCustom);
    auto x = UIImage::imageNamed("x");
    CGSize size = x ? x->size() : CGSizeZero;
    closeButton_->setImage(x, UIControlStateNormal);
    // The button reaches a little over the panel's corner: with a picture 30 points wide it runs
    // from W - 28 to W + 10, starting 5 points above the top.
    closeButton_->setFrame(CGRectMake(W - size.width + 2, -5, size.width + 8, size.height + 8));
    if (auto main = MainViewController_Pad::fromStore())
        closeButton_->addTarget(main, &MainViewController_Pad::indexSelectedItem, UIControlEventTouchUpInside);
    addSubview(closeButton_);

    NSNotificationCenter::defaultCenter().addObserver(me, &CNIndex::didChangeTitleOfCustomePin, "UNBChangeTitleOfCustomePin");

    // The table and all three tabs must exist by now, as tabDidSelect uses them. It also has to
    // run before selectPinByTitle, which does nothing unless the Pins tab is selected. If the
    // stored title is not among the pins, the panel opens on My Pins.
    tabDidSelect(pinsTab_.get());
    selectPinByTitle(NSUserDefaults::standardUserDefaults().stringForKey(kSelectedTitleKey));
    createMediaRootTree();
}

CNIndex::~CNIndex()
{
    // No new shared pointer to the panel can be had during its destruction, so the observer is
    // named by the plain pointer.
    NSNotificationCenter::defaultCenter().removeObserver(this);
    visibleTreeNode_ = nullptr;
}

void CNIndex::hideKeyboard()
{
    if (indexSearchBar_->isFirstResponder())
        indexSearchBar_->resignFirstResponder();
}

// Forgets the chosen row, so tabDidSelect will not highlight it again. While the main screen has
// an animation the highlight itself stays in the table.
void CNIndex::deselectIndex()
{
    auto main = MainViewController_Pad::fromStore();
    if (!(main && main->animation())) {
        if (auto selected = indexTableView_->indexPathForSelectedRow())
            indexTableView_->deselectRowAtIndexPath(*selected, false);
    }
    lastSelectedIndexPath_.reset();
    selectedPinTab_ = nullptr;
    selectedLang_ = currentLang_;
}

bool CNIndex::isTab(const std::shared_ptr<CNIndexTab>& tab) const
{
    return tab && tab->isSelected();
}

// The wide bar takes the switcher's place, so the two change together. The width comes from the
// table, which therefore has to be made before the first call: a table 290 points wide gives a bar
// of 304.
void CNIndex::setSearchBarWide(bool wide)
{
    CGRect frame = indexSearchBar_->frame();
    frame.size.width = wide ? indexTableView_->frame().size.width + 14 : 220;
    indexSearchBar_->setFrame(frame);
    if (langSwitcher_)
        langSwitcher_->setHidden(wide);
}

// Besides taps this is called from code to rebuild the tab already shown, so a repeated call for
// Pins or My Pins must do the full work. Media alone returns early, which leaves its tree as the
// user opened it.
void CNIndex::tabDidSelect(UIButton* tab)
{
    std::optional<CGPoint> offsetToApply;
    if (tab == mediaTab_.get() && mediaTab_->isSelected())
        return;
    currentTab_ = tab;
    if (tab == pinsTab_.get()) {
        setSearchBarWide(!langSwitcher_);
        pinsTab_->setSelected(true);
        myPinsTab_->setSelected(false);
        mediaTab_->setSelected(false);
        // selectLanguage changes currentLang_ before it calls here, so on that path the offset on
        // screen belongs to the language being left. Going to Latin keeps it in engPoint_ and
        // takes latPoint_ back.
        CGPoint current = indexTableView_->contentOffset();
        if (currentLang_ == 0) {
            setList(&arrayEng_);
            latPoint_ = current;
            offsetToApply = engPoint_;
        } else {
            setList(&arrayLat_);
            engPoint_ = current;
            offsetToApply = latPoint_;
        }
    } else if (tab == myPinsTab_.get()) {
        setSearchBarWide(true);
        pinsTab_->setSelected(false);
        mediaTab_->setSelected(false);
        myPinsTab_->setSelected(true);
        // Loaded afresh at each call, so pins added or renamed meanwhile show up.
        loadMyPins();
        setList(&myPins_);
    } else if (tab == mediaTab_.get()) {
        setSearchBarWide(true);
        pinsTab_->setSelected(false);
        myPinsTab_->setSelected(false);
        mediaTab_->setSelected(true);
        // The flat list is loaded just while there is no media tree.
        if (!mainTreeNode_) {
            loadMediaList();
            setList(&mediaList_);
        }
    }
    indexSearchBar_->setText("");
    // visibleTreeNode_ does not own its node and may point into the search result, so it goes back
    // to the main tree before the reload asks for rows.
    if (searchResultTreeNode_) {
        searchResultTreeNode_.reset();
        visibleTreeNode_ = mainTreeNode_.get();
    }
    reloadTable();
    // The offset goes on after the reload: before it the old list's height
    // could hold the table short of the kept place.
    if (offsetToApply)
        indexTableView_->setContentOffset(*offsetToApply);
    // A remembered path means something only in the list it was taken from: row 5 of the English
    // list is another pin in the Latin one. So tab and language must both match.
    if (lastSelectedIndexPath_ && tab == selectedPinTab_ && tab == pinsTab_.get() && selectedLang_ == currentLang_)
        indexTableView_->selectRowAtIndexPath(lastSelectedIndexPath_, false, UITableViewScrollPositionNone);
    // Coming to Media while an animation is open highlights its row.
    auto main = MainViewController_Pad::fromStore();
    if (mediaTab_->isSelected() && main && main->animation()) {
        if (auto title = main->animation()->title())
            selectRowForNode(*title);
    }
}

void CNIndex::selectLanguage(UIButton* switcher)
{
    switcher->setSelected(!switcher->isSelected());
    currentLang_ = switcher->isSelected() ? 1 : 0;
    // On the other tabs just the choice is kept; the Pins tab uses it when it is next selected.
    if (!pinsTab_->isSelected())
        return;
    tabDidSelect(pinsTab_.get());
    auto stored = NSUserDefaults::standardUserDefaults().stringForKey(kSelectedTitleKey);
    // The rows now carry Latin titles, so the stored title is first looked up for its
    // "titlelatin". If there is none, selectPinByTitle gets no title and leaves the table as it
    // is.
    if (currentLang_ == 1) {
        std::optional<std::string> latin;
        if (stored) {
            if (auto point = MainManager::center()->getPointsInfo().objectForKey(*stored))
                latin = point->stringForKey("titlelatin");
        }
        selectPinByTitle(latin);
    } else {
        selectPinByTitle(stored);
    }
}

namespace {

// Gives the path of the row whose title matches exactly: the third title of the second section
// gives row 2, section 1. A section with the letter but not the title does not end the search.
std::optional<NSIndexPath> findRow(const std::vector<IndexSection>& sections, const std::string& letter, const std::string& title)
{
    for (size_t s = 0; s < sections.size(); ++s) {
        if (sections[s].letter != letter)
            continue;
        const auto& rows = sections[s].timeZones;
        for (size_t r = 0; r < rows.size(); ++r) {
            if (rows[r]->title == title)
                return NSIndexPath::indexPathForRow(static_cast<long>(r), static_cast<long>(s));
        }
    }
    return std::nullopt;
}

} // namespace

// Looks for the title among the pins first and then among the user's own. The letter check spares
// a walk through the sections when no section can match.
void CNIndex::selectPinByTitle(const std::optional<std::string>& title)
{
    if (!title || !pinsTab_->isSelected())
        return;
    std::string letter = firstGrapheme(*title);
    if (std::find(indexLetters_.begin(), indexLetters_.end(), letter) != indexLetters_.end()) {
        if (auto row = findRow(displayList_, letter, *title)) {
            indexTableView_->selectRowAtIndexPath(row, false, UITableViewScrollPositionMiddle);
            return;
        }
    }
    // Not among the pins, so it may be a pin of the user's. The switch changes the list that the
    // second search goes through, and the panel stays on My Pins even if that search fails too.
    tabDidSelect(myPinsTab_.get());
    if (std::find(myIndexLetters_.begin(), myIndexLetters_.end(), letter) == myIndexLetters_.end())
        return;
    if (auto row = findRow(displayList_, letter, *title))
        indexTableView_->selectRowAtIndexPath(row, false, UITableViewScrollPositionMiddle);
}

void CNIndex::selectRowForNode(const std::string& title)
{
    if (!mediaTab_->isSelected() || !inTreeMode())
        return;
    const auto& flat = visibleTreeNode_->flattenElements();
    // Position 0 is the root, which has no row of its own, so the element at position 3 stands in
    // row 2.
    for (size_t position = 1; position < flat.size(); ++position) {
        auto element = flat[position]->node();
        if (element && element->title() == title) {
            auto row = NSIndexPath::indexPathForRow(static_cast<long>(position) - 1, 0);
            indexTableView_->selectRowAtIndexPath(row, true, UITableViewScrollPositionMiddle);
            return;
        }
    }
    // No match selects nothing: the first row would claim a movie that is not playing.
}

// Moves the highlight from a refused row back to the last accepted one. With no accepted row, or
// when it is the same one, the table is left as the tap made it.
void CNIndex::cancelSelectRowAtIndexPath(NSIndexPath indexPath)
{
    if (!lastSelectedIndexPath_ || *lastSelectedIndexPath_ == indexPath)
        return;
    indexTableView_->deselectRowAtIndexPath(indexPath, false);
    indexTableView_->selectRowAtIndexPath(lastSelectedIndexPath_, false, UITableViewScrollPositionNone);
}

void CNIndex::didChangeTitleOfCustomePin(const NSNotification&)
{
    if (myPinsTab_->isSelected())
        tabDidSelect(myPinsTab_.get());
}

void CNIndex::searchBarSearchButtonClicked(UISearchBar* searchBar)
{
    searchBar->resignFirstResponder();
}

// Reasons to refuse a tap before its time is recorded. Without a main screen the answer is yes, so
// code after this check may use the main screen without testing for it.
bool CNIndex::earlyRefusal() const
{
    auto main = MainViewController_Pad::fromStore();
    if (!main)
        return true;
    // A media pop-up that must not be let go yet (its movie still starting) keeps the screen.
    const auto& popUp = main->animaitonPopUp();
    return (popUp && !popUp->isnotPlayVideoDontRelease()) || Logic::center()->changeZoom() || main->continuePlayMovieNode() || main->isLoadingMerdgeLayers();
}

// The tap goes on only if none of these holds. The null tests stand before the calls they guard,
// so their order matters; a coloured view refuses only while the loading process is not hidden,
// and betweenIndex has to be -1.
bool CNIndex::stateRefusal() const
{
    auto main = MainViewController_Pad::fromStore();
    if (!main)
        return true;
    auto loading = main->loadingProcess();
    auto mainView = main->mainView();
    return main->needShowAnimationPopUpID() || !main->noNeed() || !loading || !loading->twentyFiveLoaded() || main->selectedPin()
        || main->directionAnimation() || main->betweenIndex() != -1 || !mainView || mainView->busy()
        || (mainView->isColored() && !loading->hidden());
}

void CNIndex::didSelectRowAtIndexPath(UITableView*, NSIndexPath indexPath)
{
    // Past the lookup exactly one of the two is set: the leaf in tree mode, the entry otherwise.
    // acceptRow relies on that.
    const IndexEntry* entry = nullptr;
    CNTreeNode* leaf = nullptr;
    if (inTreeMode()) {
        auto* node = treeNodeForRow(*visibleTreeNode_, indexPath.row);
        if (!node)
            return;
        // A branch opens or closes through its cell and is not a choice, so it returns before the
        // time and state checks and opens even while those would refuse. The cell may be null if
        // the row is not on screen.
        if (node->hasChildren()) {
            if (auto cell = std::dynamic_pointer_cast<MyTreeViewCell>(indexTableView_->cellForRowAtIndexPath(indexPath)))
                cell->touchUpCell();
            indexTableView_->deselectRowAtIndexPath(indexPath, true);
            return;
        }
        leaf = node;
    } else {
        entry = entryAt(indexPath);
        if (!entry)
            return;
    }
    // A second tap within kTapInterval of the last recorded one is dropped and the highlight put
    // back.
    if (CFAbsoluteTimeGetCurrent() - lastSelect_ < kTapInterval) {
        cancelSelectRowAtIndexPath(indexPath);
        return;
    }
    if (earlyRefusal()) {
        indexTableView_->deselectRowAtIndexPath(indexPath, true);
        return;
    }
    // Recorded before the state check, so a tap refused there still starts the interval, while one
    // refused by earlyRefusal does not.
    lastSelect_ = CFAbsoluteTimeGetCurrent();
    if (stateRefusal()) {
        cancelSelectRowAtIndexPath(indexPath);
        return;
    }
    acceptRow(indexPath, entry, leaf);
}

// Carries out a choice that has passed the checks in didSelectRowAtIndexPath; the main screen is
// used here without a null test because of them. The panel closes first, then the remembered row,
// tab and language are set for tabDidSelect to restore.
void CNIndex::acceptRow(NSIndexPath indexPath, const IndexEntry* entry, CNTreeNode* leaf)
{
    auto main = MainViewController_Pad::fromStore();
    // The main screen may drop this panel when its popover closes.
    auto keep = self<CNIndex>();
    main->indexSelectedItem();
    // A pin is shown at zoom 1. The direction flag is off just for the zoom call and then gets
    // back the value it had.
    if (!mediaTab_->isSelected()) {
        bool direction = main->directionAnimation();
        main->setDirectionAnimation(false);
        main->scrollViewForMain()->setZoomScale(1, true);
        main->setDirectionAnimation(direction);
    }
    lastSelectedIndexPath_ = indexPath;
    // A copy: closing lets the main screen drop its own reference.
    if (auto popUp = main->animaitonPopUp())
        popUp->closeViewWithAnimation(false);
    if (mediaTab_->isSelected()) {
        selectedPinTab_ = mediaTab_.get();
        // In tree mode there is a leaf and no entry; in the flat list it is the other way round.
        auto element = leaf ? leaf->node() : entry->node;
        if (element)
            main->selectMovieFromIndex(element);
        indexTableView_->selectRowAtIndexPath(indexPath, false, UITableViewScrollPositionNone);
    } else if (myPinsTab_->isSelected()) {
        selectedPinTab_ = myPinsTab_.get();
        main->customPinSelectedFromIndex(entry->userPin);
    } else {
        selectedPinTab_ = pinsTab_.get();
        selectedLang_ = currentLang_;
        std::string title = entry->title;
        // A Latin row is turned into the title that the points info holds for it, because
        // selectLanguage later uses the stored value as a key into getPointsInfo.
        if (currentLang_ == 1) {
            auto point = MainManager::center()->getPointsInfoLatin().objectForKey(title);
            title = point ? point->title().value_or("") : std::string();
        }
        main->selectedFlagWithLabel(title);
        NSUserDefaults::standardUserDefaults().setObject(Value(title), kSelectedTitleKey);
    }
    hideKeyboard();
}
