#pragma once

#include "platform/foundation/NSError.h"

class NSURLRequest;
class UIWebView;

enum UIWebViewNavigationType {
    UIWebViewNavigationTypeLinkClicked = 0,
    UIWebViewNavigationTypeFormSubmitted = 1,
    UIWebViewNavigationTypeBackForward = 2,
    UIWebViewNavigationTypeReload = 3,
    UIWebViewNavigationTypeFormResubmitted = 4,
    UIWebViewNavigationTypeOther = 5,
};

// A web view's optional messages, on the main thread.
class UIWebViewDelegate {
public:
    virtual ~UIWebViewDelegate() = default;

    // webView:shouldStartLoadWithRequest:navigationType: - NO leaves the page as it is.
    virtual bool webView(UIWebView* webView, const NSURLRequest& shouldStartLoadWithRequest, UIWebViewNavigationType navigationType) { return true; }
    virtual void webViewDidStartLoad(UIWebView* webView) { }
    // After the page and its pictures have arrived (pictures that fail are left out).
    virtual void webViewDidFinishLoad(UIWebView* webView) { }
    // webView:didFailLoadWithError:
    virtual void webView(UIWebView* webView, const NSError& didFailLoadWithError) { }
};
