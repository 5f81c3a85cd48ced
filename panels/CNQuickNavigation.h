#pragma once

#include "platform/uikit/UIView.h"

// The quick-navigation tab of the navigation panel: a figure of the organ
// from the current view and the thumbnails of the views it can turn to. The
// main screen tells it when a free spin starts; the figure and its spinner
// arrive with the tab's own work.
class CNQuickNavigation : public UIView {
public:
    virtual void spinStart() { }
    virtual void spinStop() { }
};
