#pragma once

#include "platform/uikit/UIView.h"

#include <memory>

class UIToolbar;
class UIViewController;
class UIWebView;

// A product page over the other-products screen: a "Done" bar above a web
// view that scales pages to fit.
class CustomWebView : public UIView {
public:
    void initWithFrame(CGRect frame, const std::shared_ptr<UIViewController>& controller);
    void hide();

    const std::shared_ptr<UIToolbar>& toolbar() const { return m_toolbar; }
    void setToolbar(std::shared_ptr<UIToolbar> toolbar) { m_toolbar = std::move(toolbar); }
    const std::shared_ptr<UIWebView>& webView() const { return m_webView; }
    void setWebView(std::shared_ptr<UIWebView> webView) { m_webView = std::move(webView); }
    std::shared_ptr<UIViewController> controller() const { return m_controller.lock(); }
    void setController(const std::shared_ptr<UIViewController>& controller) { m_controller = controller; }

private:
    std::shared_ptr<UIToolbar> m_toolbar;
    std::shared_ptr<UIWebView> m_webView;
    std::weak_ptr<UIViewController> m_controller;
};
