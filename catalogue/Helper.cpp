#include "catalogue/Helper.h"

#include "catalogue/CustomWebView.h"
#include "content/MainControllerLink.h"
#include "content/Store.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/services/UIWebView.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"

namespace {

// The name the full-screen movie player posts when its movie ends or is closed.
constexpr const char* playbackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";

Helper::MoviePresenter& moviePresenter()
{
    static Helper::MoviePresenter presenter;
    return presenter;
}

} // namespace

std::shared_ptr<Helper> Helper::getInstance()
{
    static auto* instance = new std::shared_ptr<Helper>(alloc_init<Helper>());
    return *instance;
}

void Helper::setMoviePresenter(MoviePresenter presenter)
{
    moviePresenter() = std::move(presenter);
}

std::shared_ptr<CustomWebView> Helper::showWebViewWithFrame(CGRect, const NSURLRef& url, const std::shared_ptr<UIViewController>& onController)
{
    if (!onController)
        return nullptr;
    auto page = alloc<CustomWebView>();
    page->initWithFrame(onController->view()->frame(), onController);
    page->webView()->setDelegate(self<Helper>());
    onController->view()->addSubview(page);
    page->webView()->loadRequest(NSURLRequest::requestWithURL(url));
    return page;
}

bool Helper::webView(UIWebView* webView, const NSURLRequest& request, UIWebViewNavigationType)
{
    const auto& url = request.URL();
    // The extension of the whole address as written, exactly "mp4": an
    // upper-case one, or one followed by a query or a fragment
    // (".../clip.mp4?t=1"), loads in the page like any link.
    if (!url || pathExtension(url->absoluteString()) != "mp4")
        return true;
    UIView* page = webView ? webView->superview() : nullptr;
    playVideoAtURL(url, dynamic_cast<CustomWebView*>(page));
    return false;
}

void Helper::playVideoAtURL(const NSURLRef& url, CustomWebView* page)
{
    std::shared_ptr<UIViewController> presenter = page ? page->controller() : nullptr;
    auto window = UIApplication::sharedApplication()->keyWindow();
    auto main = std::dynamic_pointer_cast<UIViewController>(Store::instance()->mainViewController());
    if (window && main && main->isViewLoaded() && !window->subviews().empty() && window->subviews().back() == main->view())
        presenter = main;
    // Links come from pages off the network: only a web address is played.
    if (!presenter || !url || !url->isHTTP())
        return;
    if (!moviePresenter())
        return;
    auto player = moviePresenter()(presenter, url);
    if (player)
        NSNotificationCenter::defaultCenter().addObserver(self<Helper>(), &Helper::movieFinishedCallback, playbackDidFinishNotification, player.get());
}

void Helper::movieFinishedCallback(const NSNotification& notification)
{
    NSNotificationCenter::defaultCenter().removeObserver(this, playbackDidFinishNotification, notification.object.get());
}
