#pragma once

#include "platform/uikit/UIView.h"

// The gesture-hints overlay over the organ picture while the "Hints" switch
// is on. It never takes a touch: the picture under it does.
class CNHintsView : public UIView {
public:
    // The overlay as the main screen makes it, at alpha 0.
    static std::shared_ptr<CNHintsView> hintsView();

    void initWithFrame(CGRect frame) override;
    // Shows the hints of the current view; the hint pictures arrive with the
    // overlay's own work.
    virtual void updateView() { }
};
