#pragma once

class CNPopoverView;

// The owner of a popover hears of its dismissal twice: before the out-animation
// (willDismiss) and once the popover is out of the view tree (didDismiss), where
// it may release the popover and present another. Each arrives once.
class CNPopoverViewDelegate {
public:
    virtual ~CNPopoverViewDelegate() = default;

    virtual void didDismissPopoverView(CNPopoverView* popoverView) = 0;
    virtual void willDismissPopoverView(CNPopoverView* popoverView) = 0;
    // Never sent by the popover; kept for owners that implement it.
    virtual void didPresentPopoverView(CNPopoverView* popoverView) { }
};
