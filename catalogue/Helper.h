#pragma once

#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/services/UIWebViewDelegate.h"

#include <functional>
#include <memory>

class CustomWebView;
class UIViewController;

// Opens product pages in the in-app web view and is its delegate: a link to
// an MP4 file plays in the full-screen movie player instead of loading.
// Made on first use on the main thread and never freed.
class Helper
    : public NSObject
    , public UIWebViewDelegate {
public:
    static std::shared_ptr<Helper> getInstance();

    // The frame is not used: the page takes the controller's view frame.
    std::shared_ptr<CustomWebView> showWebViewWithFrame(CGRect frame, const NSURLRef& url, const std::shared_ptr<UIViewController>& onController);
    void playVideoAtURL(const NSURLRef& url, CustomWebView* withCustomWebView);
    void movieFinishedCallback(const NSNotification& notification);

    bool webView(UIWebView* webView, const NSURLRequest& shouldStartLoadWithRequest, UIWebViewNavigationType navigationType) override;
    void webView(UIWebView* webView, const NSError& didFailLoadWithError) override { }

    // Where a movie goes: a seam for the platform's full-screen movie player.
    // It is handed the presenter and the movie's address and answers the
    // player controller it presented (whose playback-did-finish notification
    // Helper observes), or null.
    using MoviePresenter = std::function<std::shared_ptr<NSObject>(const std::shared_ptr<UIViewController>& presenter, const NSURLRef& url)>;
    static void setMoviePresenter(MoviePresenter presenter);
};
