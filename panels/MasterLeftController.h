#pragma once

#include "platform/uikit/UIViewController.h"

// Carries the navigation panel into its popover as the controller's view.
class MasterLeftController : public UIViewController {
public:
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) override;
    void didReceiveMemoryWarning() override;
};
