/*
 * Runs the application from launch to exit. Launch builds the window with the splash in front of
 * the main screen, then a delayed second step hooks up the Store, whose callback marks the splash
 * as loaded; deleteSplashController later leaves the main screen alone in the window. The
 * lifecycle handlers pause and resume movies, save custom pins and stop or start the rating timer.
 * Alerts for unreadable content and for low memory share one click handler, which tells them apart
 * by tag.
 */
#include "app/AppDelegate_Pad.h"

#include "app/MainViewController_Pad.h"
#include "app/RateItAlert.h"
#include "app/SplashController_Pad.h"
#include "catalogue/ContentScreen_Pad.h"
#include "catalogue/HelpMoviePlayer.h"
#include "catalogue/HelpView.h"
#include "content/Store.h"
#include "kit/categories/UIControlAdditional.h"
#include "kit/categories/UIImageViewAdditional.h"
#include "pins/AVPlayerPlaybackViewController.h"
#include "pins/AnimationPopUp.h"
#include "pins/ManagedPinSounds.h"
#include "pins/Pins.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/StartupTimeline.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/media/AVPlayer.h"
#include "platform/services/MemoryStatistics.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <limits>

namespace {

// Seconds between the end of didFinishLaunchingWithOptions and applicationLaunching.
constexpr double kLaunchDelay = 0.1;
// Less than 3 MiB available is low.
constexpr uint64_t kLowMemoryMiB = 2;
// clickedButtonAtIndex picks its branch by these tags, so an alert that names this object as
// delegate needs a tag of its own; an unknown tag is ignored.
constexpr long kContentFailureAlertTag = 1;
constexpr long kMemoryAlertTag = 2;

bool isWebAddress(const std::string& url)
{
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}

// Only what must be on screen is made here. The remaining setup waits for applicationLaunching, so
// this method returns and the run loop can show the splash first.
bool AppDelegate_Pad::didFinishLaunchingWithOptions(UIApplication*)
{
    // Removed before the main controller exists, so nothing built during this launch can read a
    // selection left by the previous run.
    NSUserDefaults::standardUserDefaults().removeObjectForKey("selectedTitleInIndex");

    m_window = alloc_init<UIWindow>(&UIWindow::initWithFrame, UIScreen::mainScreen()->bounds());

    m_splashController = alloc_init<SplashController_Pad>(&SplashController_Pad::initWithNibName, std::string("SplashController_Pad"));
    m_splashController->view()->setFrame(m_window->bounds());
    m_window->addSubview(m_splashController->view());

    // Seeds random() for the whole process; the seed changes once a second.
    srandom(static_cast<unsigned>(std::time(nullptr)));

    m_mainViewController = alloc_init<MainViewController_Pad>(&MainViewController_Pad::initWithNibName, std::string("MainViewController_Pad"));
    // The later handlers look the main screen up through fromStore() instead of
    // m_mainViewController, and each of them copes with a null result.
    Store::instance()->setMainViewController(m_mainViewController);
    m_window->setRootViewController(m_mainViewController);
    // Added a second time because setting the root controller brings in the main view; adding a
    // view that is already a subview moves it to the front, so the splash covers the main screen
    // again.
    m_window->addSubview(m_splashController->view());
    m_window->makeKeyAndVisible();

    performSelector(&AppDelegate_Pad::applicationLaunching, kLaunchDelay);
    return true;
}

// Second half of the launch. The Store's callback is set before its error is examined, and a
// content error does not stop the rest of the setup: the observer, the tracking and the pin sounds
// are still installed beneath the alert.
void AppDelegate_Pad::applicationLaunching()
{
    auto store = Store::instance();
    // The callback holds only a weak reference, so the Store does not keep this delegate alive,
    // and a call after its destruction does nothing.
    auto weak = weakSelf<AppDelegate_Pad>();
    store->setDelegate(self<AppDelegate_Pad>(), [weak] {
        if (auto self = weak.lock())
            self->endParsingData();
    });
    // A content file that cannot be read would leave the splash up for good:
    // say so, and let the user quit.
    StartupTimeline::mark("content-read");
    if (store->contentError())
        showContentFailure();

    // A system warning does not raise the alert by itself: checkMemory measures again and alerts
    // only below its own limit.
    NSNotificationCenter::defaultCenter().addObserver(self<AppDelegate_Pad>(), &AppDelegate_Pad::checkMemory, UIApplicationDidReceiveMemoryWarningNotification);
    installDebouncedTracking();
    installKeptScrollIndicators();
    // Spoken pin names play through the sound manager, the one owner of players.
    Pins::center()->setSoundPlayer(std::make_shared<ManagedPinSounds>());
}

// Requires a content error to be present, since it is dereferenced at once; applicationLaunching
// tests for it before calling. The text is kept in m_contentFailure for contentFailure() as well
// as for the alert.
void AppDelegate_Pad::showContentFailure()
{
    m_contentFailure = Store::instance()->contentError()->description();
    // Said where it can be read after the window has gone, and the program
    // ends as failed however the user leaves the alert.
    std::fprintf(stderr, "velmora: the content could not be read: %s\n", m_contentFailure.c_str());
    // Set before the alert is shown, so the failure status is already in place if the program ends
    // without the Quit button being pressed.
    UIApplication::sharedApplication()->setExitStatus(1);
    m_alert = alloc_init<UIAlertView>(&UIAlertView::initWithTitle, NSLocalizedString("Attention"),
        NSLocalizedString("The content could not be read.") + "\n" + m_contentFailure,
        std::static_pointer_cast<UIAlertViewDelegate>(self<AppDelegate_Pad>()), NSLocalizedString("Quit"), std::vector<std::string> {});
    m_alert->setTag(kContentFailureAlertTag);
    m_alert->show();
}

// May arrive after the splash has been dropped, in which case there is nothing to mark. The splash
// is not removed here; that is left to deleteSplashController.
void AppDelegate_Pad::endParsingData()
{
    if (m_splashController)
        m_splashController->setLoaded(true);
}

void AppDelegate_Pad::deleteSplashController()
{
    if (m_splashController) {
        m_splashController->view()->removeFromSuperview();
        // Clearing the pointer also switches off the memory check in applicationDidBecomeActive,
        // which runs only while a loaded splash exists. A second call skips this block.
        m_splashController.reset();
    }
    auto main = MainViewController_Pad::fromStore();
    if (!main)
        return;
    m_window->setRootViewController(main);
    m_window->addSubview(main->view());
}

namespace {

// The help's sounds are given back before the application goes away.
void revertHelpSound()
{
    auto main = MainViewController_Pad::fromStore();
    if (auto help = main ? main->helpView() : nullptr)
        help->revertSound();
}

} // namespace

// Shared by backgrounding, termination and the memory alert's quit button, so whatever must
// survive an exit belongs here.
void AppDelegate_Pad::saveUserData()
{
    Store::instance()->saveCustomPinsToFile();
}

void AppDelegate_Pad::applicationDidEnterBackground(UIApplication*)
{
    revertHelpSound();
    saveUserData();
}

void AppDelegate_Pad::applicationWillTerminate(UIApplication*)
{
    revertHelpSound();
    saveUserData();
    RateItAlert::sharedInstance()->deactivateTimer();
}

// Stops the rating timer while the application is inactive; applicationDidBecomeActive starts it
// again.
void AppDelegate_Pad::applicationWillResignActive(UIApplication*)
{
    RateItAlert::sharedInstance()->deactivateTimer();
}

void AppDelegate_Pad::applicationWillEnterForeground(UIApplication*)
{
    // Held until the application is active again, which resumes what the
    // user had not paused.
    auto main = MainViewController_Pad::fromStore();
    if (!main)
        return;
    if (auto& player = main->moviePlayer())
        player->pause();
    if (auto& popUp = main->animaitonPopUp(); popUp && popUp->moviePlayer())
        popUp->moviePlayer()->pause();
}

void AppDelegate_Pad::applicationDidBecomeActive(UIApplication*)
{
    RateItAlert::sharedInstance()->activateTimer();
    // On the first activation the content is normally still loading, so the check is skipped until
    // the splash reports that it is loaded.
    if (m_splashController && m_splashController->loaded())
        checkMemory();
    auto main = MainViewController_Pad::fromStore();
    if (!main)
        return;
    main->view()->setUserInteractionEnabled(true);
    // The main movie resumes only if isPauseMovie() is false, which keeps a pause made by the
    // user. The help and pop-up movies below have no such test and play whenever they exist.
    if (auto& player = main->moviePlayer(); player && !main->isPauseMovie())
        player->play();
    if (auto& help = main->helpView(); help && help->moviePlayer())
        help->moviePlayer()->play();
    if (auto& popUp = main->animaitonPopUp(); popUp && popUp->moviePlayer())
        popUp->moviePlayer()->play();
}

void AppDelegate_Pad::checkMemory()
{
    // Available memory (what the system can hand out without swapping), not
    // the bare free pages, which the page cache keeps near zero. Unknown reads
    // as plenty, so that no false alarm is raised.
    uint64_t available = MemoryStatistics::availableBytes().value_or(std::numeric_limits<uint64_t>::max());
    // Integer division drops the fraction: 3,145,727 bytes gives 2 and raises the alert, 3,145,728
    // gives 3 and does not.
    if (available / (1024 * 1024) <= kLowMemoryMiB)
        showStartMemoryAlert();
}

// Button order matters to clickedButtonAtIndex: "How to close" is index 0, "Quit and close" 1 and
// "Go on working" 2, which has no branch there and simply leaves the program running.
void AppDelegate_Pad::showStartMemoryAlert()
{
    auto message = stringWithFormat(NSLocalizedString("%@ may crash  \n if you don't completely close \n other unused apps."), Store::getAppName());
    m_alert = alloc_init<UIAlertView>(&UIAlertView::initWithTitle, NSLocalizedString("Attention"), message,
        std::static_pointer_cast<UIAlertViewDelegate>(self<AppDelegate_Pad>()), NSLocalizedString("How to close"),
        std::vector<std::string> { NSLocalizedString("Quit and close"), NSLocalizedString("Go on working") });
    m_alert->setTag(kMemoryAlertTag);
    m_alert->show();
}

void AppDelegate_Pad::clickedButtonAtIndex(UIAlertView* alert, long buttonIndex)
{
    if (!alert)
        return;
    if (alert->tag() == kContentFailureAlertTag) {
        // An empty exitProcess falls back to std::exit. A function put in its place may return, so
        // the return below keeps control out of the memory alert's branches.
        exitProcess ? exitProcess(1) : std::exit(1);
        return;
    }
    if (alert->tag() != kMemoryAlertTag)
        return;
    if (buttonIndex == 0) {
        auto* url = Store::instance()->memoryWarningData().find("url");
        // The link comes from the remote catalogue: only a web address is opened.
        if (url && url->isString() && isWebAddress(*url->asString())) {
            UIApplication::sharedApplication()->openURL(*url->asString());
            return;
        }
        // This notice has no delegate and no tag, so pressing OK does not come back into this
        // method. It is shown when the link is missing, is not a string or is not a web address.
        m_alert = alloc_init<UIAlertView>(&UIAlertView::initWithTitle, std::string(),
            NSLocalizedString("You do not appear to be connected to the internet"), std::shared_ptr<UIAlertViewDelegate>(),
            NSLocalizedString("OK"), std::vector<std::string> {});
        m_alert->show();
    } else if (buttonIndex == 1) {
        // Quitting must not lose the user's pins and notes.
        saveUserData();
        exitProcess ? exitProcess(0) : std::exit(0);
    }
}

void AppDelegate_Pad::allocContentScreen()
{
    m_contentScreen = alloc_init<ContentScreen_Pad>();
}

void AppDelegate_Pad::releaseContentScreen()
{
    m_contentScreen.reset();
}
