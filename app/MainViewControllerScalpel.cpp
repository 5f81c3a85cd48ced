// The scalpel (a layer deeper or shallower), the I/O map toggle, the tool
// menu shown again after a move, and the answers to the transition view.

#include "app/MainViewController_Pad.h"

#include "app/LoadingProcess.h"
#include "app/UIRollMenu.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/PartViews.h"
#include "content/ScreenGeometry.h"
#include "content/Store.h"
#include "content/XMLNode.h"
#include "engine/CUIButton.h"
#include "engine/MainTransitionView.h"
#include "kit/categories/UIImageAdditional.h"
#include "panels/CNHintsView.h"
#include "panels/MasterLeftView.h"
#include "platform/uikit/UIImageView.h"

namespace {

constexpr const char* kIOMapTitle = "I/O Map";


}

void MainViewController_Pad::enterToPartByScalpel()
{
    if (!m_scalpelPart)
        return;
    // The step waits until the scan line is back on the cut and the scan
    // pictures are gone.
    if (auto hold = holdForScanPictures(); hold != ScanHold::Proceed) {
        performSelector(&MainViewController_Pad::enterToPartByScalpel, hold == ScanHold::RetryNow ? 0.0 : 0.1);
        return;
    }
    if (auto side = masterLeftSide())
        side->setUserInteractionEnabled(true);
    m_clickOnScalpel = true;
    m_mainView->goToPart(m_scalpelPart->header().value_or(""), m_inInverse);
    m_scalpelPart.reset();
    // The command took the menu's touches for the step; the step has run.
    if (m_menu)
        m_menu->setUserInteractionEnabled(true);
}

void MainViewController_Pad::showVerticalToolBar()
{
    if (m_helpView || m_continuePlayMovieNode || m_inQuiz == 1 || !noNeed() || m_directionAnimation || m_play)
        return;
    updateMenu();
    setMenuHidden(false);
}

void MainViewController_Pad::pressColoredOnVTBar()
{
    auto item = m_menu ? m_menu->itemNamed(kIOMapTitle) : nullptr;
    bool shown = m_mainView->isColored();
    bool go = m_mainView->needIOMap() || (m_loadingProcess->fortyLoaded() && (m_loadingProcess->hidden() || !shown));
    if (!go) {
        if (shown && item)
            item->setSelected(true);
        return;
    }
    auto current = MainManager::center()->currentPart();
    auto a = shown ? current : (item ? item->object() : nullptr);
    if (m_mainView->needIOMap() && current) {
        auto c = current->notLayer();
        if (m_needPart && Store::isIOMap(m_needPart))
            c = Store::IOMapLayerForPart(c);
        if (m_needPart && m_needPart->notLayer() == c) {
            a = current;
            if (item)
                item->setObject(Store::isIOMap(m_needPart) ? m_needPart : Store::IOMapLayerForPart(m_needPart));
            m_mainView->setNeedIOMap(false);
        }
    }
    if (m_needPart && m_needPart->isColored()) {
        auto up = m_needPart->parent() ? m_needPart->parent()->parent() : nullptr;
        while (up && up->isColored())
            up = up->parent() ? up->parent()->parent() : nullptr;
        if (up && up == current)
            a = m_needPart;
    }

    auto logic = Logic::center();
    if (!isViewOfPartOn(a, logic->currentExactView())) {
        // At a main view already there is no turn that could bring the view:
        // asking again after the turn would cycle for ever.
        if (logic->isMajor() && inMainView()) {
            if (item)
                item->setSelected(shown);
            return;
        }
        m_continuePressColored = true;
        m_mainView->backToMainView();
        return;
    }
    if (shown) {
        m_mainView->setColored(false);
        if (auto legend = m_mainView->viewWithTag(kLegendsImageTag))
            legend->removeFromSuperview();
    } else {
        m_mainView->setColoredLoaded(false);
        auto object = item ? item->object() : nullptr;
        if (object && Store::hasIOMap(object)) {
            m_mainView->setColored(true);
            auto size = m_mainView->frame().size;
            auto legend = alloc_init<UIImageView>(&UIImageView::initWithFrame,
                CGRect { { size.width - 95 + screenGeometry.legendOffsetX, size.height - 110 + screenGeometry.legendOffsetY }, { 124, 100 } });
            legend->setImage(imageFromResource("Legends.png"));
            legend->setTag(kLegendsImageTag);
            m_mainView->addSubview(legend);
        } else {
            m_mainView->setColored(true, a);
        }
    }
    if (item)
        item->setSelected(!shown);
    auto entry = CUIButton::buttonWithType<CUIButton>(UIButtonTypeCustom);
    entry->setAdditionalTag(6);
    entry->setNodeObject(current);
    m_mainView->enterToPart(std::static_pointer_cast<UIButton>(entry));
}

bool MainViewController_Pad::mainTransitionViewShouldGoToPart(MainTransitionView&, const std::string&)
{
    // A refused step is retried by the view, so the line's way back to the
    // cut holds it.
    if (m_isInScans && m_scanViewOne) {
        if (m_needRemoveScanViews)
            return false;
        return holdForScanPictures() == ScanHold::RetryNow;
    }
    disableLayerMixing();
    return true;
}

void MainViewController_Pad::mainTransitionViewWillEnterToPart(MainTransitionView&, const std::shared_ptr<XMLNode>&)
{
    if (m_hintView)
        m_hintView->updateView();
}

void MainViewController_Pad::mainTransitionViewWillBackToPart(MainTransitionView&, const std::shared_ptr<XMLNode>&)
{
    if (m_hintView)
        m_hintView->updateView();
}
