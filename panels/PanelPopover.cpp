/*
 * Wraps a panel's view or controller in a popover and shows it over the main screen; the two
 * overloads differ only in the initialiser they use and share one presentation path.
 */
#include "panels/PanelPopover.h"

#include "app/MainViewController_Pad.h"
#include "kit/popover/CNPopoverView.h"

namespace {

std::shared_ptr<CNPopoverView> present(MainViewController_Pad& main, std::shared_ptr<CNPopoverView> popover, long tag, CGSize contentSize)
{
    // Tag, pointer and size are set before presenting; the main screen is handed the popover once
    // it has been presented.
    popover->setTag(tag);
    popover->setNoPointer(true);
    popover->setContentSize(contentSize);
    popover->presentPointingAtView(main.view(), main.view(), true);
    main.setPopoverView(popover);
    return popover;
}

} // namespace

std::shared_ptr<CNPopoverView> presentPanelInPopover(MainViewController_Pad& main, const std::shared_ptr<UIView>& view, long tag, CGSize contentSize)
{
    return present(main, alloc_init<CNPopoverView>(&CNPopoverView::initWithContentView, view), tag, contentSize);
}

std::shared_ptr<CNPopoverView> presentPanelInPopover(MainViewController_Pad& main, const std::shared_ptr<UIViewController>& controller, long tag, CGSize contentSize)
{
    return present(main, alloc_init<CNPopoverView>(&CNPopoverView::initWithContentViewController, controller), tag, contentSize);
}
