// The tool menu's side of the main controller: when each item is enabled,
// which items are toggles, the dispatch of a tap by the item's title, the
// popovers and alerts told apart by their tags, and the small operations with
// which other parts close, hide or refresh the menu.

#include "app/MainViewController_Pad.h"

#include "app/LoadingProcess.h"
#include "app/UIRollMenu.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/PartViews.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "engine/MainTransitionView.h"
#include "kit/popover/CNPopoverView.h"
#include "kit/toolbar/VTBarItem.h"
#include "panels/CNLayersView.h"
#include "pins/CustomPinView.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSString.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"
#include "quiz/MultichoiseQuizView.h"
#include "quiz/QuizView.h"

namespace {

// Compared as it stands, without NSLocalizedString, so the menu item and the tile must carry
// exactly this text in each language.
constexpr const char* kIOMapTitle = "I/O Map";

// Items are known by their translated text alone. If two keys had the same translation, the branch
// tested first would take both, so the order of the tests would then matter.
bool isTitle(const std::string& title, const char* key)
{
    return title == NSLocalizedString(key);
}

// The pins of the view shown: the "point" children of its "points" element.
size_t pinsOfShownView()
{
    auto manager = MainManager::center();
    auto main = MainViewController_Pad::fromStore();
    // While the main view is coloured, the pins are counted on the coloured part, not on the
    // current one. A part without the exact view shown, or a view without "points", counts as zero
    // pins.
    auto part = (main && main->mainViewIsColored()) ? manager->coloredPart() : manager->currentPart();
    auto view = viewOfPart(part, Logic::center()->currentExactView());
    auto points = view ? view->findChild("points") : nullptr;
    if (!points)
        return 0;
    size_t count = 0;
    for (auto& child : points->children())
        count += child->key() == "point";
    return count;
}

// A child of the part offers a deeper layer on the view shown: a plain layer,
// or the first plain part at the bottom of a coloured layer's last children.
bool hasDeeperLayer(const std::shared_ptr<XMLNode>& part)
{
    // Looks at the direct children, but a coloured child stands for what lies under it. One layer
    // marked "on" is enough, and a null part or one without "parts" gives false.
    auto parts = part ? part->findChild("parts") : nullptr;
    if (!parts)
        return false;
    const auto& exactView = Logic::center()->currentExactView();
    for (auto c : parts->children()) {
        bool colored = c->isColored();
        if (!((Store::isLayer(c) && !colored) || (colored && c->findChild("parts"))))
            continue;
        // Follows the last child down through coloured parts. With a coloured A whose last child
        // is a coloured B whose last child is a plain C, the view of C is tested. If a coloured
        // part has nothing below it, the walk stops there and that part's own view is tested. The
        // loop variable is a copy, so the tree is not changed.
        while (c->isColored()) {
            auto below = c->findChild("parts");
            if (!below || below->children().empty())
                break;
            c = below->lastChild();
        }
        auto view = viewOfPart(c, exactView);
        auto on = view ? view->stringForKey("on") : std::nullopt;
        if (on && intValue(*on) == 1)
            return true;
    }
    return false;
}

}

// Decides from the controller's present state whether an item may be used. Both the menu and the
// tiles of selectVTBarItem rely on it. Two branches also write to the menu: "Pins" sets the item's
// selection and the I/O map sets its object. An unknown title gives false.
bool MainViewController_Pad::rollMenuShouldEnableItemWithTitle(UIRollMenu* menu, const std::string& title)
{
    // The open pen sheet blocks most tools, and so does a playing movie until it has begun to
    // stop.
    bool blocked = m_penView || (m_playMovie && !m_stopingPlayMovie);
    auto current = MainManager::center()->currentPart();
    if (isTitle(title, "Add Layer"))
        return !blocked && Store::isLayer(current);
    if (isTitle(title, "Remove Layer"))
        return !blocked && hasDeeperLayer(current);
    if (isTitle(title, "Mix Layers")) {
        if (blocked || !menu || m_mainView->isColored())
            return false;
        // The answer is taken from the menu's own list of enabled items, so it follows what the
        // menu holds for the two layer steps at the time of the call. Without a menu there is
        // nothing to ask and mixing is refused.
        auto enabled = menu->itemsEnabled();
        auto has = [&](const char* key) { return std::find(enabled.begin(), enabled.end(), NSLocalizedString(key)) != enabled.end(); };
        return has("Add Layer") || has("Remove Layer");
    }
    if (isTitle(title, "Pins")) {
        // The selection is brought in line with m_isDisplayPins even when the answer is false.
        if (menu)
            menu->setItemNamed(title, m_isDisplayPins);
        return !blocked && pinsOfShownView() > 0;
    }
    if (isTitle(title, "Quiz") || isTitle(title, "More") || isTitle(title, "Navigation") || isTitle(title, "Index"))
        return !blocked;
    // A playing movie does not disable this item, because a tap on it is also what stops the
    // movie.
    if (isTitle(title, "Video"))
        return !m_penView && !Store::instance()->moviesArray().empty();
    // "Pen" must stay enabled while the sheet is open, since the same item closes it.
    if (isTitle(title, "Pen") || isTitle(title, "Share"))
        return true;
    if (title == kIOMapTitle) {
        if (blocked || !current)
            return false;
        auto item = menu ? menu->itemNamed(title) : nullptr;
        // A coloured child is preferred to the part itself, and the first one found wins. The part
        // chosen is left in the item's object. Without a menu the same answer is given and nothing
        // is stored.
        if (auto parts = current->findChild("parts")) {
            for (auto& child : parts->children()) {
                if (child->isColored()) {
                    if (item)
                        item->setObject(child);
                    return true;
                }
            }
        }
        if (Store::hasIOMap(current)) {
            if (item)
                item->setObject(current);
            return true;
        }
        return false;
    }
    return false;
}

bool MainViewController_Pad::roolMenuItemShouldIgnoreUnselect(UIRollMenuItem* item)
{
    if (!item)
        return false;
    auto title = item->title();
    return isTitle(title, "Pins") || isTitle(title, "Video") || isTitle(title, "Share") || isTitle(title, "Mix Layers") || title == kIOMapTitle
        || isTitle(title, "Pen");
}

void MainViewController_Pad::rollMenuDidSelectItem(UIRollMenu* menu, UIRollMenuItem* item)
{
    // A tap is dropped while an animation popup is awaited, during a zoom change, or when the item
    // itself takes no touches. The commands below do not repeat these tests.
    if (!menu || !item || m_needShowAnimationPopUpID || Logic::center()->changeZoom() || !item->isUserInteractionEnabled())
        return;
    auto title = item->title();
    if (isTitle(title, "Add Layer"))
        addLayerCommand(*menu);
    else if (isTitle(title, "Remove Layer"))
        removeLayerCommand(*menu);
    else if (isTitle(title, "Pins"))
        pinsCommand(*item);
    else if (title == kIOMapTitle) {
        // hideMenu merely schedules the closing, so the next call runs while the menu is still
        // open.
        hideMenu();
        pressColoredOnVTBar();
    } else if (isTitle(title, "Pen"))
        penCommand(*menu, *item);
    else if (isTitle(title, "Share"))
        shareCommand(*item);
    else if (isTitle(title, "Mix Layers"))
        mixLayersCommand(*item);
    else if (isTitle(title, "Index"))
        indexCommand(*item);
    else if (isTitle(title, "Video"))
        videoCommand(*item);
    else if (isTitle(title, "More"))
        moreCommand(*item);
    else if (isTitle(title, "Quiz")) {
        releasePopover();
        hideMenu();
        displayQuiz();
    } else if (isTitle(title, "Navigation"))
        navigationCommand(*item);
    else {
        // Reached when the menu holds an item whose title matches none of the branches above.
        auto alert = alloc_init<UIAlertView>(&UIAlertView::initWithTitle, std::string("Error"),
            stringWithFormat("Handler for %@ isn't exist!", title), nullptr, std::string("Ok"), std::vector<std::string> {});
        alert->show();
    }
}

// Turns a tile's type into a menu title, so that a tile and a menu item run the same command under
// the same rules. Tile types outside the list do nothing.
void MainViewController_Pad::selectVTBarItem(VTBarItem* tile)
{
    if (!tile || !m_menu)
        return;
    std::string title;
    switch (tile->type()) {
    case kVTBarItemScalpel:
        title = NSLocalizedString("Remove Layer");
        break;
    case kVTBarItemRestoreLayer:
        title = NSLocalizedString("Add Layer");
        break;
    case kVTBarItemMixLayers:
        title = NSLocalizedString("Mix Layers");
        break;
    case kVTBarItemPins:
        title = NSLocalizedString("Pins");
        break;
    case kVTBarItemAnimations:
        title = NSLocalizedString("Video");
        break;
    case kVTBarItemPen:
        // The pen command turns the pen over: only when it is not already
        // in the state the tile asks for.
        if (tile->ignoreUnselect() == (m_penView != nullptr))
            return;
        title = NSLocalizedString("Pen");
        break;
    case kVTBarItemIOMap:
        title = kIOMapTitle;
        break;
    default:
        return;
    }
    // A tool the menu would offer greyed out does nothing from a tile either:
    // the commands count on the menu's rules having let them through.
    auto item = m_menu->itemNamed(title);
    if (item && rollMenuShouldEnableItemWithTitle(m_menu.get(), title))
        rollMenuDidSelectItem(m_menu.get(), item.get());
}

void MainViewController_Pad::rollMenuWillShow(UIRollMenu*)
{
    customPinPopoverFollowsMenu(true);
}

void MainViewController_Pad::rollMenuWillHide(UIRollMenu*)
{
    customPinPopoverFollowsMenu(false);
}

// Drops the controller's reference and nothing more: dismissAnimated is not called here.
void MainViewController_Pad::releasePopover()
{
    m_popoverView.reset();
}

void MainViewController_Pad::presentPopover(const std::shared_ptr<CNPopoverView>& popover, const std::shared_ptr<UIView>& target)
{
    // Kept before it is presented, because didDismissPopoverView later reads the tag from this
    // member. The popover must not be null and needs its tag by the time it closes.
    m_popoverView = popover;
    popover->setDelegate(self<MainViewController_Pad>());
    popover->presentPointingAtView(target, view(), true);
}

void MainViewController_Pad::willDismissPopoverView(CNPopoverView* popover)
{
    if (!popover || !m_menu)
        return;
    switch (popover->tag()) {
    case 1: {
        // The panel is still held at this point; m_layerView is dropped later, in
        // didDismissPopoverView. A selected apply button means the mix was accepted, so "Mix
        // Layers" stays lit. Otherwise the item goes out and, on the master layer, the
        // transparency is undone.
        auto panel = layerView();
        auto apply = panel ? panel->applyButton() : nullptr;
        if (apply && apply->isSelected())
            break;
        m_menu->setItemNamed(NSLocalizedString("Mix Layers"), false);
        if (isMasterLayer())
            cancelAlphaLayerTransparency();
        break;
    }
    case 21:
        m_menu->setItemNamed(NSLocalizedString("More"), false);
        break;
    default:
        break;
    }
}

void MainViewController_Pad::didDismissPopoverView(CNPopoverView*)
{
    // Read from the member before it is reset, not from the argument. With no popover held the tag
    // is -1, which matches no case. The references go before the switch, so a case may present a
    // new popover.
    long tag = m_popoverView ? m_popoverView->tag() : -1;
    m_popoverView.reset();
    m_layerView.reset();
    if (m_menu && m_menu->isOpen())
        m_menu->moveAnimated();
    switch (tag) {
    case 4:
        hideMenu();
        // "Video" stays selected if closing the list was followed by a movie that is playing,
        // being prepared or already has its player.
        if (!m_playMovie && !m_prePlayMovie && !m_moviePlayer && m_menu)
            m_menu->setItemNamed(NSLocalizedString("Video"), false);
        break;
    case 12:
        presentPinSettings();
        break;
    case 13:
        presentGeneralInfo();
        break;
    case 14:
        m_indexView.reset();
        break;
    case 122:
        Store::instance()->saveSettingsFlags();
        Store::instance()->saveCustomPinsToFile();
        break;
    case 123:
        m_masterLeftSide.reset();
        m_masterLeftController.reset();
        break;
    default:
        break;
    }
}

void MainViewController_Pad::displaySettings()
{
    // The settings open once the "More" popover has gone, from its closing.
    if (m_popoverView)
        m_popoverView->setTag(12);
    // This starts the dismissal, so the new tag has to be in place before it.
    indexSelectedItem();
    if (m_menu)
        m_menu->setItemNamed(NSLocalizedString("More"), false);
}

void MainViewController_Pad::displayGeneralInfo()
{
    // Tag 13 makes didDismissPopoverView open the general information. It also replaces 21, so
    // willDismissPopoverView no longer puts "More" out and that is done below.
    if (m_popoverView)
        m_popoverView->setTag(13);
    indexSelectedItem();
    if (m_menu)
        m_menu->setItemNamed(NSLocalizedString("More"), false);
}

void MainViewController_Pad::alertViewDidDismissWithButtonIndex(NSObject* alert, int64_t buttonIndex)
{
    // The alert arrives as a plain NSObject. Anything that is not a view has no tag to tell it by
    // and is ignored.
    auto* view = dynamic_cast<UIView*>(alert);
    if (!view)
        return;
    if (view->tag() == kMergeChoiceAlertTag) {
        if (buttonIndex == 1) {
            applyCustomMerge(view);
            if (m_menu)
                m_menu->setItemNamed(NSLocalizedString("Mix Layers"), true);
        } else {
            // An index other than 1 refuses the merge: the master is shown again, mixing is
            // switched off, the loading display ends and the transparency is cleared.
            setDisplayMaster(true);
            disableLayerMixing();
            finishLoadingDisplay();
            cancelAlphaLayerTransparency();
        }
        m_lastAlertView.reset();
    } else if (view->tag() == kQuitQuizAlertTag) {
        m_quitQuizAlert.reset();
        if (!m_quizView)
            return;
        if (buttonIndex == 1) {
            endQuizMode();
        } else {
            // The user stays in the quiz, so it gets its timer and its touches back.
            m_quizView->startTimerWhenQuit();
            m_quizView->setUserInteractionEnabled(true);
        }
    }
}

void MainViewController_Pad::hideMenu()
{
    // isOpen is tested now, but the move runs 0.1 seconds later. Callers must not expect the menu
    // to be closed when this returns.
    if (m_menu && m_menu->isOpen())
        m_menu->performSelector(&UIRollMenu::moveAnimated, 0.1);
}

void MainViewController_Pad::setMenuHidden(bool hidden)
{
    if (!m_menu)
        return;
    // The blocks hold their own reference, which keeps the menu alive until the fade is over, even
    // if the controller lets go of it.
    auto menu = m_menu;
    if (hidden) {
        // A show within the fade (a one-step turn ends sooner) interrupts
        // it, or raises the alpha of a menu that was already clear: only a
        // fade that ran out with nothing shown since hides the menu.
        UIView::animateWithDuration(0.15, 0, UIViewAnimationOptionCurveLinear, [menu] { menu->setAlpha(0); }, [menu](bool finished) {
            if (finished && menu->alpha() == 0)
                menu->setHidden(true);
        });
        return;
    }
    // Must come before the fade, since a hidden view would not show its alpha rising.
    menu->setHidden(false);
    UIView::animateWithDuration(0.15, 0, UIViewAnimationOptionCurveLinear, [menu] { menu->setAlpha(1); }, nullptr);
}

void MainViewController_Pad::updateMenu()
{
    if (m_menu)
        m_menu->update();
}

void MainViewController_Pad::bringMenuToFront()
{
    raiseToolMenu();
    bringCustomPinPopoverToFront();
}

void MainViewController_Pad::indexSelectedItem()
{
    dismissPopoverAnimated(true);
    hideMenu();
}

void MainViewController_Pad::dismissPopoverAnimated(bool animated)
{
    if (m_popoverView)
        m_popoverView->dismissAnimated(animated);
}

bool MainViewController_Pad::dragButtonCanReact(const UIView& view) const
{
    if (!m_menu)
        return true;
    // A button is refused when its whole frame lies within the menu's. With a menu at 0, 0 of 100
    // by 300, a 40 by 40 button at 10, 10 is refused, while one at 80, 10 reaches x = 120 and
    // still reacts. The frames are compared without conversion, so both must use the same
    // coordinates.
    return !CGRectContainsRect(m_menu->frame(), view.frame());
}
