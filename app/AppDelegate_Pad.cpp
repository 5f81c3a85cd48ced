#include "app/AppDelegate_Pad.h"

#include "app/MainViewController_Pad.h"
#include "app/RateItAlert.h"
#include "app/SplashController_Pad.h"
#include "content/Store.h"
#include "kit/categories/UIControlAdditional.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/services/MemoryInfo.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"

#include <cstdlib>
#include <ctime>

namespace {

constexpr double kLaunchDelay = 0.1;
// Less than 3 MiB available is low.
constexpr uint64_t kLowMemoryMiB = 2;

bool isWebAddress(const std::string& url)
{
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}

bool AppDelegate_Pad::didFinishLaunchingWithOptions(UIApplication*)
{
    NSUserDefaults::standardUserDefaults()->removeObjectForKey("selectedTitleInIndex");

    m_window = alloc_init<UIWindow>(&UIWindow::initWithFrame, UIScreen::mainScreen().bounds());

    m_splashController = alloc_init<SplashController_Pad>(&SplashController_Pad::initWithNibName, std::string("SplashController_Pad"), std::string());
    m_splashController->view()->setFrame(m_window->bounds());
    m_window->addSubview(m_splashController->view());

    srandom(static_cast<unsigned>(std::time(nullptr)));

    m_mainViewController = alloc_init<MainViewController_Pad>(&MainViewController_Pad::initWithNibName, std::string("MainViewController_Pad"), std::string());
    Store::instance()->setMainViewController(m_mainViewController);
    m_window->setRootViewController(m_mainViewController);
    m_window->addSubview(m_splashController->view());
    m_window->makeKeyAndVisible();

    performSelector(&AppDelegate_Pad::applicationLaunching, kLaunchDelay);
    return true;
}

void AppDelegate_Pad::applicationLaunching()
{
    auto store = Store::instance();
    auto weak = weakSelf<AppDelegate_Pad>();
    store->setDelegate(self<AppDelegate_Pad>(), [weak] {
        if (auto self = weak.lock())
            self->endParsingData();
    });
    // A content file that cannot be read would leave the splash up for good:
    // say so, and let the user quit.
    if (store->contentError())
        showContentFailure();

    NSNotificationCenter::defaultCenter().addObserver(self<AppDelegate_Pad>(), &AppDelegate_Pad::checkMemory, UIApplicationDidReceiveMemoryWarningNotification);
    installDebouncedTracking();
}

void AppDelegate_Pad::showContentFailure()
{
    m_contentFailure = Store::instance()->contentError()->message();
    auto alert = UIAlertView::alertWithTitle(NSLocalizedString("Attention"),
        NSLocalizedString("The content could not be read.") + "\n" + m_contentFailure, NSLocalizedString("Quit"), {});
    auto weak = weakSelf<AppDelegate_Pad>();
    alert->onClickedButtonAtIndex = [weak](long) {
        if (auto self = weak.lock())
            self->exitProcess ? self->exitProcess(1) : std::exit(1);
    };
    alert->show();
    m_memoryAlert = alert;
}

void AppDelegate_Pad::endParsingData()
{
    if (m_splashController)
        m_splashController->setLoaded(true);
}

void AppDelegate_Pad::deleteSplashController()
{
    if (m_splashController) {
        m_splashController->view()->removeFromSuperview();
        m_splashController.reset();
    }
    auto main = MainViewController_Pad::fromStore();
    if (!main)
        return;
    m_window->setRootViewController(main);
    m_window->addSubview(main->view());
}

void AppDelegate_Pad::saveUserData()
{
    Store::instance()->saveCustomPinsToFile();
}

void AppDelegate_Pad::applicationDidEnterBackground(UIApplication*)
{
    saveUserData();
}

void AppDelegate_Pad::applicationWillTerminate(UIApplication*)
{
    saveUserData();
    RateItAlert::sharedInstance()->deactivateTimer();
}

void AppDelegate_Pad::applicationWillResignActive(UIApplication*)
{
    RateItAlert::sharedInstance()->deactivateTimer();
}

void AppDelegate_Pad::applicationWillEnterForeground(UIApplication*)
{
    // Movies arrive later; there is no player to pause yet.
}

void AppDelegate_Pad::applicationDidBecomeActive(UIApplication*)
{
    RateItAlert::sharedInstance()->activateTimer();
    if (m_splashController && m_splashController->loaded())
        checkMemory();
    if (auto main = MainViewController_Pad::fromStore())
        main->view()->setUserInteractionEnabled(true);
}

void AppDelegate_Pad::checkMemory()
{
    // Available memory (what the system can hand out without swapping), not
    // the bare free pages, which the page cache keeps near zero.
    if (availableMemoryBytes() / (1024 * 1024) <= kLowMemoryMiB)
        showStartMemoryAlert();
}

void AppDelegate_Pad::showStartMemoryAlert()
{
    auto message = formatString(NSLocalizedString("%@ may crash  \n if you don't completely close \n other unused apps."), Store::getAppName());
    auto alert = UIAlertView::alertWithTitle(NSLocalizedString("Attention"), message, NSLocalizedString("How to close"),
        { NSLocalizedString("Quit and close"), NSLocalizedString("Go on working") });
    auto weak = weakSelf<AppDelegate_Pad>();
    alert->onClickedButtonAtIndex = [weak](long index) {
        if (auto self = weak.lock())
            self->alertViewClickedButtonAtIndex(index);
    };
    alert->show();
    m_memoryAlert = alert;
}

void AppDelegate_Pad::alertViewClickedButtonAtIndex(long buttonIndex)
{
    if (buttonIndex == 0) {
        auto& data = Store::instance()->memoryWarningData();
        auto url = data.find("url");
        // The link comes from the remote catalogue: only a web address is opened.
        if (url != data.end() && url->second.isString() && isWebAddress(url->second.asString())) {
            UIApplication::sharedApplication()->openURL(url->second.asString());
            return;
        }
        auto alert = UIAlertView::alertWithTitle("", NSLocalizedString("You do not appear to be connected to the internet"), NSLocalizedString("OK"), {});
        alert->show();
        m_memoryAlert = alert;
    } else if (buttonIndex == 1) {
        // Quitting must not lose the user's pins and notes.
        saveUserData();
        exitProcess ? exitProcess(0) : std::exit(0);
    }
}

void AppDelegate_Pad::allocContentScreen()
{
    // The other-products screen arrives with the catalogue.
}

void AppDelegate_Pad::releaseContentScreen()
{
    m_contentScreen.reset();
}
