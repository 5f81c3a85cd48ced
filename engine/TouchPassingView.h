#pragma once

#include "platform/uikit/UIView.h"

// A container over the picture whose subviews (bars, menus, edge buttons)
// take touches while touches on the container itself fall through to the
// picture beneath.
class TouchPassingView : public UIView {
public:
    UIView* hitTest(CGPoint point, UIEvent* event) override;
};
