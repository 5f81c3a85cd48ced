#pragma once

#include "platform/uikit/UILabel.h"

// A label that underlines every line of its text with a thin light-blue rule,
// each rule from the left edge as long as its line, the rules stacked down
// from the top by the measured line heights.
class UnderLineLabel : public UILabel {
public:
    void drawRect(CGRect rect) override;
};
