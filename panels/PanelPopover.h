#pragma once

#include "platform/graphics/CGGeometry.h"

#include <memory>

class CNPopoverView;
class MainViewController_Pad;
class UIView;
class UIViewController;

// Shows a panel the way the main screen's tool menu does: in the atlas's
// popover without a pointer, sliding up over the main screen's root view,
// registered as the main screen's open popover so that indexSelectedItem
// closes it. Either a view or a controller carries the panel.
std::shared_ptr<CNPopoverView> presentPanelInPopover(MainViewController_Pad& main, const std::shared_ptr<UIView>& view, long tag, CGSize contentSize);
std::shared_ptr<CNPopoverView> presentPanelInPopover(MainViewController_Pad& main, const std::shared_ptr<UIViewController>& controller, long tag, CGSize contentSize);
