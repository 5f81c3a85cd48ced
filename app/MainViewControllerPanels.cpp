#include "app/MainViewController_Pad.h"

#include "kit/popover/CNPopoverView.h"

void MainViewController_Pad::indexSelectedItem()
{
    if (m_popoverView)
        m_popoverView->dismissAnimated(true);
}

// Playing the chosen movie or animation belongs to the movie player; until it
// is here the choice only closes the panel that made it.
void MainViewController_Pad::selectMovieFromIndex(const std::shared_ptr<XMLNode>&)
{
    if (m_popoverView)
        m_popoverView->dismissAnimated(true);
}
