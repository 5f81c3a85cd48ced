// A content file that cannot be read: the alert names the place, the same
// words go to stderr, and the program ends as failed whichever way the user
// leaves: the alert's Quit button or closing the window.

#include "AtlasTeardown.h"
#include "support/TemporaryAppHome.h"

#include "app/AppDelegate_Pad.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "content/Store.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class ContentFailureTest : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("LANGUAGE", "en", 1);
        NSUserDefaults::resetStandardUserDefaults();
        Store::resetInstance();
        MainManager::resetCenter();
        Logic::resetCenter();
        auto folder = home.file("broken-bundle");
        std::filesystem::create_directories(folder);
        // The part's element is never closed: the reader stops at line 4.
        std::ofstream(folder + "/Velmora.xml") << "<?xml version=\"1.0\"?>\n<skeleton>\n  <part header=\"Body\">\n</skeleton>\n";
        NSBundle::setMainBundlePath(folder);
    }

    void TearDown() override { tearDownAtlas(host); }

    // Starts the application and answers what it wrote on stderr meanwhile.
    std::string launch()
    {
        host = std::make_unique<HeadlessHost>();
        delegate = alloc_init<AppDelegate_Pad>();
        delegate->exitProcess = [this](int code) { exitCode = code; };
        testing::internal::CaptureStderr();
        UIApplication::sharedApplication()->setDelegate(delegate);
        UIApplication::sharedApplication()->finishLaunching();
        host->advance(0.2);
        return testing::internal::GetCapturedStderr();
    }

    TemporaryAppHome home;
    std::unique_ptr<HeadlessHost> host;
    std::shared_ptr<AppDelegate_Pad> delegate;
    int exitCode { -1 };
};

TEST_F(ContentFailureTest, TheErrorGoesToStderrWithItsPlace)
{
    std::string errors = launch();
    ASSERT_FALSE(delegate->contentFailure().empty());
    EXPECT_NE(delegate->contentFailure().find("Velmora.xml:4:"), std::string::npos) << delegate->contentFailure();
    EXPECT_NE(errors.find(delegate->contentFailure()), std::string::npos) << "stderr: " << errors;
    ASSERT_EQ(UIAlertView::visibleAlerts().size(), 1u);
}

TEST_F(ContentFailureTest, QuittingAndClosingTheWindowBothFail)
{
    launch();
    auto& application = *UIApplication::sharedApplication();
    EXPECT_EQ(application.exitStatus(), 1) << "closing the window on the alert";

    auto alerts = UIAlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    alerts.back()->tapButtonAtIndex(0);
    host->advance(0.5);
    EXPECT_EQ(exitCode, 1) << "the alert's Quit";
}

} // namespace
