#pragma once

#include "platform/foundation/NSURL.h"
#include "platform/uikit/UIView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The drawn page inside a web view: HTML laid out by litehtml at the view's
// width, drawn with the platform's fonts (DejaVu Sans) and pictures, and
// touched for its links. Pictures named by the page are fetched through
// WebImageCache; the page is laid out again as each arrives.
class WebPageView : public UIView {
public:
    WebPageView();
    ~WebPageView() override;

    // Replaces the page. `loaded` runs once every picture has arrived or
    // failed (at once when there are none).
    void setHTML(const std::string& html, NSURLRef baseURL, std::function<void()> loaded);
    // Lays the page out for `width` points; with `scalesToFit`, a page that
    // needs more width is drawn smaller to fit. The view takes the page's size.
    void layoutForWidth(CGFloat width, bool scalesToFit);
    CGFloat pageScale() const { return scale_; }
    const NSURLRef& baseURL() const { return baseURL_; }
    const std::string& title() const;
    // The words the last drawing painted, in order, joined by spaces.
    std::string drawnText() const;

    // A link was touched; its href as written in the page.
    std::function<void(const std::string& href)> onLinkClicked;

    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;
    void touchesCancelled(const UITouchSet& touches, UIEvent* event) override;
    void drawRect(CGRect rect) override;

protected:
    bool drawsWithDrawRect() const override { return true; }

private:
    class Container;
    void imageArrived();

    std::unique_ptr<Container> container_;
    NSURLRef baseURL_;
    std::function<void()> loaded_;
    CGFloat width_ { 320 };
    CGFloat scale_ { 1 };
    bool scalesToFit_ { false };
    int pendingImages_ { 0 };
    unsigned generation_ { 0 };
};
