#pragma once

#include "platform/uikit/UIViewController.h"

// The "More" panel of the tool menu: three buttons, the pin display settings
// (tag 0), information (tag 1) and help (tag 2), whose actions the main
// controller wires by their tags.
class MoreView : public UIViewController {
public:
    void loadView() override;

    static constexpr long kSettingsTag = 0;
    static constexpr long kInfoTag = 1;
    static constexpr long kHelpTag = 2;
};
