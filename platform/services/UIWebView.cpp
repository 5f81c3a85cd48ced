/*
 * Loads a page from the network or from a string and shows it in a page view inside a scroll view,
 * telling the delegate as it goes. Requests and clicked links are first put to the delegate, then
 * go through start, whose answer is handed to show; an HTML string goes to show directly. Answers
 * come later, so each load takes a new generation number, and a callback whose number is no longer
 * current does nothing.
 */
#include "platform/services/UIWebView.h"

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSURLConnection.h"
#include "platform/foundation/NSURLError.h"
#include "platform/services/UIWebViewDelegate.h"
#include "platform/services/WebPageView.h"
#include "platform/uikit/UIScrollView.h"

UIWebView::~UIWebView()
{
    // Answers still on their way belong to no page.
    ++generation_;
}

void UIWebView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::whiteColor());
    scrollView_ = alloc_init<UIScrollView>(&UIScrollView::initWithFrame, bounds());
    scrollView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    addSubview(scrollView_);
    // The height starts at 0; laying out the content gives the page its real size, which is then
    // passed to the scroll view.
    page_ = alloc_init<WebPageView>(&WebPageView::initWithFrame, CGRectMake(0, 0, frame.size.width, 0));
    page_->setBackgroundColor(UIColor::whiteColor());
    // The page is owned by this view and holds the callback, so a strong reference here would form
    // a cycle that keeps both alive.
    std::weak_ptr<UIWebView> weak = self<UIWebView>();
    page_->onLinkClicked = [weak](const std::string& href) {
        if (auto view = weak.lock())
            view->followLink(href);
    };
    scrollView_->addSubview(page_);
}

void UIWebView::setScalesPageToFit(bool scales)
{
    scalesPageToFit_ = scales;
    setNeedsLayout();
}

void UIWebView::layoutSubviews()
{
    scrollView_->setFrame(bounds());
    // The order matters: the page's height depends on the width and scaling, and the content size
    // is read from the result.
    page_->layoutForWidth(bounds().size.width, scalesPageToFit_);
    scrollView_->setContentSize(page_->frame().size);
}

void UIWebView::loadRequest(const NSURLRequestRef& request)
{
    if (!request)
        return;
    // Without a delegate the load goes ahead; a delegate that answers false stops it before
    // anything has changed, so a running load continues.
    if (auto delegate = delegate_.lock(); delegate && !delegate->webView(this, *request, UIWebViewNavigationTypeOther))
        return;
    start(request);
}

// Does not ask the delegate for permission, so callers must have done that already.
void UIWebView::start(const NSURLRequestRef& request)
{
    // Taken before anything else, so an earlier load is outdated even when this one is refused. If
    // one load took 4 and the next 5, the answer to the first finds 5 and is dropped.
    unsigned generation = ++generation_;
    if (!request->URL() || !request->URL()->isHTTP()) {
        fail(NSError { NSURLErrorDomain, NSURLErrorUnsupportedURL, "unsupported URL", {} });
        return;
    }
    request_ = request;
    loading_ = true;
    if (auto delegate = delegate_.lock())
        delegate->webViewDidStartLoad(this);
    // Held weakly, so a slow answer does not keep a discarded view alive.
    std::weak_ptr<UIWebView> weak = self<UIWebView>();
    NSURLConnection::sendAsynchronousRequest(request, [weak, generation](const NSURLResponseRef& response, const std::optional<Data>& data, const NSError* error) {
        auto view = weak.lock();
        if (!view || view->generation_ != generation)
            return;
        if (error) {
            view->loading_ = false;
            view->fail(*error);
            return;
        }
        // The address in the response is preferred because it can differ from the one asked for;
        // relative links are resolved against this base. A response without data is shown as an
        // empty page.
        NSURLRef base = response && response->URL() ? response->URL() : view->request_->URL();
        view->show(data ? std::string(data->begin(), data->end()) : std::string(), base);
    });
}

void UIWebView::loadHTMLString(const std::string& html, const NSURLRef& baseURL)
{
    ++generation_;
    // With no base address there is no request to remember, and the previous one is cleared.
    request_ = baseURL ? NSURLRequest::requestWithURL(baseURL) : nullptr;
    loading_ = true;
    if (auto delegate = delegate_.lock())
        delegate->webViewDidStartLoad(this);
    show(html, baseURL);
}

void UIWebView::show(const std::string& html, const NSURLRef& baseURL)
{
    std::weak_ptr<UIWebView> weak = self<UIWebView>();
    // The number is read, not raised: showing belongs to the load that called it.
    unsigned generation = generation_;
    scrollView_->setContentOffset(CGPointZero);
    // The page is given its width before the content, and the scroll position is reset so a new
    // page starts at the top.
    page_->layoutForWidth(bounds().size.width, scalesPageToFit_);
    page_->setHTML(html, baseURL, [weak, generation] {
        auto view = weak.lock();
        if (!view || view->generation_ != generation)
            return;
        view->loading_ = false;
        // The size is read again once the page reports that it is done, since it may have changed
        // since the call below.
        view->scrollView_->setContentSize(view->page_->frame().size);
        if (auto delegate = view->delegate_.lock())
            delegate->webViewDidFinishLoad(view.get());
    });
    scrollView_->setContentSize(page_->frame().size);
}

void UIWebView::stopLoading()
{
    // No request is cancelled here; raising the number makes its answer be ignored. The delegate
    // is not told.
    ++generation_;
    loading_ = false;
}

void UIWebView::followLink(const std::string& href)
{
    // A relative link such as "next.html" is completed with the page's base address, so the check
    // below sees the full address.
    auto url = NSURL::URLWithString(href, page_->baseURL().get());
    // Only web pages are followed: a link must not open local files or run scripts.
    if (!url || !url->isHTTP())
        return;
    auto request = NSURLRequest::requestWithURL(url);
    if (auto delegate = delegate_.lock(); delegate && !delegate->webView(this, *request, UIWebViewNavigationTypeLinkClicked))
        return;
    start(request);
}

void UIWebView::fail(const NSError& error)
{
    if (auto delegate = delegate_.lock())
        delegate->webView(this, error);
}
