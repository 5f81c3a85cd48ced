#include "app/MainViewController_Pad.h"

#include "kit/popover/CNPopoverView.h"

void MainViewController_Pad::indexSelectedItem()
{
    if (m_popoverView)
        m_popoverView->dismissAnimated(true);
}

