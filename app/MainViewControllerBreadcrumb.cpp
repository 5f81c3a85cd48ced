// The breadcrumb bar kept in step with the part on screen, and a tapped crumb
// turned into navigation back to its part.

#include "app/MainViewController_Pad.h"

#include "app/CNNavigationBar.h"
#include "app/LoadingProcess.h"
#include "app/PinchScrollView.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/PartViews.h"
#include "content/Store.h"
#include "content/System.h"
#include "content/XMLNode.h"
#include "engine/MainTransitionView.h"
#include "engine/TransitionCenter.h"
#include "panels/CNHintsView.h"
#include "panels/CNIndex.h"
#include "pins/AnimationPopUp.h"
#include "platform/foundation/NSBundle.h"

#include <algorithm>

namespace {

// A missing node and a node without a header both give an empty string, so comparisons by header
// treat them as equal.
std::string headerOf(const std::shared_ptr<XMLNode>& node)
{
    return node ? node->header().value_or("") : std::string();
}

// The part two levels up: part -> "parts" -> part.
std::shared_ptr<XMLNode> parentPartOf(const std::shared_ptr<XMLNode>& part)
{
    auto container = part ? part->parent() : nullptr;
    return container ? container->parent() : nullptr;
}

// A layer stands for the part it is a layer of.
std::shared_ptr<XMLNode> realPart(const std::shared_ptr<XMLNode>& part)
{
    if (part && Store::isLayer(part))
        return Store::getPartNotLayer(part);
    return part;
}

// Seconds between updating a crumb's texts and removing the crumbs after it.
constexpr double kTrimDelay = 0.25;
constexpr double kReinsertDelay = 0.5;

}

// The view's title is compared in its localized form, while the mirrored name is a fixed text. A
// part without a matching view gives an empty subtitle.
std::string MainViewController_Pad::getTitleByPart(const std::shared_ptr<XMLNode>& part) const
{
    auto view = viewOfPart(part, Logic::center()->currentExactView());
    auto title = view ? view->title().value_or("") : std::string();
    if (title == NSLocalizedString("Lateral") && isInverse())
        return "R. Lateral";
    return title;
}

// Brings the end of the row in line with the part in one of four ways: it reuses the last crumb
// for a sibling, appends one crumb, appends the parent and the part together, or hands over to
// moveToItemWithName. Nothing is added during a removal or when the last crumb already bears the
// title.
void MainViewController_Pad::insertItemWithName(const std::shared_ptr<XMLNode>& part)
{
    auto bar = m_cNavigationBar;
    if (!part || !bar || bar->inRemoving())
        return;
    auto manager = MainManager::center();
    // On a coloured picture the title comes from the coloured part, but the crumb's object remains
    // the part passed in.
    std::string h = headerOf(m_mainView->isColored() ? manager->coloredPart() : part);
    auto last = bar->lastItem();
    if (last) {
        if (m_needPart && last->title() == headerOf(m_needPart))
            return;
        if (last->title() == h)
            return;
    }

    auto real = realPart(part);
    auto parent = parentPartOf(real);
    auto lastReal = last ? realPart(last->object()) : nullptr;
    bool sibling = lastReal && parent && parentPartOf(lastReal) == parent;
    size_t n = bar->items().size();
    if (sibling && last) {
        int lv = Store::getLevelOfPart(parent);
        // n counts the home crumb. Without an area, a parent at level 0 and n 1 mean that only the
        // home crumb exists, so a new one is appended; at n 2 the last crumb is rewritten. With an
        // area and level 0, n 2 reuses and n 3 appends.
        bool reuse = manager->hasArea() ? ((lv != 0 && n != 1) || n == 2) : !(lv == 0 && n == 1);
        if (reuse) {
            last->setObject(part);
            last->setSubtitle(getTitleByPart(part));
            last->setTitle(h);
            // Half a second outlasts the 0.4 seconds of the bar's changeSize, so the scroll aims
            // at the settled row.
            bar->performSelector(&CNNavigationBar::moveContainerToEnd, 0.5);
            return;
        }
    }

    // The same subtitle rule as every other crumb: the lateral view of a
    // mirrored picture reads "R. Lateral".
    std::string s = getTitleByPart(part);
    std::vector<std::shared_ptr<CNItem>> crumbs;
    bool layerSibling = Store::isLayer(part) && sibling;
    // The parent gets a crumb of its own when the row does not already end in it, so a jump to a
    // deep part still shows the level between. Parents at level 0 are left out.
    if (!manager->hasArea() && !layerSibling && parent && lastReal != parent && Store::getLevelOfPart(parent) != 0) {
        if (Store::getLevelOfPart(parent) == 1 && n == 3) {
            // The trim runs for half a second or more; the insertion waits
            // for its end (didRemoveItemByTitle), or it would find the bar
            // still removing and add nothing.
            m_pendingCrumbInsertion = part;
            bar->removeItemsToFirst();
            return;
        }
        // There is no endless exchange between the two methods: moveToItemWithName returns at the
        // latest when it meets this parent's header, before it could call back here.
        for (auto& crumb : bar->items()) {
            if (realPart(crumb->object()) == parent) {
                moveToItemWithName(part);
                return;
            }
        }
        auto crumb = alloc_init<CNItem>(&CNItem::initWithTitle, headerOf(parent), s);
        crumb->setObject(parent);
        crumbs.push_back(crumb);
    }
    auto crumb = alloc_init<CNItem>(&CNItem::initWithTitle, h, s);
    crumb->hideArrowNotAnimated();
    crumb->setObject(part);
    crumbs.push_back(crumb);
    bar->addItems(crumbs);
}

// Looks for a place in the existing row, from the closest match to the loosest: a crumb with the
// part's own title, the crumb after its parent, then a crumb showing a sibling. The crumb found is
// updated and those after it are removed; without a match the part is inserted.
void MainViewController_Pad::moveToItemWithName(const std::shared_ptr<XMLNode>& part)
{
    auto bar = m_cNavigationBar;
    if (!part || !bar || bar->inRemoving())
        return;
    if (Store::getLevelOfPart(part) == 0) {
        bar->removeItemsToFirst();
        return;
    }
    auto last = bar->lastItem();
    if (last && last->object() == part)
        return;
    // A copy, so changes to the bar's own list cannot disturb the loops.
    auto items = bar->items();
    auto header = headerOf(part);
    auto trim = [bar](const std::shared_ptr<CNItem>& crumb) {
        bar->performSelector(&CNNavigationBar::removeFromItem, crumb, kTrimDelay);
    };
    for (auto& crumb : items) {
        if (!crumb->isFirst() && crumb->title() == header) {
            crumb->setSubtitle(getTitleByPart(crumb->object()));
            trim(crumb);
            return;
        }
    }
    // The crumb after the parent stands for another child of the same parent, so it is rewritten
    // for this part instead of a new one being added.
    auto parentHeader = headerOf(parentPartOf(realPart(part)));
    for (auto& crumb : items) {
        if (headerOf(realPart(crumb->object())) != parentHeader)
            continue;
        if (auto next = bar->nextItemTo(crumb.get())) {
            next->setObject(part);
            next->setSubtitle(getTitleByPart(part));
            next->setTitle(header);
            trim(next);
        }
        return;
    }
    auto manager = MainManager::center();
    for (auto& crumb : items) {
        // Here the crumb's title, not its object, is looked up, and the found part's parent is
        // compared. For a layer, a match one level higher also counts. A match on the home crumb
        // ends the search, since that crumb must not be rewritten.
        auto found = manager->getPartWithName(crumb->title(), nullptr);
        auto v = parentPartOf(found);
        bool match = v && (parentHeader == headerOf(v) || (Store::isLayer(part) && parentPartOf(realPart(part)) == parentPartOf(realPart(v))));
        if (!match)
            continue;
        if (crumb->isFirst())
            break;
        crumb->setObject(part);
        crumb->setSubtitle(getTitleByPart(part));
        crumb->setTitle(header);
        trim(crumb);
        return;
    }
    insertItemWithName(part);
}

void MainViewController_Pad::removeIOMapFromTitleOfNavigetionItem()
{
    auto last = m_cNavigationBar ? m_cNavigationBar->lastItem() : nullptr;
    if (!last)
        return;
    auto title = last->title();
    if (!Store::isColored(title))
        return;
    auto colour = Store::getColoredNameFrom(title);
    // Cuts as many characters from the end as the colour's name has: a title of 12 with a colour
    // of 4 keeps 8. The minimum stops the unsigned subtraction from wrapping when the name is
    // longer than the title. A first layer then loses 5 more.
    title.erase(title.size() - std::min(title.size(), colour.size()));
    if (Store::isLayer(title) && layerNumberOfHeader(title) == 1)
        title.erase(title.size() - std::min<size_t>(title.size(), 5));
    last->setTitle(title);
}

void MainViewController_Pad::changeTitle()
{
    auto manager = MainManager::center();
    changeTitleWithNode(m_mainView && m_mainView->isColored() ? manager->coloredPart() : manager->currentPart());
}

void MainViewController_Pad::changeTitleWithNode(const std::shared_ptr<XMLNode>& part)
{
    auto bar = m_cNavigationBar;
    // While the bar is busy the crumb keeps its texts, since a resize would disturb the running
    // layout. The home crumb is never renamed here. The scan check and the hints below run in
    // either case.
    if (bar && !bar->isBusy() && noNeed()) {
        auto last = bar->lastItem();
        if (last && bar->items().size() >= 2 && !last->isFirst()) {
            last->setSubtitle(getTitleByPart(part));
            if (part && part->header())
                last->setTitle(*part->header());
        }
    }
    checkForScans();
    if (m_hintView && m_hintView->alpha() == 1) {
        m_mainView->bringSubviewToFront(m_hintView.get());
        m_hintView->updateView();
    }
}

// Turns a tapped crumb into navigation, then trims the row behind it. A tap is dropped when the
// screen is occupied, and postponed when a spin or the scan pictures have to finish first; a
// postponed tap passes through all the checks again.
void MainViewController_Pad::selectItem(const std::shared_ptr<CNItem>& item)
{
    if (!item || m_mainView->busy() || !noNeed() || selectedPin() || m_directionAnimation)
        return;
    if (m_play) {
        stopSpinningOrgan();
        performSelector(&MainViewController_Pad::selectItem, item, 0.2);
        return;
    }
    auto bar = m_cNavigationBar;
    // stopPlayMovie is an action as well as a test: it is reached only when busy() is false, and a
    // true result uses up the tap. The last crumb is ignored because its part is already shown.
    if (busy() || stopPlayMovie() || m_stopingPlayMovie || m_animation || m_clickOnScalpel || m_needShowAnimationPopUpID || item == bar->lastItem()
        || (loaderIndicatiorVisible() && !Logic::center()->isMajor()))
        return;
    if (auto hold = holdForScanPictures(); hold != ScanHold::Proceed) {
        performSelector(&MainViewController_Pad::selectItem, item, hold == ScanHold::RetryNow ? 0.0 : 0.1);
        return;
    }
    if (m_animaitonPopUp)
        m_animaitonPopUp->closeViewWithAnimation(false);
    if (auto index = indexView())
        index->hideKeyboard();
    cancelScalpe();
    if (item->isFirst()) {
        backToStart();
        bar->removeFromItem(item);
        return;
    }
    auto current = MainManager::center()->currentPart();
    // From a layer, a tap on the crumb of its part's parent goes back one step instead of looking
    // the part up by title. The comparison is by header.
    if (Store::isLayer(current) && headerOf(parentPartOf(realPart(current))) == headerOf(realPart(item->object()))) {
        m_mainView->setClickOnNavItem(true);
        m_mainView->backToPreviousPart();
        bar->removeFromItem(item);
        return;
    }
    // The flag is raised before the navigation starts and lowered in didRemoveItemByTitle, when
    // the bar has finished removing crumbs.
    m_mainView->setClickOnNavItem(true);
    m_mainView->goToPart(item->title(), isInverse());
    item->setSubtitle(getTitleByPart(item->object()));
    bar->performSelector(&CNNavigationBar::removeFromItem, item, kTrimDelay);
}

// Returns to the first part of the last system. If the scan pictures hold it up, the whole method
// runs again later, so hideAll has to bear repeated calls.
void MainViewController_Pad::backToStart()
{
    hideAll();
    if (auto hold = holdForScanPictures(); hold != ScanHold::Proceed) {
        performSelector(&MainViewController_Pad::backToStart, hold == ScanHold::RetryNow ? 0.0 : 0.1);
        return;
    }
    m_scrollViewForMain->setZoomScale(1, true);
    auto center = TransitionCenter::instance();
    center->hideDragButtons();
    center->cleanNeighboringParts();
    auto& systems = MainManager::center()->systems();
    if (systems.empty())
        return;
    // The target is two levels below the root, the first child of its first child; if a level is
    // missing, no navigation takes place.
    auto document = systems.back()->rootNode();
    auto first = document ? document->firstChild() : nullptr;
    auto target = first ? first->firstChild() : nullptr;
    if (!target)
        return;
    // While this flag is up, selectItem drops taps on crumbs.
    if (MainManager::center()->hasArea())
        m_clickOnScalpel = true;
    m_mainView->goToPart(headerOf(target), m_inInverse);
}

// Called by the bar after its removing state has ended, so the waiting insertion is accepted. The
// exchange empties m_pendingCrumbInsertion first: the part is inserted once, and
// insertItemWithName is free to store a new one.
void MainViewController_Pad::didRemoveItemByTitle(const std::string&)
{
    m_mainView->setClickOnNavItem(false);
    if (auto part = std::exchange(m_pendingCrumbInsertion, nullptr))
        insertItemWithName(part);
}
