#pragma once

#include "platform/uikit/UIButton.h"

// A button whose title is underlined by a 3-point line along its bottom edge,
// in its normal title colour (the contact address).
class UnderLineButton : public UIButton {
public:
    void drawRect(CGRect rect) override;

protected:
    bool drawsWithDrawRect() const override { return true; }
};
