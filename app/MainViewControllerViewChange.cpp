// Starting a view change from the quick-navigation panel, the gesture-hints
// overlay behind the hints switch, and telling the navigation panel that the
// organ spins freely.

#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "content/Store.h"
#include "engine/MainTransitionView.h"
#include "engine/SystemAreaLoader.h"
#include "kit/controls/UICustomSwitch.h"
#include "panels/CNHintsView.h"
#include "panels/CNQuickNavigation.h"
#include "panels/CNViewButton.h"
#include "panels/MasterLeftView.h"

namespace {

constexpr double kHintsFade = 0.2;

}

void MainViewController_Pad::changeView(const CNViewButton& button)
{
    // The derived views' frames may still be rendering: only the main views
    // can be turned to meanwhile.
    if (SystemAreaLoader::center()->launched() && button.tag() >= 4)
        return;
    auto logic = Logic::center();
    int index = logic->indexOfView(button.viewHeader());
    if (index == -1)
        logic->goToViewByName(button.viewHeader());
    else
        logic->goToView(index);
}

void MainViewController_Pad::showHintView(UICustomSwitch* switcher)
{
    if (!switcher)
        return;
    if (switcher->isOn()) {
        if (!m_hintView)
            m_hintView = CNHintsView::hintsView();
        m_hintView->updateView();
        m_mainView->addSubview(m_hintView);
        auto bounds = m_mainView->bounds();
        m_hintView->setCenter({ CGRectGetMidX(bounds), CGRectGetMidY(bounds) });
        auto hints = m_hintView;
        UIView::animateWithDuration(kHintsFade, [hints] { hints->setAlpha(1); });
        return;
    }
    if (!m_hintView)
        return;
    auto hints = m_hintView;
    auto weak = weakSelf<MainViewController_Pad>();
    UIView::animateWithDuration(kHintsFade, [hints] { hints->setAlpha(0); }, [hints, weak](bool finished) {
        // Switched on again during the fade: the overlay stays.
        if (!finished)
            return;
        hints->removeFromSuperview();
        if (auto self = weak.lock(); self && self->m_hintView == hints)
            self->m_hintView.reset();
    });
}

void MainViewController_Pad::startSpiningInLeftSide()
{
    if (!m_play)
        return;
    if (auto quick = quickNavigation())
        quick->spinStart();
}

std::shared_ptr<CNQuickNavigation> MainViewController_Pad::quickNavigation() const
{
    auto side = masterLeftSide();
    return side ? std::dynamic_pointer_cast<CNQuickNavigation>(side->quickNavigationView()) : nullptr;
}
