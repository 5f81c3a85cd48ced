#pragma once

#include "platform/uikit/UIScrollView.h"

#include <memory>

// The zoomable picture of the organ. So far a zooming scroll view whose
// zooming view is the picture's container.
class PinchScrollView : public UIScrollView {
public:
};
