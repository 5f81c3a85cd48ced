// What the view engine asks of the main screen beyond its accessors: the
// mixed-in layer's view, the neighbour move that waits for a part change,
// the moves resumed at a main view, the breadcrumb bar, the loading display,
// the tool menu and the pop-ups a neighbour move closes.

#include "app/MainViewController_Pad.h"

#include "app/CNNavigationBar.h"
#include "app/LoadingProcess.h"
#include "app/UIRollMenu.h"
#include "engine/CUIImageView.h"
#include "panels/CNIndex.h"
#include "pins/AnimationPopUp.h"
#include "platform/foundation/NSBundle.h"

#include <algorithm>

void MainViewController_Pad::removeAdditionalLayerView()
{
    auto extra = additionalLayer();
    if (!extra)
        return;
    std::erase(*m_layers, extra);
    extra->removeFromSuperview();
}

// The root view's tag names the edge button whose move follows the part
// change under way (0: none).
bool MainViewController_Pad::neighbourMoveFollows()
{
    return view()->tag() != 0;
}

void MainViewController_Pad::neighbourMoveStarts()
{
    view()->setTag(0);
}

void MainViewController_Pad::resumeAfterTurn(MoveAfterTurn move)
{
    switch (move) {
    case MoveAfterTurn::BackToPreviousPart:
        m_continueBack = true;
        break;
    case MoveAfterTurn::GoToPart:
        m_continueGoToPartBool = true;
        break;
    case MoveAfterTurn::AddLayer:
        m_continueScalpelPlus = true;
        break;
    }
}

void MainViewController_Pad::trimBreadcrumbToHome()
{
    m_cNavigationBar->removeItemsToFirst();
}

bool MainViewController_Pad::isLoadingDisplayShown() const
{
    return m_loadingProcess && !m_loadingProcess->hidden();
}

void MainViewController_Pad::advanceLoadingDisplayByTurn()
{
    if (m_loadingProcess)
        m_loadingProcess->loadedProgressBar();
}

void MainViewController_Pad::fillLoadingDisplay()
{
    if (m_loadingProcess)
        m_loadingProcess->setAllLoaded();
}

void MainViewController_Pad::finishLoadingDisplay()
{
    if (!m_loadingProcess)
        return;
    m_loadingProcess->setAllLoaded();
    m_loadingProcess->hideLoadingProcess();
}

void MainViewController_Pad::raiseToolMenu()
{
    if (m_menu && m_menu->superview())
        m_menu->superview()->bringSubviewToFront(m_menu.get());
}

void MainViewController_Pad::disableLayerMixing()
{
    if (m_menu)
        m_menu->setItemNamed(NSLocalizedString("Mix Layers"), false);
}

void MainViewController_Pad::closeMediaPopUpAndKeyboard()
{
    if (m_animaitonPopUp)
        m_animaitonPopUp->closeViewWithAnimation(false);
    if (auto index = indexView())
        index->hideKeyboard();
}
