/*
 * Loads pages from an HTTP server on this machine into a web view and checks what its delegate
 * hears and in which order, what is drawn, and which links and addresses are refused. A load over
 * HTTP ends through the main run loop, so a test starts it and then calls waitForEnd with the
 * total number of ends expected so far. The delegate writes each callback into one log, which lets
 * a test compare whole sequences.
 */
#include "services/LoopbackServer.h"
#include "support/Eventually.h"
#include "support/TestPaths.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSURLError.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/host/HeadlessHost.h"
#include "platform/services/UIWebView.h"
#include "platform/services/UIWebViewDelegate.h"
#include "platform/services/WebImageCache.h"
#include "platform/services/WebPageView.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// Finishing and failing both add to ends, so a wait returns whichever way a load goes. A load
// refused by the first method adds only its "ask" or "link" entry and no end.
class PageDelegate : public NSObject, public UIWebViewDelegate {
public:
    bool webView(UIWebView*, const NSURLRequest& request, UIWebViewNavigationType type) override
    {
        std::string path = request.URL() ? request.URL()->path() : "";
        log.push_back(std::string(type == UIWebViewNavigationTypeLinkClicked ? "link " : "ask ") + path);
        // The in-app page's rule: movies are not pages.
        return request.URL()->pathExtension() != "mp4";
    }
    void webViewDidStartLoad(UIWebView*) override { log.push_back("start"); }
    void webViewDidFinishLoad(UIWebView*) override
    {
        log.push_back("finish");
        ++ends;
    }
    void webView(UIWebView*, const NSError& error) override
    {
        log.push_back("fail " + std::to_string(error.code));
        ++ends;
    }

    std::vector<std::string> log;
    int ends { 0 };
};

std::string redSquarePNG()
{
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(40, 30), true, 1);
    CGContextSetRGBFillColor(UIGraphicsGetCurrentContext(), 1, 0, 0, 1);
    CGContextFillRect(UIGraphicsGetCurrentContext(), CGRectMake(0, 0, 40, 30));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    auto bytes = UIImagePNGRepresentation(image);
    // Built from a range and not from a C string, because PNG data contains zero bytes.
    return std::string(bytes.begin(), bytes.end());
}

class UIWebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cache is shared by the whole process. A picture kept from an earlier test could
        // spare the fetch that pictureFetches is meant to count.
        WebImageCache::removeAllImages();
        std::string png = redSquarePNG();
        auto& s = server.server();
        s.Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><head><title>Loopback</title></head><body style=\"margin:0\">"
                            "<a style=\"display:block;height:40px\" href=\"file:///etc/hostname\">Local file</a>"
                            "<a style=\"display:block;height:40px\" href=\"next.html\">Next page</a>"
                            "<img src=\"pic.png\"><p>Hello from the loopback</p></body></html>",
                "text/html");
        });
        s.Get("/next.html", [](const httplib::Request&, httplib::Response& res) { res.set_content("<p>Second page</p>", "text/html"); });
        // The bytes are captured by value because the local string is gone once SetUp returns,
        // while the handler runs later.
        s.Get("/pic.png", [png, this](const httplib::Request&, httplib::Response& res) {
            ++pictureFetches;
            res.set_content(png, "image/png");
        });
        webView = alloc_init<UIWebView>(&UIWebView::initWithFrame, CGRectMake(0, 0, 320, 400));
        delegate = alloc_init<PageDelegate>();
        webView->setDelegate(delegate);
        webView->setScalesPageToFit(true);
        host.window().addSubview(webView);
    }
    void TearDown() override { WebImageCache::removeAllImages(); }

    // Takes the running total of ends since the test began, not the number still to come, so an
    // end that arrived before the call is counted too. A failed ASSERT leaves only this helper;
    // the test body goes on. The last runLoop call handles what is still queued after the end.
    void waitForEnd(int ends)
    {
        ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return delegate->ends >= ends; }));
        host.runLoop();
    }

    LoopbackServer server;
    HeadlessHost host;
    std::shared_ptr<UIWebView> webView;
    std::shared_ptr<PageDelegate> delegate;
    // Atomic because the server's threads add to it while the test reads it on the main thread.
    std::atomic<int> pictureFetches { 0 };
};

TEST_F(UIWebViewTest, AServedPageShowsItsTextAndPictureAndRefusesAFileLink)
{
    webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server.url("/page.html"))));
    waitForEnd(1);
    EXPECT_EQ(delegate->log, (std::vector<std::string> { "ask /page.html", "start", "finish" }));
    EXPECT_EQ(webView->pageView()->title(), "Loopback");

    // Rendering comes before drawnText is read, here and after the second page, since that text is
    // what was drawn.
    auto picture = host.render();
    ASSERT_TRUE(picture);
    EXPECT_NE(webView->pageView()->drawnText().find("Hello from the loopback"), std::string::npos);
    // The picture arrived and the page was laid out around it (40 x 30 under the two links).
    EXPECT_EQ(picture->pixelAt(20, 95), (CGImage::Pixel { 255, 0, 0, 255 }));
    EXPECT_EQ(picture->pixelAt(60, 95).green, 255);
    EXPECT_TRUE(host.writePNG(buildDirectory() + "/platform4_web_page.png"));

    // The file link is not followed: nobody is asked, nothing loads.
    host.tap({ 30, 20 });
    // There is no end to wait for here, so the clock is given half a second in which a wrong load
    // could show itself.
    host.advance(0.5);
    EXPECT_EQ(delegate->log.size(), 3u);
    EXPECT_EQ(webView->request()->URL()->path(), "/page.html");

    // A web link is followed, with the delegate asked first.
    host.tap({ 30, 60 });
    waitForEnd(2);
    EXPECT_EQ(delegate->log, (std::vector<std::string> { "ask /page.html", "start", "finish", "link /next.html", "start", "finish" }));
    host.render();
    EXPECT_EQ(webView->pageView()->drawnText(), "Second page");

    // Back to the first page: its picture comes from the cache.
    webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server.url("/page.html"))));
    waitForEnd(3);
    // The page was loaded twice, yet the server handed out the picture once.
    EXPECT_EQ(pictureFetches.load(), 1);
}

TEST_F(UIWebViewTest, FailuresRefusalsAndStringsReachTheDelegate)
{
    webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server.url("/missing.html"))));
    waitForEnd(1);
    EXPECT_EQ(delegate->log.back(), "fail " + std::to_string(NSURLErrorBadServerResponse));

    webView->loadRequest(NSURLRequest::requestWithURL(NSURL::URLWithString(server.url("/movie.mp4"))));
    // Checked without waiting: the delegate is asked inside loadRequest, and after its refusal no
    // "start" follows.
    EXPECT_EQ(delegate->log.back(), "ask /movie.mp4");
    EXPECT_FALSE(webView->isLoading());

    webView->loadRequest(NSURLRequest::requestWithURL(NSURL::fileURLWithPath("/etc/hostname")));
    // This failure is also reported before loadRequest returns, and it counts as the second end.
    EXPECT_EQ(delegate->log.back(), "fail " + std::to_string(NSURLErrorUnsupportedURL));

    // A wide page is drawn smaller to fit the view.
    webView->loadHTMLString("<body style=\"margin:0\"><div style=\"width:640px\">Wide</div></body>", nullptr);
    // The third end: the missing page and the file address were the first two, and the refused
    // movie added none.
    waitForEnd(3);
    // 320 points of view over 640 of page give 0.5, and the scaled content is then 640 x 0.5 = 320
    // wide.
    EXPECT_EQ(webView->pageView()->pageScale(), 0.5);
    EXPECT_EQ(webView->scrollView()->contentSize().width, 320);
}

} // namespace
