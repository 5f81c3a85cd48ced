#pragma once

#include "platform/uikit/UIView.h"

// A plain view of its own class: views added to it, buttons and others
// alike, go on top exactly as with any view (addSubview is the platform's).
class UIViewCatch : public UIView {
protected:
    bool drawsWithDrawRect() const override { return false; }
};
