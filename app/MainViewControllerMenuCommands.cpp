// The tool menu's commands: the scalpel steps, pins, pen, share, layer
// mixing, movies and the "More" panel.

#include "app/MainViewController_Pad.h"

#include "app/LoadingProcess.h"
#include "app/MoreView.h"
#include "app/ShareController.h"
#include "app/UIRollMenu.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/PartViews.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "engine/CUIImageView.h"
#include "engine/MainTransitionView.h"
#include "engine/TransitionCenter.h"
#include "kit/controls/UICustomSwitch.h"
#include "kit/popover/CNPopoverView.h"
#include "panels/CNPenView.h"
#include "panels/MasterLeftView.h"
#include "pins/CNAnimationsView.h"
#include "pins/Pins.h"
#include "pins/PinsViewTags.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSString.h"
#include "platform/services/UIActivityViewController.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"

namespace {

// Parts hang under a "parts" element, so the part around a given one is two steps up. Null is
// returned when either step is missing.
std::shared_ptr<XMLNode> grandparentOf(const std::shared_ptr<XMLNode>& node)
{
    auto parent = node ? node->parent() : nullptr;
    return parent ? parent->parent() : nullptr;
}

}

void MainViewController_Pad::stopNavigationPanelTouches()
{
    // The scalpel's step gives them back when it runs.
    if (auto side = masterLeftSide())
        side->setUserInteractionEnabled(false);
}

void MainViewController_Pad::addLayerCommand(UIRollMenu& menu)
{
    if (m_needPart || selectedPin())
        return;
    auto current = MainManager::center()->currentPart();
    auto g = grandparentOf(current);
    // Every refusal is decided before anything changes, so that a refused
    // step leaves the screen, the menu and the pending step as they were.
    if (!g || !g->isPart())
        return;
    auto target = g;
    // A step still pending is the starting point for the next one. If C lies in B and B in A, the
    // first call from C aims at B, and a call while B is pending aims at A.
    bool pending = m_scalpelPart != nullptr;
    if (pending) {
        target = grandparentOf(m_scalpelPart);
        // The climb must stay under the same non-layer part; a target belonging to another one is
        // refused.
        if (!target || Store::getPartNotLayer(target) != Store::getPartNotLayer(m_scalpelPart))
            return;
    }

    // Putting a layer back ends any mixing: the item goes out, the master is shown, the main view
    // is no longer coloured and the additional layer leaves the list.
    menu.setItemNamed(NSLocalizedString("Mix Layers"), false);
    menu.setUserInteractionEnabled(false);
    setDisplayMaster(true);
    m_mainView->setColored(false);
    m_clickOnScalpel = true;
    if (auto extra = additionalLayer())
        std::erase(*m_layers, extra);
    // When a step is pending, the touches were already stopped by the call that began it.
    if (!pending)
        stopNavigationPanelTouches();
    m_scalpelPart = target;
    // A coloured part is not a stop of its own, so the step goes on to the part around it.
    if (m_scalpelPart->isColored())
        m_scalpelPart = grandparentOf(m_scalpelPart);

    auto manager = MainManager::center();
    // Normally the last crumb is renamed to the new part. With an area and a target at level 0,
    // the bar goes back to its first item instead.
    if (!manager->hasArea() || Store::getLevelOfPart(m_scalpelPart) != 0) {
        if (auto last = m_cNavigationBar->lastItem()) {
            last->setTitle(m_scalpelPart->header().value_or(""));
            last->setObject(m_scalpelPart);
        }
    } else {
        m_cNavigationBar->removeItemsToFirst();
    }
    // Called last, when m_scalpelPart and the navigation bar already hold the target.
    enterToPartByScalpel();
}

void MainViewController_Pad::removeLayerCommand(UIRollMenu& menu)
{
    if (m_needPart || selectedPin())
        return;
    bool pending = m_scalpelPart != nullptr;
    // Continues from the pending part if there is one, so repeated steps go deeper from there and
    // not from the part still current.
    auto g = m_scalpelPart ? m_scalpelPart : MainManager::center()->currentPart();
    auto h = g ? g->findChild("parts") : nullptr;
    if (!h || h->children().empty() || !Store::layerPartOrColoredPartForParts(h))
        return;
    // The candidate below may be a coloured part, which is a container: it needs children of its
    // own, or there is nothing to step to.
    auto i = Store::layerPartOrColoredPartForPart(g);
    auto j = i ? i->findChild("parts") : nullptr;
    bool iColored = i && i->isColored();
    if ((!j || j->children().empty()) && iColored)
        return;
    // A plain start moves on to a child: from the coloured candidate's children if there is one,
    // otherwise from its own. A coloured start is kept as the target itself.
    if (!g->isColored())
        g = Store::layerPartOrColoredPartForParts(iColored ? j : h);
    auto logic = Logic::center();
    // The target must have the exact view now shown, or the step would have no picture to go to.
    if (!g || !viewOfPart(g, logic->currentExactView()))
        return;

    // As with Add Layer, every refusal comes before anything changes.
    if (!pending)
        stopNavigationPanelTouches();
    menu.setUserInteractionEnabled(false);
    m_clickOnScalpel = true;
    m_scalpelPart = g;
    auto v = viewOfPart(g, logic->selectedView());
    auto header = g->header().value_or("");
    auto last = m_cNavigationBar->lastItem();
    // The first crumb is never renamed. A new one is added after it, or, with an area, the bar is
    // left as it is. A later crumb is simply renamed to the new layer.
    if (last && last->isFirst()) {
        if (!MainManager::center()->hasArea()) {
            auto crumb = alloc_init<CNItem>(&CNItem::initWithTitle, header, v ? v->title().value_or("") : std::string());
            crumb->setObject(g);
            m_cNavigationBar->addItem(crumb);
        }
    } else if (last) {
        last->setTitle(header);
        last->setObject(g);
    }
    enterToPartByScalpel();
}

void MainViewController_Pad::pinsCommand(UIRollMenuItem& item)
{
    if (m_mainView->inAnimations() || loaderIndicatiorVisible()) {
        // The tap may already have lit the item; as no pins will be shown, it is put out again.
        item.setSelected(false);
        return;
    }
    if (m_isDisplayPins) {
        hidePins();
        return;
    }
    // Set before either route, so it holds whether the pins are shown at once or after the turn.
    m_displayPinsAfterRotate = true;
    if (Logic::center()->getIndex() > 3 || inMainView()) {
        displayPins();
        return;
    }
    // The pins appear when the organ has turned to the nearest main view.
    if (hasLayerViews()) {
        // The top layer is taken off the screen and its image given to m_animationView, which is
        // then put in front and made fully visible before the turn starts.
        auto top = m_layers->back();
        top->removeFromSuperview();
        m_animationView->setImage(top->image());
    }
    m_mainViewInScrollView->addSubview(m_animationView);
    m_animationView->setAlpha(1);
    m_animationView->setHidden(false);
    animationToMainViews();
}

// One command both opens and closes the sheet, depending on m_penView. The two halves mirror each
// other, so whatever the opening dims, moves or disables has to be restored in the closing.
void MainViewController_Pad::penCommand(UIRollMenu& menu, UIRollMenuItem& item)
{
    if (m_continuePlayMovieNode || m_continuePlayMovie || (m_moviePlayer && m_moviePlayer->inPrepair()) || loaderIndicatiorVisible()
        || m_mainView->busy() || selectedPin() || userPinInHand())
        return;
    // A pending scalpel step is dropped first, in both directions.
    cancelScalpe();
    auto* exitButton = m_rightDetailView ? m_rightDetailView->viewWithTag(kMovieExitButtonTag) : nullptr;
    if (!m_penView) {
        item.setSelected(true);
        m_penView = alloc_init<CNPenView>(&CNPenView::initWithFrame, view()->bounds());
        view()->addSubview(m_penView);
        // The menu and its ear lie above the sheet, so "Pen" can close it.
        view()->addSubview(m_menu);
        if (m_menu->openControll())
            view()->addSubview(m_menu->openControll());
        fadeCustomPinPopover(0);
        if (m_cNavigationBar)
            m_cNavigationBar->setAlpha(0.7);
        // During a movie that has its exit button, the button is hidden and the hint switcher is
        // left alone; otherwise the switcher is dimmed. The closing half makes the same choice.
        if (m_moviePlayer && exitButton)
            exitButton->setAlpha(0);
        else if (m_hintSwitcher)
            m_hintSwitcher->setAlpha(0.7);
        TransitionCenter::instance()->enableDragButtons(false);
        // Comes after m_penView is set, because the enabling rules read that member.
        menu.update();
        if (menu.isOpen())
            menu.moveAnimated();
        // The scalpel steps switch the menu's touches off. They must be on here, or "Pen" could
        // not be tapped to close the sheet.
        menu.setUserInteractionEnabled(true);
        return;
    }
    item.setSelected(false);
    hideMenu();
    m_penView->removeFromSuperview();
    m_penView.reset();
    // A view has one superview, so adding the menu here also takes it out of the main view, where
    // the opening had put it.
    if (m_rightDetailView)
        m_rightDetailView->addSubview(m_menu);
    if (auto side = masterLeftSide())
        side->enableButtons(true);
    if (m_cNavigationBar)
        m_cNavigationBar->setAlpha(1);
    if (m_moviePlayer && exitButton)
        exitButton->setAlpha(1);
    else if (m_hintSwitcher)
        m_hintSwitcher->setAlpha(1);
    TransitionCenter::instance()->enableDragButtons(true);
    menu.update();
}

void MainViewController_Pad::shareCommand(UIRollMenuItem& item)
{
    if (isLoadingMerdgeLayers())
        return;
    // Over the pen sheet, a tap with a popover showing merely closes that popover. Sharing takes
    // another tap.
    if (m_penView && m_popoverView) {
        m_popoverView->dismissAnimated(true);
        return;
    }
    releasePopover();
    item.setSelected(true);
    // The sheet may outlive the controller, so the handler holds it weakly and does nothing once
    // it has gone.
    auto weak = weakSelf<MainViewController_Pad>();
    presentShareSheet(item.self<UIView>(), [weak] {
        if (auto self = weak.lock(); self && self->m_menu)
            self->m_menu->setItemNamed(NSLocalizedString("Share"), false);
    });
}

void MainViewController_Pad::presentShareSheet(const std::shared_ptr<UIView>& source, std::function<void()> done)
{
    auto text = stringWithFormat(NSLocalizedString("Brintholm - image from the %@"), Store::getAppName());
    std::vector<UIActivityItem> items { text };
    // Without a picture the sheet is still shown, offering the text alone.
    if (auto picture = ShareController::imageForShare())
        items.push_back(picture);
    auto sheet = alloc_init<UIActivityViewController>(&UIActivityViewController::initWithActivityItems, items);
    sheet->setSourceView(source);
    auto weak = weakSelf<MainViewController_Pad>();
    // The sheet owns its completion handler. A strong reference to the sheet inside it would be a
    // cycle, and neither would be freed.
    std::weak_ptr<UIActivityViewController> weakSheet = sheet;
    sheet->setCompletionHandler([weak, done, weakSheet](const std::string& activityType, bool) {
        if (activityType == UIActivityTypeSaveToCameraRoll) {
            auto finished = weakSheet.lock();
            // If the sheet has already gone, a default result is reported instead.
            ShareController::showSaveResult(finished ? finished->saveResult() : UIActivitySaveResult {});
        }
        if (done)
            done();
        if (auto self = weak.lock())
            self->m_shareSheet.reset();
    });
    // Holds the sheet until its handler clears the member.
    m_shareSheet = sheet;
    presentViewController(sheet, true, nullptr);
}

void MainViewController_Pad::mixLayersCommand(UIRollMenuItem& item)
{
    // Happens before the refusals below, so even a refused tap lets go of the popover.
    releasePopover();
    bool activityShown = m_activitiView && m_activitiView->superview();
    auto titleBubble = Pins::center()->pinHint();
    // Refused while a pin is selected, its bubble is moving, the activity view is on screen, or
    // the master layer is still loading.
    if (selectedPin() || (titleBubble && titleBubble->hasRunningAnimations()) || activityShown
        || (isMasterLayer() && !m_loadingProcess->hidden()))
        return;
    hideMenu();
    cancelScalpe();
    m_animationFadeOfLayers = true;
    // Away from the master layer the layers are already merged, so the tap leaves that state and
    // opens no panel.
    if (!isMasterLayer()) {
        exitFromMergedState();
        item.setSelected(false);
        return;
    }
    // Transparency, bubble and pins are cleared first, so that the panel starts from the plain
    // master layer.
    cancelAlphaLayerTransparency();
    if (auto pins = Pins::center())
        pins->hideBubbleOfPin();
    hidePins();
    presentLayersPanel(item);
}

void MainViewController_Pad::videoCommand(UIRollMenuItem& item)
{
    releasePopover();
    if (loaderIndicatiorVisible()) {
        item.setSelected(false);
        return;
    }
    if (m_playMovie) {
        // The item stops the movie that plays.
        item.setSelected(false);
        stopPlayMovie(nullptr);
        // hideMenu adds its own 0.1 seconds, so the menu starts to move about 0.25 seconds from
        // now. The update at 0.45 follows that.
        performSelector(&MainViewController_Pad::hideMenu, 0.15);
        performSelector(&MainViewController_Pad::updateMenu, 0.45);
        return;
    }
    auto list = alloc<CNAnimationsView>();
    list->initWithFrame(CGRectMake(0, 0, 160, 30), 300);
    list->setIndicatorStyle(UIScrollViewIndicatorStyleWhite);
    auto popover = alloc_init<CNPopoverView>(&CNPopoverView::initWithContentView, std::static_pointer_cast<UIView>(list));
    // Tag 4 leads didDismissPopoverView to hide the menu and, if no movie has started, to put
    // "Video" out.
    popover->setTag(4);
    // The size is read back from the list after its initialisation, not taken from the 160 by 30
    // given to it.
    popover->setContentSize(list->frame().size);
    popover->setPointDirection(2);
    popover->setPointerOffsetY(15);
    popover->setBubbleOffsetY(-18);
    presentPopover(popover, item.self<UIView>());
    // The list may scroll: show so once it is in place.
    list->performSelector(&UIScrollView::flashScrollIndicators, 0.3);
}

void MainViewController_Pad::moreCommand(UIRollMenuItem& item)
{
    releasePopover();
    item.setSelected(true);
    auto more = alloc_init<MoreView>();
    auto panel = more->view();
    auto self = this->self<MainViewController_Pad>();
    // The panel's buttons are found by tag among its direct subviews. Other views and unknown tags
    // are passed over, and a button nested deeper would get no action.
    for (auto& subview : panel->subviews()) {
        auto button = std::dynamic_pointer_cast<UIButton>(subview);
        if (!button)
            continue;
        switch (button->tag()) {
        case MoreView::kSettingsTag:
            button->addTarget(self, &MainViewController_Pad::displaySettings, UIControlEventTouchUpInside);
            break;
        case MoreView::kInfoTag:
            button->addTarget(self, &MainViewController_Pad::displayGeneralInfo, UIControlEventTouchUpInside);
            break;
        case MoreView::kHelpTag:
            button->addTarget(self, &MainViewController_Pad::displayHelpPanel, UIControlEventTouchUpInside);
            break;
        default:
            break;
        }
    }
    auto popover = alloc_init<CNPopoverView>(&CNPopoverView::initWithContentViewController, std::static_pointer_cast<UIViewController>(more));
    // With tag 21, closing the popover puts "More" out. displaySettings and displayGeneralInfo
    // replace the tag to have their own panel opened afterwards.
    popover->setTag(21);
    popover->setPointDirection(2);
    popover->setBubbleOffsetX(10);
    auto size = panel->frame().size;
    // The content is 10 points smaller than the panel each way: a panel of 320 by 200 gives 310 by
    // 190.
    popover->setContentSize({ size.width - 10, size.height - 10 });
    popover->setPointerOffsetY(12);
    popover->setBubbleOffsetY(-16);
    presentPopover(popover, item.self<UIView>());
}
