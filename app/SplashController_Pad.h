#pragma once

#include "platform/uikit/UIViewController.h"

#include <memory>

class UIActivityIndicatorView;
class UIImageView;

// The splash: one full-screen picture with a spinner, over the main screen
// until the content is read; it swallows every touch.
class SplashController_Pad : public UIViewController {
public:
    void loadView() override;
    void viewDidLoad() override;

    bool loaded() const { return m_loaded; }
    void setLoaded(bool loaded);
    void showMainController();
    void afterPresent();

    void touchesBegan(const UITouchSet&, UIEvent*) override { }
    void touchesMoved(const UITouchSet&, UIEvent*) override { }
    void touchesEnded(const UITouchSet&, UIEvent*) override { }

    const std::shared_ptr<UIImageView>& splashImage() const { return m_splashImage; }

private:
    std::shared_ptr<UIImageView> m_splashImage;
    bool m_loaded { false };
    std::shared_ptr<UIActivityIndicatorView> m_loadingActivity;
};
