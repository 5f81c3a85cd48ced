#include "SampleScreen.h"
#include "support/TestPaths.h"

#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/UIImage.h"
#include "platform/host/WindowHost.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIApplicationDelegate.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

const char* const kChildVariable = "VELMORA_WINDOW_SMOKE_OUTPUT";

class SampleDelegate : public UIApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(UIApplication*) override
    {
        window = alloc_init<UIWindow>(&UIWindow::initWithFrame, UIScreen::mainScreen()->bounds());
        buildSampleScreen(*window);
        window->makeKeyAndVisible();
        return true;
    }
    void applicationWillTerminate(UIApplication*) override { terminated = true; }

    std::shared_ptr<UIWindow> window;
    bool terminated { false };
};

void stopActivityIndicators(UIView& view)
{
    if (auto* spinner = dynamic_cast<UIActivityIndicatorView*>(&view))
        spinner->stopAnimating();
    for (auto& subview : view.subviews())
        stopActivityIndicators(*subview);
}

// Runs in the child started under Xvfb: shows the sample screen, saves the
// window's pixels after a few frames and closes the window.
TEST(WindowHostSmokeChild, ShowsTheSampleScreen)
{
    const char* output = std::getenv(kChildVariable);
    if (!output)
        GTEST_SKIP() << "runs only inside the Xvfb smoke test";
    WindowHost host({});
    ASSERT_TRUE(host.open()) << host.error();
    bool saved = false;
    host.setFrameObserver([&](WindowHost& h) {
        if (h.framesShown() != 1)
            return;
        if (auto image = h.readWindowPixels()) {
            auto bytes = ImageCodec::encodePNG(*image);
            if (FILE* file = std::fopen(output, "wb")) {
                saved = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
                std::fclose(file);
            }
        }
    });
    // The spinning activity indicator draws every frame; once it stops, a
    // second of a screen where nothing changes is not drawn at all, where it
    // was drawn sixty times a second.
    unsigned framesWhenIdle = 0;
    host.setTurnObserver([&](WindowHost& h) {
        if (h.turnsRun() == 5) {
            EXPECT_GE(h.framesShown(), 4u) << "the spinner turns";
            stopActivityIndicators(*UIApplication::sharedApplication()->keyWindow());
        }
        if (h.turnsRun() == 10)
            framesWhenIdle = h.framesShown();
        if (h.turnsRun() == 70) {
            EXPECT_EQ(h.framesShown(), framesWhenIdle) << "frames drawn while the screen stood still";
            h.requestClose();
        }
    });
    auto delegate = std::make_shared<SampleDelegate>();
    EXPECT_EQ(host.run(delegate), 0);
    EXPECT_TRUE(saved);
    EXPECT_GE(framesWhenIdle, 1u);
    EXPECT_TRUE(delegate->terminated) << "closing the window terminates the application";
    UIApplication::sharedApplication()->reset();
}

TEST(WindowHostSmoke, OpensAWindowUnderXvfbAndShowsTheScreen)
{
    if (std::getenv(kChildVariable))
        GTEST_SKIP();
    if (access("/usr/bin/xvfb-run", X_OK) != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    std::string output = buildDirectory() + "/window_host_smoke.png";
    std::filesystem::remove(output);
    std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::string variable = std::string(kChildVariable) + "=" + output;
    // SDL's display libraries (D-Bus, the X11 libraries it loads) keep
    // buffers for the life of the process; the UIKit code the child runs is
    // leak-checked by the headless tests.
    std::string lsan = "LSAN_OPTIONS=detect_leaks=0";
    std::vector<std::string> arguments { "xvfb-run", "-a", "-s", "-screen 0 800x1100x24", self,
        "--gtest_filter=WindowHostSmokeChild.ShowsTheSampleScreen" };
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
        envp.push_back(*e);
    envp.push_back(variable.data());
    envp.push_back(lsan.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, "/usr/bin/xvfb-run", nullptr, nullptr, argv.data(), envp.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    auto image = UIImage::imageWithContentsOfFile(output);
    ASSERT_TRUE(image) << "the child saved no picture of its window";
    auto& pixels = *image->CGImage();
    EXPECT_EQ(pixels.width(), 640u);
    EXPECT_EQ(pixels.height(), 960u);
    auto background = pixels.pixelAt(4, 4);
    EXPECT_NEAR(background.red, 240, 2);
    auto button = pixels.pixelAt(2 * 20, 2 * 100);
    EXPECT_NEAR(button.red, 41, 3);
    EXPECT_NEAR(button.green, 115, 3);
    EXPECT_NEAR(button.blue, 191, 3);
}

} // namespace
