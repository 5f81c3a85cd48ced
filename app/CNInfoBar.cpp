#include "app/CNInfoBar.h"

#include "app/MainViewController_Pad.h"
#include "app/ShareController.h"
#include "catalogue/InfoViewController.h"
#include "content/Store.h"
#include "engine/SystemAreaLoader.h"
#include "kit/categories/UIImageAdditional.h"
#include "kit/popover/CNPopoverView.h"
#include "panels/CNIndex.h"
#include "pins/AnimationPopUp.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/UIFont.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

#include <algorithm>

namespace {

constexpr CGFloat kButtonSide = 23;
constexpr CGSize kSharePopoverSize { 240, 110 };
constexpr double kSettingsPause = 2;
constexpr CGFloat kStandClearGap = 4;

}

void CNInfoBar::awakeFromNib()
{
    struct Spec {
        std::shared_ptr<UIButton>* button;
        CGFloat x;
        const char* picture;
        const char* highlighted;
        void (CNInfoBar::*action)(UIButton*);
    };
    const Spec specs[] = {
        { &m_shareButton, 0, "shareBarButton.png", "shareBarButton_Selected.png", &CNInfoBar::shareButtonDidPress },
        { &m_settingsButton, 33, "settingsBarButton.png", nullptr, &CNInfoBar::settingsButtonDidPress },
        { &m_infoButton, 66, "infoBarButton.png", nullptr, &CNInfoBar::infoButtonDidPress },
        { &m_helpButton, 99, "helpBarButton.png", nullptr, &CNInfoBar::helpButtonDidPress },
    };
    auto self = this->self<CNInfoBar>();
    for (auto& spec : specs) {
        auto button = UIButton::buttonWithType(UIButtonTypeCustom);
        button->setFrame({ { spec.x, 0 }, { kButtonSide, kButtonSide } });
        button->setImage(imageFromResource(spec.picture), UIControlStateNormal);
        if (spec.highlighted)
            button->setImage(imageFromResource(spec.highlighted), UIControlStateHighlighted);
        button->addTarget(self, spec.action, UIControlEventTouchUpInside);
        addSubview(button);
        *spec.button = button;
    }
}

void CNInfoBar::standClearAbove(CGFloat top)
{
    if (!m_homeFrame) {
        m_homeFrame = frame();
        m_homeAlpha = alpha();
    }
    // The button pictures are drawn a little larger than the buttons.
    CGFloat overhang = 0;
    for (const auto* button : { m_shareButton.get(), m_settingsButton.get(), m_infoButton.get(), m_helpButton.get() })
        if (button)
            overhang = std::max(overhang, button->frame().origin.y + CGRectGetMaxY(button->imageRectForContentRect(button->bounds())) - bounds().size.height);
    CGRect lifted = *m_homeFrame;
    lifted.origin.y = std::min(m_homeFrame->origin.y, top - kStandClearGap - overhang - lifted.size.height);
    setFrame(lifted);
}

void CNInfoBar::settle()
{
    if (!m_homeFrame)
        return;
    setFrame(*m_homeFrame);
    setAlpha(m_homeAlpha);
    m_homeFrame.reset();
}

void CNInfoBar::followMovieControls(CGFloat alpha)
{
    if (m_homeFrame)
        setAlpha(alpha);
}

bool CNInfoBar::isAllow()
{
    if (auto main = MainViewController_Pad::fromStore()) {
        if (auto player = main->moviePlayer())
            player->pause();
        if (auto popUp = main->animaitonPopUp())
            popUp->closeViewWithAnimation(false);
        if (auto index = main->indexView())
            index->hideKeyboard();
    }
    return true;
}

std::shared_ptr<UIView> CNInfoBar::popoverHost() const
{
    auto* parent = superview();
    auto* host = parent ? parent->superview() : nullptr;
    if (!host)
        host = parent;
    return host ? host->self<UIView>() : nullptr;
}

void CNInfoBar::shareButtonDidPress(UIButton* button)
{
    if (!isAllow())
        return;
    auto main = MainViewController_Pad::fromStore();
    if (main && main->isPlay()) {
        main->stopPlayAnimation();
        m_pendingShareButton = button ? button->self<UIButton>() : nullptr;
        performSelector(&CNInfoBar::showSharePopoverLater, 0.2);
        return;
    }
    showSharePopover(button);
}

void CNInfoBar::showSharePopoverLater()
{
    auto button = m_pendingShareButton.lock();
    showSharePopover(button.get());
}

void CNInfoBar::showSharePopover(UIButton* button)
{
    auto main = MainViewController_Pad::fromStore();
    if (!main || !button)
        return;
    if (main->isLoadingMerdgeLayers() || main->needShowAnimationPopUpID())
        return;
    if (main->penView() && m_popoverView) {
        m_popoverView->dismissAnimated(true);
        return;
    }
    m_popoverView.reset();

    // The share screen: the picture that will be shared and the button that
    // hands it to the share sheet.
    auto content = alloc_init<UIView>(&UIView::initWithFrame, CGRect { { 0, 0 }, kSharePopoverSize });
    auto preview = alloc_init<UIImageView>(&UIImageView::initWithFrame, CGRect { { 5, 5 }, { 75, 100 } });
    preview->setContentMode(UIViewContentModeScaleAspectFit);
    preview->setImage(ShareController::imageForShare());
    content->addSubview(preview);
    auto share = UIButton::buttonWithType(UIButtonTypeCustom);
    share->setFrame({ { 90, 35 }, { 140, 40 } });
    share->setBackgroundColor(UIColor::colorWithWhite(1, 0.15));
    share->setTitle(NSLocalizedString("Share"), UIControlStateNormal);
    share->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    share->addTarget(self<CNInfoBar>(), &CNInfoBar::shareFromPopover, UIControlEventTouchUpInside);
    content->addSubview(share);

    auto popover = alloc_init<CNPopoverView>(&CNPopoverView::initWithContentView, content);
    popover->setContentSize(kSharePopoverSize);
    // No bubble or pointer offsets: on the 320-point screen the popover's own
    // placement keeps the bubble on screen with its tip at the button, where
    // an offset of -90 would push the bubble past the left edge.
    popover->setDelegate(self<CNInfoBar>());
    m_popoverView = popover;
    popover->presentPointingAtView(button->self<UIView>(), popoverHost(), true);
}

void CNInfoBar::shareFromPopover()
{
    if (m_popoverView)
        m_popoverView->dismissAnimated(true);
    if (auto main = MainViewController_Pad::fromStore())
        main->presentShareSheet(m_shareButton, nullptr);
}

void CNInfoBar::settingsButtonDidPress(UIButton* button)
{
    if (!isAllow())
        return;
    m_popoverView.reset();
    if (auto main = MainViewController_Pad::fromStore(); main && main->isCreatingImages())
        sleepThreadForInterval();
    presentSettingsPopover(button);
}

void CNInfoBar::sleepThreadForInterval()
{
    // A perform aimed at the preparation thread would never run: that thread
    // turns no run loop. The renderer's own pause flag holds it instead.
    auto renderer = SystemAreaLoader::center();
    renderer->setPause(true);
    dispatch_after(kSettingsPause, [renderer] { renderer->setPause(false); });
}

void CNInfoBar::infoButtonDidPress(UIButton* button)
{
    if (!isAllow() || !button)
        return;
    m_popoverView.reset();
    auto info = alloc<InfoViewController>();
    info->initWithNibName("InfoViewController");
    // The panel's close button closes the popover it is in: this one is the
    // bar's own, which the main screen's indexSelectedItem would not reach.
    auto weak = weakSelf<CNInfoBar>();
    info->onClose = [weak] {
        if (auto self = weak.lock(); self && self->m_popoverView)
            self->m_popoverView->dismissAnimated(true);
    };
    auto popover = alloc_init<CNPopoverView>(&CNPopoverView::initWithContentViewController, std::static_pointer_cast<UIViewController>(info));
    // The information panel's own size, as the tool menu shows it, in a box:
    // a bubble of that height pointing at the bar cannot fit a 480-point
    // screen, and the wider 445 points would leave a 320-point one.
    popover->setContentSize({ InfoViewController::panelWidth, InfoViewController::panelHeight });
    popover->setNoPointer(true);
    popover->setDelegate(self<CNInfoBar>());
    m_popoverView = popover;
    popover->presentPointingAtView(button->self<UIView>(), popoverHost(), true);
}

void CNInfoBar::helpButtonDidPress(UIButton*)
{
    if (!isAllow())
        return;
    if (auto main = MainViewController_Pad::fromStore())
        main->displayHelpPanel();
}

void CNInfoBar::didDismissPopoverView(CNPopoverView*)
{
    if (m_popoverView && m_popoverView->tag() == kSettingsPopoverTag) {
        Store::instance()->saveSettingsFlags();
        Store::instance()->saveCustomPinsToFile();
    }
    m_popoverView.reset();
}
