// The help panel over the main screen: faded in over everything, its list of
// help movies sliding in once it shows, faded out and let go when it closes.

#include "app/MainViewController_Pad.h"

#include "app/UIRollMenu.h"
#include "catalogue/HelpView.h"
#include "platform/foundation/NSBundle.h"

namespace {

constexpr CGRect kHelpPanelFrame { { 0, 0 }, { 320, 480 } };
constexpr double kFadeIn = 0.15;
constexpr double kFadeOut = 0.4;

}

void MainViewController_Pad::displayHelpPanel()
{
    // One panel at a time: a second one would take the field, and the first
    // could no longer be closed. A panel fading out (alpha 0) gives way.
    if (m_helpView && m_helpView->alpha() > 0)
        return;
    indexSelectedItem();
    if (m_menu)
        m_menu->setItemNamed(NSLocalizedString("More"), false);
    auto panel = alloc_init<HelpView>();
    auto weak = weakSelf<MainViewController_Pad>();
    panel->onClose = [weak] {
        if (auto self = weak.lock())
            self->hideHelpPanel();
    };
    m_helpView = panel;
    panel->setClipsToBounds(true);
    panel->setFrame(kHelpPanelFrame);
    panel->setAlpha(0);
    view()->addSubview(panel);
    UIView::animateWithDuration(kFadeIn, [panel] { panel->setAlpha(1); }, [panel](bool) { panel->showList(); });
}

void MainViewController_Pad::hideHelpPanel()
{
    auto panel = m_helpView;
    if (!panel)
        return;
    auto weak = weakSelf<MainViewController_Pad>();
    UIView::animateWithDuration(kFadeOut, [panel] { panel->setAlpha(0); }, [weak, panel](bool finished) {
        if (!finished)
            return;
        panel->removeFromSuperview();
        // A panel opened while this one faded out is the one on screen now.
        if (auto self = weak.lock(); self && self->m_helpView == panel)
            self->m_helpView.reset();
    });
}
