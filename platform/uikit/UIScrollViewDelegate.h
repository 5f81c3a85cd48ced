#pragma once

#include "platform/graphics/CGGeometry.h"

class UIScrollView;
class UIView;

// Every message is optional.
class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;

    virtual void scrollViewDidScroll(UIScrollView*) { }
    virtual void scrollViewWillBeginDragging(UIScrollView*) { }
    virtual void scrollViewDidEndDragging(UIScrollView*, bool willDecelerate) { }
    virtual void scrollViewWillBeginDecelerating(UIScrollView*) { }
    virtual void scrollViewDidEndDecelerating(UIScrollView*) { }
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView*) { }
    // The view to scale when zooming; none means the scroll view does not zoom.
    virtual UIView* viewForZoomingInScrollView(UIScrollView*) { return nullptr; }
    virtual void scrollViewWillBeginZooming(UIScrollView*, UIView*) { }
    virtual void scrollViewDidZoom(UIScrollView*) { }
    virtual void scrollViewDidEndZooming(UIScrollView*, UIView*, CGFloat scale) { }
};
