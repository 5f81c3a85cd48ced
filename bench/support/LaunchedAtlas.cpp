/*
 * Brings the application up for a benchmark: a fresh home and the bundle path are set first, then
 * the host is made and the delegate launched, and the host is stepped until a notification raises
 * m_ended. The order matters, since the launch runs on the settings made before it.
 */
#include "LaunchedAtlas.h"
#include "DemoBundle.h"

#include "app/AppDelegate_Pad.h"
#include "app/MainViewController_Pad.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/uikit/UIApplication.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

LaunchedAtlas::LaunchedAtlas(const char* homeTemplate, HeadlessHost::Options options)
{
    // Comes first because it may end the process, before any temporary home exists to be left
    // behind.
    const std::string bundle = fullDemoBundle();
    std::string folder = homeTemplate;
    if (mkdtemp(folder.data())) {
        // mkdtemp fills in the pattern in place. m_home is set only on success, so removeHome
        // deletes nothing but a folder made here.
        m_home = folder;
        setenv("VELMORA_HOME", folder.data(), 1);
    }
    setenv("LANGUAGE", "en", 1);
    NSRunLoop::mainRunLoop();
    NSUserDefaults::resetStandardUserDefaults();
    NSBundle::setMainBundlePath(bundle);
    m_host = std::make_unique<HeadlessHost>(options);
    // Registered before the launch so that the first ending cannot be missed.
    m_observer = NSNotificationCenter::defaultCenter().addObserverForName("UNBCreateImagesEnd", nullptr,
        [this](const NSNotification&) { ++m_ended; });
    m_delegate = alloc_init<AppDelegate_Pad>();
    UIApplication::sharedApplication()->setDelegate(m_delegate);
    UIApplication::sharedApplication()->finishLaunching();
    // At most 2000 rounds of 0.05, which is 100 on the host's clock.
    for (int i = 0; i < 2000 && m_ended.load() == 0; ++i) {
        m_host->advance(0.05);
        NSRunLoop::mainRunLoop().runUntil([&] { return m_ended.load() > 0; }, 0.02);
    }
    if (m_ended.load() == 0 || !controller()) {
        std::fprintf(stderr, "the application on %s never showed its first organ picture\n", bundle.c_str());
        // _Exit runs no destructors, so the home is removed by hand.
        removeHome();
        // At once: the renderer's threads may still be running.
        std::_Exit(1);
    }
}

LaunchedAtlas::~LaunchedAtlas()
{
    removeHome();
}

void LaunchedAtlas::removeHome()
{
    if (m_home.empty())
        return;
    // With an error code remove_all reports failure without throwing, which suits a call from the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_home, ignored);
}

std::shared_ptr<MainViewController_Pad> LaunchedAtlas::controller() const
{
    return MainViewController_Pad::fromStore();
}
