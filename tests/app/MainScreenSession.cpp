/*
 * Launches the application in a headless host and steps the virtual clock until the main screen
 * rests. Both constructors end in start(), which resets the process-wide stores, builds the host
 * and the delegate, launches, and waits. A launch that does not come to rest within the limit is
 * not thrown but kept in m_started, so a test checks started() before it uses the controller.
 */
#include "MainScreenSession.h"
#include "MainScreenIdle.h"
#include "AtlasTeardown.h"

#include "support/TestPaths.h"
#include "support/VirtualClockSteps.h"

#include "app/AppDelegate_Pad.h"
#include "app/LoadingProcess.h"
#include "app/MainViewController_Pad.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "engine/MainTransitionView.h"
#include "content/Store.h"
#include "engine/SystemAreaLoader.h"
#include "kit/categories/UIControlAdditional.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIApplication.h"

#include <cstdlib>
#include <filesystem>

MainScreenSession::MainScreenSession(const std::string& bundleName, double scale, bool tallScreen)
{
    start(bundleName, scale, tallScreen);
}

MainScreenSession::MainScreenSession(const std::string& bundleName, const std::string& previousHome)
{
    // The files must be in the home before start() launches the program, or it would come up as on
    // a first run.
    std::filesystem::copy(previousHome, m_home.path(), std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    start(bundleName, 1, false);
}

void MainScreenSession::start(const std::string& bundleName, double scale, bool tallScreen)
{
    setenv("LANGUAGE", "en", 1);
    // These objects are shared by the whole process, so they are reset before the launch and
    // nothing of an earlier session is carried into this one.
    NSUserDefaults::resetStandardUserDefaults();
    Store::resetInstance();
    MainManager::resetCenter();
    Logic::resetCenter();
    // A started program remembers no control press: the virtual clock runs
    // the same times in every session, and a press stamped by an earlier
    // session would swallow this one's first press at that time.
    setLastTrackingBeginTime(0);
    // A name such as "main" becomes <build>/bundles/reduced/main; a path that begins with a slash
    // is taken as it stands.
    NSBundle::setMainBundlePath(bundleName.starts_with("/") ? bundleName : buildDirectory() + "/bundles/reduced/" + bundleName);
    m_host = std::make_unique<HeadlessHost>(HeadlessHost::Options { .tallScreen = tallScreen, .scale = scale });
    // Registered before the launch so that the first end of a preparation is counted. The block
    // holds `this`, which is why the destructor removes the observer.
    m_endObserver = NSNotificationCenter::defaultCenter().addObserverForName("UNBCreateImagesEnd", nullptr,
        [this](const NSNotification&) { ++m_imagesEnded; });
    m_delegate = alloc_init<AppDelegate_Pad>();
    // Exiting does nothing here, so the delegate cannot end the test process through this hook.
    m_delegate->exitProcess = [](int) { };
    auto& application = UIApplication::sharedApplication();
    application->setDelegate(m_delegate);
    application->finishLaunching();
    // Early in the launch no images are being created either, so the count of ended preparations
    // tells finished from not yet begun. The null checks come first because idle() reads the
    // loading process without testing it.
    m_started = runUntil([this] {
        auto main = controller();
        return main && main->loadingProcess() && m_imagesEnded > 0 && main->loadingProcess()->progress() >= 1
            && main->loadingProcess()->view()->alpha() == 0 && !m_delegate->splashController() && !main->isCreatingImages() && idle();
    }, 30);
    // Past the loading display's fade and the first rebuild of the part buttons.
    m_host->advance(1.0);
}

MainScreenSession::~MainScreenSession()
{
    NSNotificationCenter::defaultCenter().removeObserver(m_endObserver.get());
    tearDownAtlas(m_host);
}

std::shared_ptr<MainViewController_Pad> MainScreenSession::controller() const
{
    return MainViewController_Pad::fromStore();
}

bool MainScreenSession::runUntil(const std::function<bool()>& done, double limit)
{
    return stepVirtualClockUntil(done, limit);
}

bool MainScreenSession::idle() const
{
    auto main = controller();
    return main && mainScreenIsIdle(*main);
}

CGPoint MainScreenSession::windowPoint(const UIView& view, CGPoint point) const
{
    return view.convertPointToView(point, nullptr);
}

std::string MainScreenSession::outputFile(const std::string& name) const
{
    auto folder = buildDirectory() + "/test-output/app";
    std::filesystem::create_directories(folder);
    return folder + "/" + name;
}
