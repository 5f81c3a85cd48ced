// The info bar's settings popover: the pin display settings screen in a
// popover of the bar's own, the bar as its delegate.

#include "app/CNInfoBar.h"

#include "kit/popover/CNPopoverView.h"
#include "pins/SettingsViewController.h"
#include "platform/uikit/UIButton.h"

void CNInfoBar::presentSettingsPopover(UIButton* button)
{
    auto popover = makePinSettingsPopover(kSettingsPopoverTag, self<CNInfoBar>());
    m_popoverView = popover;
    popover->presentPointingAtView(button ? button->self<UIView>() : self<UIView>(), popoverHost(), true);
}
