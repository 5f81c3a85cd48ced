// The tool menu's side of the main controller: small operations with which
// other parts close, hide or refresh the menu.

#include "app/MainViewController_Pad.h"

#include "app/UIRollMenu.h"

bool MainViewController_Pad::dragButtonCanReact(const UIView& view) const
{
    if (!m_menu)
        return true;
    return !CGRectContainsRect(m_menu->frame(), view.frame());
}
