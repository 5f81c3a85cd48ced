#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIAlertViewDelegate.h"
#include "platform/uikit/UIApplicationDelegate.h"

#include <functional>
#include <memory>
#include <string>

class ContentScreen_Pad;
class MainViewController_Pad;
class UIAlertView;
class UIApplication;
class SplashController_Pad;
class UIWindow;

// The application delegate: puts the splash over the main screen, starts the
// content load, hands the screen over once it is built, follows the
// application's lifecycle and warns when memory runs low.
class AppDelegate_Pad
    : public NSObject
    , public UIApplicationDelegate
    , public UIAlertViewDelegate {
public:
    bool didFinishLaunchingWithOptions(UIApplication* application) override;
    void applicationLaunching();
    void applicationDidEnterBackground(UIApplication* application) override;
    void applicationWillTerminate(UIApplication* application) override;
    void applicationWillResignActive(UIApplication* application) override;
    void applicationWillEnterForeground(UIApplication* application) override;
    void applicationDidBecomeActive(UIApplication* application) override;
    bool handleOpenURL(UIApplication*, const std::string&) override { return true; }

    void checkMemory();
    void showStartMemoryAlert();
    void clickedButtonAtIndex(UIAlertView* alert, long buttonIndex) override;
    void endParsingData();
    void deleteSplashController();

    void allocContentScreen();
    void releaseContentScreen();
    const std::shared_ptr<ContentScreen_Pad>& contentScreen() const { return m_contentScreen; }

    const std::shared_ptr<UIWindow>& window() const { return m_window; }
    const std::shared_ptr<SplashController_Pad>& splashController() const { return m_splashController; }
    void setSplashController(std::shared_ptr<SplashController_Pad> splash) { m_splashController = std::move(splash); }
    const std::shared_ptr<MainViewController_Pad>& mainViewController() const { return m_mainViewController; }
    // What was shown when the content could not be read, or empty.
    const std::string& contentFailure() const { return m_contentFailure; }

    // Ends the process; tests put a recorder in its place.
    std::function<void(int)> exitProcess;

private:
    void showContentFailure();
    void saveUserData();

    std::shared_ptr<UIWindow> m_window;
    std::shared_ptr<SplashController_Pad> m_splashController;
    std::shared_ptr<MainViewController_Pad> m_mainViewController;
    std::shared_ptr<ContentScreen_Pad> m_contentScreen;
    std::string m_contentFailure;
    std::shared_ptr<UIAlertView> m_alert;
};
