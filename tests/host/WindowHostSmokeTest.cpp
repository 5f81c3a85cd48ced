#include "SampleScreen.h"
#include "support/TestPaths.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/UIImage.h"
#include "platform/host/WindowHost.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIApplicationDelegate.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <string_view>
#include <thread>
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

// The sample screen, and something scheduled at the launch.
class LaunchTimerDelegate : public SampleDelegate {
public:
    bool didFinishLaunchingWithOptions(UIApplication* application) override
    {
        SampleDelegate::didFinishLaunchingWithOptions(application);
        if (launched)
            launched();
        return true;
    }
    std::function<void()> launched;
};

std::string laterFramePath(const std::string& firstFramePath) { return firstFramePath + ".later.png"; }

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
    // The first frame, and one while the spinner turns (composed where it
    // turns only).
    unsigned saved = 0;
    host.setFrameObserver([&](WindowHost& h) {
        if (h.framesShown() != 1 && h.framesShown() != 4)
            return;
        std::string path = h.framesShown() == 1 ? output : laterFramePath(output);
        if (auto image = h.readWindowPixels()) {
            auto bytes = ImageCodec::encodePNG(*image);
            if (FILE* file = std::fopen(path.c_str(), "wb")) {
                saved += std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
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
            EXPECT_LT(h.pixelsOfLastFrame(), 640 * 960 / 20) << "the turning spinner is composed alone, not the window";
            stopActivityIndicators(*UIApplication::sharedApplication()->keyWindow());
        }
        // Turns keep a beat of a sixtieth of a second or longer: by turn 40
        // what stopping set off (the spinner's fade) has ended.
        if (h.turnsRun() == 40)
            framesWhenIdle = h.framesShown();
        if (h.turnsRun() == 100) {
            // The window system may still expose or focus the window now and then, and a
            // window event redraws once; sixty turns drawn in full would be sixty frames.
            EXPECT_LE(h.framesShown() - framesWhenIdle, 6u) << "frames drawn while the screen stood still";
            h.requestClose();
        }
    });
    auto delegate = std::make_shared<SampleDelegate>();
    EXPECT_EQ(host.run(delegate), 0);
    EXPECT_EQ(saved, 2u);
    EXPECT_GE(framesWhenIdle, 1u);
    EXPECT_TRUE(delegate->terminated) << "closing the window terminates the application";
    UIApplication::sharedApplication()->reset();
}

// Runs this program again with only `filter`'s tests, with the child variable
// set to `childValue`: under xvfb-run on a screen of `screen` (such as
// "800x1100"), or with no display at all when `screen` is empty. Answers the
// child's exit status, or -1 when it did not exit.
int runChild(const std::string& filter, const std::string& childValue, const std::string& screen)
{
    std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::string variable = std::string(kChildVariable) + "=" + childValue;
    // SDL's display libraries (D-Bus, the X11 libraries it loads) keep
    // buffers for the life of the process; the UIKit code the child runs is
    // leak-checked by the headless tests.
    std::string lsan = "LSAN_OPTIONS=detect_leaks=0";
    std::vector<std::string> arguments;
    if (!screen.empty())
        arguments = { "xvfb-run", "-a", "-s", "-screen 0 " + screen + "x24" };
    arguments.push_back(self);
    arguments.push_back("--gtest_filter=" + filter);
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        std::string_view entry = *e;
        bool display = entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=") || entry.starts_with("SDL_VIDEODRIVER=");
        if (!(screen.empty() && display))
            envp.push_back(*e);
    }
    envp.push_back(variable.data());
    envp.push_back(lsan.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0][0] == '/' ? argv[0] : "/usr/bin/xvfb-run", nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(WindowHostSmoke, OpensAWindowUnderXvfbAndShowsTheScreen)
{
    if (std::getenv(kChildVariable))
        GTEST_SKIP();
    if (access("/usr/bin/xvfb-run", X_OK) != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    std::string output = buildDirectory() + "/window_host_smoke.png";
    std::filesystem::remove(output);
    EXPECT_EQ(runChild("WindowHostSmokeChild.ShowsTheSampleScreen", output, "800x1100"), 0);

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

    // Frames composed where only the spinner turns leave the rest of the
    // window as the first frame showed it.
    auto later = UIImage::imageWithContentsOfFile(laterFramePath(output));
    ASSERT_TRUE(later) << "the child saved no later picture of its window";
    auto& again = *later->CGImage();
    ASSERT_EQ(again.width(), pixels.width());
    ASSERT_EQ(again.height(), pixels.height());
    size_t left = pixels.width(), top = pixels.height(), right = 0, bottom = 0;
    for (size_t y = 0; y < pixels.height(); ++y)
        for (size_t x = 0; x < pixels.width(); ++x) {
            auto a = pixels.pixelAt(x, y), b = again.pixelAt(x, y);
            if (std::abs(int(a.red) - int(b.red)) + std::abs(int(a.green) - int(b.green)) + std::abs(int(a.blue) - int(b.blue)) > 6) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
        }
    ASSERT_LT(left, right) << "the spinner turned between the two pictures";
    EXPECT_LT((right - left) * (bottom - top), pixels.width() * pixels.height() / 20)
        << "changed between " << left << "," << top << " and " << right << "," << bottom;
}

// Runs in a child with a display of 1080 lines: the tall screen, 1136 pixels
// high at scale 2, shows at the largest scale that fits.
TEST(WindowHostTallChild, FitsTheDisplay)
{
    if (!std::getenv(kChildVariable))
        GTEST_SKIP() << "runs only inside its parent";
    WindowHost host({ .tallScreen = true });
    ASSERT_TRUE(host.open()) << host.error();
    EXPECT_EQ(host.windowScale(), 1.9);
    EXPECT_EQ(UIScreen::mainScreen()->scale(), 2) << "the device keeps its scale";
    CGImageRef shown;
    host.setFrameObserver([&](WindowHost& h) {
        shown = h.readWindowPixels();
        h.requestClose();
    });
    host.run(std::make_shared<SampleDelegate>());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), 608u);
    EXPECT_EQ(shown->height(), 1079u);
    // The sample screen's first button, 20 points from the left and 100 down.
    auto button = shown->pixelAt(size_t(1.9 * 25), size_t(1.9 * 110));
    EXPECT_NEAR(button.red, 41, 3);
    EXPECT_NEAR(button.blue, 191, 3);
    UIApplication::sharedApplication()->reset();
}

TEST(WindowHostSmoke, ATallWindowFitsADisplayOf1080Lines)
{
    if (std::getenv(kChildVariable))
        GTEST_SKIP();
    if (access("/usr/bin/xvfb-run", X_OK) != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    EXPECT_EQ(runChild("WindowHostTallChild.FitsTheDisplay", "tall", "1920x1080"), 0);
}

// Runs in a child: the launch's screen is drawn before what the launch
// scheduled runs; work that another thread hands the main thread, and timers
// that fall due, run as they come rather than once per frame (the start-up is
// a chain of such steps). Counted in frames and turns of the loop, not seconds.
TEST(WindowHostWakeChild, HandOversAndTimersDoNotWaitForTheFrame)
{
    if (!std::getenv(kChildVariable))
        GTEST_SKIP() << "runs only inside its parent";
    WindowHost host({});
    ASSERT_TRUE(host.open()) << host.error();
    constexpr int kSteps = 40;
    std::atomic<int> handedOver { 0 };
    int timersRun = 0;
    // The most steps run between two turns' ends. A loop that ran such work
    // only at the end of its frame runs one, now and then two, a turn: each
    // step waits for the one before.
    int mostHandOversInATurn = 0, mostTimersInATurn = 0, handOversBefore = 0, timersBefore = 0;
    bool handingOver = false, timing = false;
    std::thread worker;
    // The launch's own timer, due at once, finds its screen drawn already.
    auto delegate = std::make_shared<LaunchTimerDelegate>();
    unsigned framesWhenLaunchTimerRan = 0;
    delegate->launched = [&] {
        NSRunLoop::mainRunLoop().dispatchAfter(0, [&] { framesWhenLaunchTimerRan = host.framesShown(); });
    };
    std::function<void()> chainTimer = [&] {
        if (++timersRun < kSteps)
            NSRunLoop::mainRunLoop().dispatchAfter(0.001, chainTimer);
    };
    host.setTurnObserver([&](WindowHost& h) {
        if (handingOver) {
            mostHandOversInATurn = std::max(mostHandOversInATurn, handedOver - handOversBefore);
            handOversBefore = handedOver;
        }
        if (timing) {
            mostTimersInATurn = std::max(mostTimersInATurn, timersRun - timersBefore);
            timersBefore = timersRun;
        }
        if (h.turnsRun() == 5) {
            handingOver = true;
            // Paced as the image preparation hands over its frames, so the
            // loop has gone back to waiting before each one.
            worker = std::thread([&] {
                for (int i = 0; i < kSteps; ++i) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    NSRunLoop::mainRunLoop().postAndWait([&] { ++handedOver; });
                }
            });
        } else if (handingOver && handedOver == kSteps) {
            handingOver = false;
            timing = true;
            NSRunLoop::mainRunLoop().dispatchAfter(0.001, chainTimer);
        } else if (timing && timersRun == kSteps) {
            timing = false;
            h.requestClose();
        }
        if (h.turnsRun() > 1200)
            h.requestClose();
    });
    host.run(delegate);
    EXPECT_GE(framesWhenLaunchTimerRan, 1u) << "the launch's timer ran before its screen was drawn";
    // A worker still handing over is let through before it is joined.
    NSRunLoop::mainRunLoop().runUntil([&] { return handedOver == kSteps; }, 10);
    if (worker.joinable())
        worker.join();
    EXPECT_EQ(handedOver, kSteps);
    EXPECT_EQ(timersRun, kSteps);
    EXPECT_GE(mostHandOversInATurn, 4) << "hand-overs from a worker waited for frames";
    EXPECT_GE(mostTimersInATurn, 4) << "timers due waited for frames";
    UIApplication::sharedApplication()->reset();
}

TEST(WindowHostSmoke, HandOversAndTimersRunWithinTheFrame)
{
    if (std::getenv(kChildVariable))
        GTEST_SKIP();
    if (access("/usr/bin/xvfb-run", X_OK) != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    EXPECT_EQ(runChild("WindowHostWakeChild.HandOversAndTimersDoNotWaitForTheFrame", "wake", "800x1100"), 0);
}

// Runs in a child: closing the window ends the run with the status the
// application has set (a failed start closes with a failure).
TEST(WindowHostExitChild, ClosingAnswersTheApplicationsStatus)
{
    if (!std::getenv(kChildVariable))
        GTEST_SKIP() << "runs only inside its parent";
    WindowHost host({});
    ASSERT_TRUE(host.open()) << host.error();
    host.setFrameObserver([](WindowHost& h) {
        UIApplication::sharedApplication()->setExitStatus(3);
        h.requestClose();
    });
    EXPECT_EQ(host.run(std::make_shared<SampleDelegate>()), 3);
    UIApplication::sharedApplication()->reset();
}

TEST(WindowHostSmoke, ClosingTheWindowEndsWithTheApplicationsStatus)
{
    if (std::getenv(kChildVariable))
        GTEST_SKIP();
    if (access("/usr/bin/xvfb-run", X_OK) != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    EXPECT_EQ(runChild("WindowHostExitChild.ClosingAnswersTheApplicationsStatus", "exit", "800x1100"), 0);
}

// Runs in a child with no display: the window cannot open, and says why,
// rather than drawing off screen unseen.
TEST(WindowHostNoDisplayChild, OpenFailsAndSaysWhy)
{
    if (!std::getenv(kChildVariable))
        GTEST_SKIP() << "runs only inside its parent";
    WindowHost host({});
    EXPECT_FALSE(host.open());
    EXPECT_NE(host.error().find("display"), std::string::npos) << host.error();
}

TEST(WindowHostSmoke, WithoutADisplayTheWindowDoesNotOpen)
{
    if (std::getenv(kChildVariable))
        GTEST_SKIP();
    EXPECT_EQ(runChild("WindowHostNoDisplayChild.OpenFailsAndSaysWhy", "none", ""), 0);
}

TEST(WindowHostScale, TheLargestScaleThatFitsTheDisplay)
{
    struct Case {
        const char* name;
        CGSize screen;
        CGSize display;
        double scale;
    } cases[] = {
        { "the short screen on 1080 lines", { 320, 480 }, { 1920, 1080 }, 2 },
        { "the tall screen on 1080 lines", { 320, 568 }, { 1920, 1080 }, 1.9 },
        { "the tall screen on 1200 lines", { 320, 568 }, { 1920, 1200 }, 2 },
        { "a narrow display", { 320, 480 }, { 480, 1080 }, 1.5 },
        { "the tall screen on 768 lines, under a panel", { 320, 568 }, { 1366, 740 }, 1.3 },
        { "never below one half", { 320, 568 }, { 200, 200 }, 0.5 },
    };
    for (auto& c : cases)
        EXPECT_DOUBLE_EQ(WindowHost::fittingScale(c.screen, c.display, 2), c.scale) << c.name;
}

} // namespace
