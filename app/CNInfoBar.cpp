#include "app/CNInfoBar.h"

#include "app/MainViewController_Pad.h"
#include "app/ShareController.h"
#include "content/Store.h"
#include "engine/SystemAreaLoader.h"
#include "kit/categories/UIImageAdditional.h"
#include "kit/popover/CNPopoverView.h"
#include "pins/SettingsViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/UIFont.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

namespace {

constexpr CGFloat kButtonSide = 23;
constexpr CGSize kSharePopoverSize { 240, 110 };
constexpr double kSettingsPause = 2;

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

bool CNInfoBar::isAllow()
{
    // The movie player, the media pop-up and the index panel pause, close and
    // end editing here once they arrive with their own work.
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
    popover->setBubbleOffsetX(-90);
    popover->setPointerOffsetX(90);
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
    auto popover = makePinSettingsPopover(kSettingsPopoverTag, self<CNInfoBar>());
    m_popoverView = popover;
    popover->presentPointingAtView(button ? button->self<UIView>() : self<UIView>(), popoverHost(), true);
}

void CNInfoBar::sleepThreadForInterval()
{
    // A perform aimed at the preparation thread would never run: that thread
    // turns no run loop. The renderer's own pause flag holds it instead.
    auto renderer = SystemAreaLoader::center();
    renderer->setPause(true);
    dispatch_after(kSettingsPause, [renderer] { renderer->setPause(false); });
}

void CNInfoBar::infoButtonDidPress(UIButton*)
{
    if (!isAllow())
        return;
    m_popoverView.reset();
    // The information screen arrives with the catalogue's work; its popover
    // is then fitted to the screen (300 x 450).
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
