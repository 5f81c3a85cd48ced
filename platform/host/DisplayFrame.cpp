#include "platform/host/DisplayFrame.h"

#include "platform/quartz/CATransaction.h"
#include "platform/uikit/UIViewLayout.h"
#include "platform/uikit/UIWindow.h"

void commitForFrame(UIWindow& window)
{
    UIViewLayout::runLayoutPass();
    window.layoutIfNeeded();
    CATransaction::flush();
}
