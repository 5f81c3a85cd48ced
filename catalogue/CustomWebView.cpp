/*
 * Lays out a page as a 44-point toolbar over a web view and closes it by taking it out of its
 * superview; loading an address is left to the caller.
 */
#include "catalogue/CustomWebView.h"

#include "platform/foundation/NSBundle.h"
#include "platform/services/UIWebView.h"
#include "platform/uikit/UIBarButtonItem.h"
#include "platform/uikit/UIToolbar.h"

void CustomWebView::initWithFrame(CGRect frame, const std::shared_ptr<UIViewController>& controller)
{
    UIView::initWithFrame(frame);
    // Kept as a weak reference, so the page does not keep its controller alive.
    setController(controller);
    m_toolbar = alloc_init<UIToolbar>(&UIToolbar::initWithFrame, CGRect { { 0, 0 }, { frame.size.width, 44 } });
    auto done = alloc<UIBarButtonItem>();
    done->initWithTitle(NSLocalizedString("Done"), UIBarButtonItemStyleDone, self<CustomWebView>(), &CustomWebView::hide);
    auto space = alloc<UIBarButtonItem>();
    space->initWithBarButtonSystemItem(UIBarButtonSystemItemFlexibleSpace);
    // The flexible space after the button takes up the remaining width and holds Done at the left.
    m_toolbar->setItems({ done, space });
    addSubview(m_toolbar);
    m_webView = alloc_init<UIWebView>(&UIWebView::initWithFrame, CGRect { { 0, 44 }, { frame.size.width, frame.size.height - 44 } });
    m_webView->setScalesPageToFit(true);
    addSubview(m_webView);
}

void CustomWebView::hide()
{
    removeFromSuperview();
}
