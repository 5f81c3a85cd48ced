#pragma once

#include "platform/foundation/NSURLRequest.h"
#include "platform/uikit/UIView.h"

#include <memory>
#include <string>

struct NSError;
class UIScrollView;
class UIWebViewDelegate;
class WebPageView;

// A web page in a view: loadRequest fetches it over HTTP(S) (libcurl),
// loadHTMLString shows a string; litehtml lays it out and the page scrolls.
// The delegate is asked before every load (should-start) and told of the
// start, the finish (once the pictures are in) and failures. Only http and
// https pages load: links to other schemes (file:, javascript:, mailto:) are
// not followed, and loading such a request fails with NSURLErrorUnsupportedURL.
class UIWebView : public UIView {
public:
    ~UIWebView() override;
    void initWithFrame(CGRect frame) override;

    std::shared_ptr<UIWebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIWebViewDelegate>& delegate) { delegate_ = delegate; }
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool scales);

    void loadRequest(const NSURLRequestRef& request);
    void loadHTMLString(const std::string& html, const NSURLRef& baseURL);
    void stopLoading();
    bool isLoading() const { return loading_; }
    // The request of the page shown or loading.
    const NSURLRequestRef& request() const { return request_; }

    const std::shared_ptr<UIScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<WebPageView>& pageView() const { return page_; }

    void layoutSubviews() override;

private:
    void start(const NSURLRequestRef& request);
    void show(const std::string& html, const NSURLRef& baseURL);
    void followLink(const std::string& href);
    void fail(const NSError& error);

    std::weak_ptr<UIWebViewDelegate> delegate_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<WebPageView> page_;
    NSURLRequestRef request_;
    unsigned generation_ { 0 };
    bool scalesPageToFit_ { false };
    bool loading_ { false };
};
