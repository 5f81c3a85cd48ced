#include "platform/host/DisplayFrame.h"

#include "platform/quartz/CATransaction.h"
#include "platform/uikit/UIViewLayout.h"

void commitForFrame()
{
    // Every view that needs layout waits in the pass (setNeedsLayout puts it
    // there), so the frame never walks the whole window for them. A second
    // pass lays out what the first one's layouts marked.
    UIViewLayout::runLayoutPass();
    UIViewLayout::runLayoutPass();
    CATransaction::flush();
}
