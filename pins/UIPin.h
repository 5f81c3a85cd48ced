#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/UIButton.h"

// One built-in pin on the picture. Its English title rides as the button's
// (unseen) normal title; `oldCenter` is where it sits at zoom 1, from which the
// main screen places it again after every zoom.
class UIPin : public UIButton {
public:
    CGPoint oldCenter() const { return oldcenter_; }
    void setOldcenter(CGPoint center) { oldcenter_ = center; }

private:
    CGPoint oldcenter_ {};
};
