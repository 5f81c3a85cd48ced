// The info bar's settings popover, kept apart so that the pin display
// settings screen can fill it in where that screen lives.

#include "app/CNInfoBar.h"

void CNInfoBar::presentSettingsPopover(UIButton*)
{
    // Until the settings screen exists the button opens nothing rather than
    // an empty popover. Once it does: the screen in a popover of the bar's
    // own (kSettingsPopoverTag, the bar as delegate, kept in m_popoverView),
    // fitted to the screen as the tool menu's settings are (300 x (H - 80)).
}
