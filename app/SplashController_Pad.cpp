/*
 * Shows a picture and a spinner, then hands the window over to the main controller. The steps form
 * a chain: setLoaded(true) schedules showMainController, which presents the main controller with a
 * cross-dissolve, and the end of that transition calls afterPresent. There the main controller
 * becomes the window's root and the application delegate is asked to delete the splash a little
 * later. If the main controller cannot be found, the chain stops and the splash stays.
 */
#include "app/SplashController_Pad.h"

#include "app/AppDelegate_Pad.h"
#include "app/MainViewController_Pad.h"
#include "content/Store.h"
#include "platform/foundation/StartupTimeline.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"

namespace {

constexpr double kShowDelay = 0.7;
constexpr double kDeleteDelay = 0.9;

std::shared_ptr<AppDelegate_Pad> appDelegate()
{
    // Null when the application's delegate is of another type; afterPresent then requests no
    // deletion.
    return std::dynamic_pointer_cast<AppDelegate_Pad>(UIApplication::sharedApplication()->delegate());
}

}

void SplashController_Pad::loadView()
{
    auto root = alloc_init<UIView>(&UIView::initWithFrame, UIScreen::mainScreen()->bounds());
    m_splashImage = alloc_init<UIImageView>(&UIImageView::initWithFrame, root->bounds());
    root->addSubview(m_splashImage);
    setView(root);
}

void SplashController_Pad::viewDidLoad()
{
    UIViewController::viewDidLoad();
    m_loadingActivity = alloc_init<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle, UIActivityIndicatorViewStyleWhite);
    view()->addSubview(m_loadingActivity);
    m_loadingActivity->setCenter({ 240, 320 });
    m_loadingActivity->startAnimating();
    bool tall = Store::instance()->iPhoneFiveDisplay();
    m_splashImage->setImage(UIImage::imageNamed(tall ? "Default-568h@2x.png" : "Default.png"));
}

void SplashController_Pad::setLoaded(bool loaded)
{
    m_loaded = loaded;
    // setLoaded(false) just clears the flag: a show that is already scheduled still runs.
    if (loaded)
        performSelector(&SplashController_Pad::showMainController, kShowDelay);
}

void SplashController_Pad::showMainController()
{
    auto main = MainViewController_Pad::fromStore();
    if (!main)
        return;
    main->setModalTransitionStyle(UIModalTransitionStyleCrossDissolve);
    main->setModalPresentationStyle(UIModalPresentationFullScreen);
    StartupTimeline::mark("cross-dissolve");
    // The completion holds the splash weakly, so it does not keep it alive and does nothing if the
    // splash has gone by then.
    auto weak = weakSelf<SplashController_Pad>();
    presentViewController(main, true, [weak] {
        if (auto self = weak.lock())
            self->afterPresent();
    });
}

void SplashController_Pad::afterPresent()
{
    auto main = MainViewController_Pad::fromStore();
    if (!main)
        return;
    // The organ picture is on screen in full.
    StartupTimeline::mark("main-screen");
    main->setEnableRotateAnimation(true);
    main->afterSplash();
    // Until now the main controller was presented by the splash. As the window's root it stands on
    // its own, which has to be so before the splash is deleted.
    if (auto window = UIApplication::sharedApplication()->keyWindow())
        window->setRootViewController(main);
    m_loadingActivity->stopAnimating();
    m_loadingActivity->setAlpha(0);
    m_loadingActivity->removeFromSuperview();
    m_splashImage->removeFromSuperview();
    // The deletion is delayed and left to the delegate, so the splash is not released while its
    // own method is still running.
    if (auto delegate = appDelegate())
        delegate->performSelector(&AppDelegate_Pad::deleteSplashController, kDeleteDelay);
}
