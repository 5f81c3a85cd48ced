/*
 * Reaches the main screen through the store and ties animation ends to it; both casts are checked
 * at run time and yield null on a mismatch.
 */
#include "engine/MainScreenLink.h"

#include "content/Store.h"
#include "platform/uikit/UIView.h"

std::shared_ptr<MainScreenLink> MainScreenLink::fromStore()
{
    return std::dynamic_pointer_cast<MainScreenLink>(Store::instance()->mainViewController());
}

void MainScreenLink::endAnimationsWith(const std::shared_ptr<MainScreenLink>& screen, void (MainScreenLink::*end)())
{
    UIView::setAnimationDelegate(std::dynamic_pointer_cast<NSObject>(screen));
    UIView::setAnimationDidStopSelector(end);
}
