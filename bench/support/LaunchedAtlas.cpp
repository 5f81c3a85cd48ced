#include "LaunchedAtlas.h"

#include "app/AppDelegate_Pad.h"
#include "app/MainViewController_Pad.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/uikit/UIApplication.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string fullBundle()
{
    // The benchmarks run from the build folder or from their own folder inside it.
    for (auto candidate : { "bundles/full/main", "../../bundles/full/main" }) {
        if (std::filesystem::exists(std::string(candidate) + "/Velmora.xml"))
            return std::filesystem::absolute(candidate).string();
    }
    return "bundles/full/main";
}

}

LaunchedAtlas::LaunchedAtlas(const char* homeTemplate, HeadlessHost::Options options)
{
    std::string folder = homeTemplate;
    if (mkdtemp(folder.data())) {
        m_home = folder;
        setenv("VELMORA_HOME", folder.data(), 1);
    }
    setenv("LANGUAGE", "en", 1);
    NSRunLoop::mainRunLoop();
    NSUserDefaults::resetStandardUserDefaults();
    NSBundle::setMainBundlePath(fullBundle());
    m_host = std::make_unique<HeadlessHost>(options);
    m_observer = NSNotificationCenter::defaultCenter().addObserverForName("UNBCreateImagesEnd", nullptr,
        [this](const NSNotification&) { ++m_ended; });
    m_delegate = alloc_init<AppDelegate_Pad>();
    UIApplication::sharedApplication()->setDelegate(m_delegate);
    UIApplication::sharedApplication()->finishLaunching();
    for (int i = 0; i < 2000 && m_ended.load() == 0; ++i) {
        m_host->advance(0.05);
        NSRunLoop::mainRunLoop().runUntil([&] { return m_ended.load() > 0; }, 0.02);
    }
}

LaunchedAtlas::~LaunchedAtlas()
{
    if (m_home.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(m_home, ignored);
}

std::shared_ptr<MainViewController_Pad> LaunchedAtlas::controller() const
{
    return MainViewController_Pad::fromStore();
}
