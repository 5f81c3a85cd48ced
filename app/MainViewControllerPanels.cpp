// The panels the tool menu opens in the main screen's popover (the index, the
// navigation panel, the layer-merging panel and the information panel after
// the "More" panel), and the info bar's place on the screen.

#include "app/MainViewController_Pad.h"

#include "app/CNInfoBar.h"
#include "catalogue/InfoViewController.h"
#include "content/ScreenGeometry.h"
#include "engine/MainTransitionView.h"
#include "kit/popover/CNPopoverView.h"
#include "panels/CNIndex.h"
#include "panels/CNLayersView.h"
#include "panels/MasterLeftController.h"
#include "panels/MasterLeftView.h"
#include "pins/AVPlayerPlaybackViewController.h"
#include "pins/AnimationPopUp.h"
#include "pins/SettingsViewController.h"
#include "platform/uikit/UIButton.h"

namespace {

// The popover's box adds 16 points to a content's width: 300 leaves the box
// within the 320-point screen.
constexpr CGFloat kPanelWidth = 300;
constexpr CGSize kNavigationPanelSize { kPanelWidth, 450 };
constexpr CGFloat kInfoBarSide = 23;
constexpr CGFloat kInfoBarWidth = 99 + kInfoBarSide;
// The bar keeps the hints switch's margin on the other side; it sits a small
// gap above the room the bottom neighbour button takes at the picture's foot
// (30 points and a 2-point gap) and below the left neighbour button.
constexpr CGFloat kInfoBarMargin = 5;
constexpr CGFloat kBottomNeighbourRoom = 32;
constexpr CGFloat kInfoBarGap = 4;

}

void MainViewController_Pad::indexCommand(UIRollMenuItem& item)
{
    releasePopover();
    hideMenu();
    CGFloat H = screenGeometry.viewHeight;
    auto index = alloc_init<CNIndex>(&CNIndex::initWithFrame, CGRect { { 0, 0 }, { kPanelWidth, H - 50 } });
    auto holder = alloc_init<UIViewController>();
    holder->setView(index);
    m_indexView = index;
    auto popover = alloc_init<CNPopoverView>(&CNPopoverView::initWithContentViewController, holder);
    popover->setTag(14);
    popover->setContentSize({ kPanelWidth, H - 30 });
    popover->setNoPointer(true);
    presentPopover(popover, item.self<UIView>());
}

void MainViewController_Pad::navigationCommand(UIRollMenuItem& item)
{
    hideMenu();
    releasePopover();
    auto controller = m_masterLeftController.lock();
    if (!controller || !m_masterLeftSide.lock()) {
        auto panel = alloc_init<MasterLeftView>(&MasterLeftView::initWithFrame, CGRect { {}, kNavigationPanelSize });
        controller = alloc<MasterLeftController>();
        controller->initWithNibName("MasterLeftController");
        controller->setView(panel);
        m_masterLeftSide = panel;
        m_masterLeftController = controller;
        panel->loader();
    }
    auto popover = alloc_init<CNPopoverView>(&CNPopoverView::initWithContentViewController, std::static_pointer_cast<UIViewController>(controller));
    popover->setTag(123);
    popover->setContentSize(kNavigationPanelSize);
    popover->setNoPointer(true);
    presentPopover(popover, item.self<UIView>());
}

void MainViewController_Pad::presentLayersPanel(UIRollMenuItem& item)
{
    auto panel = alloc_init<CNLayersView>(&CNLayersView::initWithFrame, CGRect { { 0, 0 }, { kPanelWidth, 80 } });
    auto weak = weakSelf<MainViewController_Pad>();
    panel->applyAction = [weak](UIButton* button) {
        if (auto self = weak.lock())
            self->applyAlphaLayerTransparency(button ? button->self<UIButton>() : nullptr);
    };
    panel->cancelAction = [weak](UIButton*) {
        if (auto self = weak.lock())
            self->cancelAlphaLayerTransparency();
    };
    m_layerView = panel;
    auto popover = alloc_init<CNPopoverView>(&CNPopoverView::initWithContentView, std::static_pointer_cast<UIView>(panel));
    popover->setTag(1);
    // The panel sets its own height from its rows.
    popover->setContentSize(panel->frame().size);
    popover->setNoPointer(true);
    presentPopover(popover, item.self<UIView>());
}

void MainViewController_Pad::presentGeneralInfo()
{
    auto info = alloc<InfoViewController>();
    info->initWithNibName("InfoViewController");
    auto weak = weakSelf<MainViewController_Pad>();
    info->onClose = [weak] {
        if (auto self = weak.lock())
            self->indexSelectedItem();
    };
    auto popover = alloc_init<CNPopoverView>(&CNPopoverView::initWithContentViewController, std::static_pointer_cast<UIViewController>(info));
    popover->setContentSize({ InfoViewController::panelWidth, InfoViewController::panelHeight });
    popover->setNoPointer(true);
    presentPopover(popover, m_cNavigationBar);
}

void MainViewController_Pad::presentPinSettings()
{
    // Nothing may play or stay open over the settings.
    if (m_moviePlayer)
        m_moviePlayer->pause();
    if (m_animaitonPopUp)
        m_animaitonPopUp->closeViewWithAnimation(false);
    hideMenu();
    presentPopover(makePinSettingsPopover(122, self<MainViewController_Pad>()), m_cNavigationBar);
}

void MainViewController_Pad::makeInfoBar()
{
    // Bottom left of the picture: clear of the breadcrumb bar, of the
    // neighbour buttons on every edge, of the hints switch, and of the tool
    // menu and its ear on the right (the open menu's picture reaches down to
    // the picture's foot), on either screen height.
    CGFloat y = CGRectGetMaxY(m_mainView->frame()) - kBottomNeighbourRoom - kInfoBarGap - kInfoBarSide;
    m_infoBar = alloc_init<CNInfoBar>(&CNInfoBar::initWithFrame, CGRect { { kInfoBarMargin, y }, { kInfoBarWidth, kInfoBarSide } });
    m_infoBar->awakeFromNib();
    m_rightDetailView->addSubview(m_infoBar);
}
