#pragma once

#include "platform/uikit/UIScrollView.h"

#include <memory>

// The zoomable picture of the organ. So far a zooming scroll view whose
// zooming view is the picture's container.
class PinchScrollView : public UIScrollView {
public:
    void setZoomView(const std::shared_ptr<UIView>& view) { m_zoomView = view; }
    std::shared_ptr<UIView> zoomView() const { return m_zoomView.lock(); }

private:
    std::weak_ptr<UIView> m_zoomView;
};
