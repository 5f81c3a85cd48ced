#include "SampleScreen.h"
#include "XvfbDisplay.h"
#include "support/MouseEvents.h"
#include "support/TestPaths.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/host/WindowHost.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIApplicationDelegate.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

const char* const kChildVariable = "VELMORA_WINDOW_SMOKE_CHILD";
// What a child waits for on the real clock comes long before this on any
// machine, however loaded; past it the child fails rather than hangs.
constexpr auto kChildLimit = std::chrono::seconds(60);

class SampleDelegate : public UIApplicationDelegate {
public:
    explicit SampleDelegate(SampleScreenOptions options = {})
        : options_(options)
    {
    }
    bool didFinishLaunchingWithOptions(UIApplication*) override
    {
        window = alloc_init<UIWindow>(&UIWindow::initWithFrame, UIScreen::mainScreen()->bounds());
        buildSampleScreen(*window, options_);
        window->makeKeyAndVisible();
        return true;
    }
    void applicationWillTerminate(UIApplication*) override { terminated = true; }

    std::shared_ptr<UIWindow> window;
    bool terminated { false };

private:
    SampleScreenOptions options_;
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

// A view over the whole window that hears every touch.
class TouchRecorder : public UIView {
public:
    void touchesBegan(const UITouchSet&, UIEvent*) override
    {
        if (began)
            began();
    }
    void touchesEnded(const UITouchSet&, UIEvent*) override
    {
        if (ended)
            ended();
    }
    std::function<void()> began;
    std::function<void()> ended;
};

UIActivityIndicatorView* findSpinner(UIView& view)
{
    if (auto* spinner = dynamic_cast<UIActivityIndicatorView*>(&view))
        return spinner;
    for (auto& subview : view.subviews())
        if (auto* spinner = findSpinner(*subview))
            return spinner;
    return nullptr;
}

bool animatesAt(const CALayer& layer, double time)
{
    if (layer.isAnimatingAt(time))
        return true;
    for (auto& sublayer : layer.sublayers())
        if (animatesAt(*sublayer, time))
            return true;
    return false;
}

// The smallest rectangle holding every pixel that differs between two
// pictures of one size (null when none does).
CGRect changedArea(const CGImage& a, const CGImage& b)
{
    size_t left = a.width(), top = a.height(), right = 0, bottom = 0;
    for (size_t y = 0; y < a.height(); ++y)
        for (size_t x = 0; x < a.width(); ++x) {
            auto p = a.pixelAt(x, y), q = b.pixelAt(x, y);
            if (std::abs(int(p.red) - int(q.red)) + std::abs(int(p.green) - int(q.green)) + std::abs(int(p.blue) - int(q.blue)) > 6) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
        }
    if (left >= right)
        return CGRectNull;
    return CGRectMake(CGFloat(left), CGFloat(top), CGFloat(right - left), CGFloat(bottom - top));
}

// Runs in the child started under Xvfb. The window shows the sample screen,
// where only the spinner moves. Every frame composed because it turns is
// composed where it turns, and leaves the rest of the window as the last
// frame composed in whole showed it. Once it stops, a still screen is not
// composed at all, where it was sixty times a second; only the window
// system's own asks (the window shown again) draw it.
//
// Frames are told apart by why they were composed, not by their number:
// how many come before the spinner turns, or between two window events, is
// the machine's pace.
TEST(WindowHostSmokeChild, ShowsTheSampleScreen)
{
    if (!std::getenv(kChildVariable))
        GTEST_SKIP() << "runs only inside its parent";
    WindowHost host({});
    ASSERT_TRUE(host.open()) << host.error();
    using Cause = WindowHost::FrameCause;
    constexpr long kWindowPixels = 640 * 960;
    constexpr unsigned kTurnedFrames = 3;
    // Turns looked at on the still screen: a screen drawn each turn would
    // show some sixty frames.
    constexpr unsigned kStillTurns = 60;
    enum class Phase { Turning, Stopping, Still, Closing } phase = Phase::Turning;
    CGImageRef whole;
    bool firstFrameLookedAt = false;
    CGRect spinnerPixels = CGRectNull;
    unsigned framesTurned = 0, framesWhileStill = 0, stillSince = 0;
    uint64_t changesShown = 0;
    host.setFrameObserver([&](WindowHost& h) {
        changesShown = CALayer::modelChanges();
        if (phase == Phase::Still && h.causeOfLastFrame() != Cause::WindowSystem)
            ++framesWhileStill;
        if (phase == Phase::Still || phase == Phase::Closing)
            return;
        auto picture = h.readWindowPixels();
        ASSERT_TRUE(picture);
        if (!firstFrameLookedAt) {
            firstFrameLookedAt = true;
            EXPECT_EQ(picture->width(), 640u);
            EXPECT_EQ(picture->height(), 960u);
            EXPECT_NEAR(picture->pixelAt(4, 4).red, 240, 2) << "the screen's background";
            auto button = picture->pixelAt(2 * 20, 2 * 100);
            EXPECT_NEAR(button.red, 41, 3);
            EXPECT_NEAR(button.green, 115, 3);
            EXPECT_NEAR(button.blue, 191, 3);
        }
        if (h.causeOfLastFrame() != Cause::Animations) {
            whole = picture;
            return;
        }
        if (phase != Phase::Turning)
            return;
        ASSERT_TRUE(whole) << "the first frame is composed in whole";
        if (CGRectIsNull(spinnerPixels)) {
            auto* spinner = findSpinner(*UIApplication::sharedApplication()->keyWindow());
            ASSERT_TRUE(spinner);
            CGRect points = spinner->convertRectToView(spinner->bounds(), nullptr);
            // A pixel or two of smoothing where the turned picture meets the background.
            CGFloat scale = h.windowScale();
            spinnerPixels = CGRectInset(CGRectMake(points.origin.x * scale, points.origin.y * scale, points.size.width * scale,
                                            points.size.height * scale),
                -2, -2);
        }
        EXPECT_LT(h.pixelsOfLastFrame(), kWindowPixels / 20) << "the turning spinner is composed alone, not the window";
        CGRect changed = changedArea(*whole, *picture);
        if (CGRectIsNull(changed))
            return;
        ++framesTurned;
        EXPECT_TRUE(CGRectContainsRect(spinnerPixels, changed))
            << "changed outside the spinner since the last whole frame: " << changed.origin.x << "," << changed.origin.y << " "
            << changed.size.width << "x" << changed.size.height;
    });
    auto deadline = std::chrono::steady_clock::now() + kChildLimit;
    host.setTurnObserver([&](WindowHost& h) {
        auto& window = *UIApplication::sharedApplication()->keyWindow();
        if (phase == Phase::Turning && framesTurned >= kTurnedFrames) {
            findSpinner(window)->stopAnimating();
            phase = Phase::Stopping;
        } else if (phase == Phase::Stopping && !animatesAt(*window.layer(), CACurrentMediaTime())
            && CALayer::modelChanges() == changesShown) {
            // Nothing moves, and the last frame shows the layers as they are.
            phase = Phase::Still;
            stillSince = h.turnsRun();
        } else if (phase == Phase::Still && h.turnsRun() - stillSince >= kStillTurns) {
            phase = Phase::Closing;
            h.requestClose();
        }
        if (phase != Phase::Closing && std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << (phase == Phase::Turning ? "the spinner was not composed turning alone"
                                                      : "the screen did not come to rest after the spinner stopped")
                          << " within " << kChildLimit.count() << " s (" << framesTurned << " frames showed it turned)";
            phase = Phase::Closing;
            h.requestClose();
        }
    });
    auto delegate = std::make_shared<SampleDelegate>(SampleScreenOptions { .flashScrollIndicators = false });
    EXPECT_EQ(host.run(delegate), 0);
    EXPECT_GE(framesTurned, kTurnedFrames);
    EXPECT_EQ(framesWhileStill, 0u) << "frames composed, not asked for by the window system, while the screen stood still";
    EXPECT_TRUE(delegate->terminated) << "closing the window terminates the application";
    UIApplication::sharedApplication()->reset();
}

// Runs this program again with only `filter`'s tests, with the child variable
// set to `childValue`: on an Xvfb display of its own with a screen of
// `screen` (such as "800x1100"), or with no display at all when `screen` is
// empty. Answers the child's exit status, or -1 when it did not exit.
int runChild(const std::string& filter, const std::string& childValue, const std::string& screen)
{
    std::optional<XvfbDisplay> display;
    if (!screen.empty()) {
        display.emplace(screen);
        if (display->name().empty()) {
            ADD_FAILURE() << display->error();
            return -1;
        }
    }
    std::string self = std::filesystem::read_symlink("/proc/self/exe");
    std::string variable = std::string(kChildVariable) + "=" + childValue;
    std::string displayVariable = display ? "DISPLAY=" + display->name() : "";
    // SDL's display libraries (D-Bus, the X11 libraries it loads) keep
    // buffers for the life of the process; the UIKit code the child runs is
    // leak-checked by the headless tests.
    std::string lsan = "LSAN_OPTIONS=detect_leaks=0";
    std::vector<std::string> arguments { self, "--gtest_filter=" + filter };
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The child sees only the display given to it.
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        std::string_view entry = *e;
        if (!(entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=") || entry.starts_with("SDL_VIDEODRIVER=")))
            envp.push_back(*e);
    }
    if (display)
        envp.push_back(displayVariable.data());
    envp.push_back(variable.data());
    envp.push_back(lsan.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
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
    if (!XvfbDisplay::installed())
        GTEST_SKIP() << "Xvfb is not installed";
    EXPECT_EQ(runChild("WindowHostSmokeChild.ShowsTheSampleScreen", "sample", "800x1100"), 0);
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
    if (!XvfbDisplay::installed())
        GTEST_SKIP() << "Xvfb is not installed";
    EXPECT_EQ(runChild("WindowHostTallChild.FitsTheDisplay", "tall", "1920x1080"), 0);
}

// Runs in a child: the launch's screen is drawn before what the launch
// scheduled runs, and work that another thread hands the main thread runs as
// it comes rather than at the end of the frame (the start-up is a chain of
// such steps). A worker hands a step over and then clicks: the step has run
// by the time the click reaches the window, wherever in the frame the two
// come and however fast the machine runs, for the step's wake-up is ahead of
// the click among the window's events. A loop that left such work for the
// frame's end would let the click overtake it. (When the loop's wait ends for
// a timer is the beat's rule, tested on its own.)
TEST(WindowHostWakeChild, HandOversRunBeforeWhatComesAfterThem)
{
    if (!std::getenv(kChildVariable))
        GTEST_SKIP() << "runs only inside its parent";
    WindowHost host({});
    ASSERT_TRUE(host.open()) << host.error();
    constexpr int kRounds = 20;
    auto& loop = NSRunLoop::mainRunLoop();
    // Written on the main thread, read by the worker under the mutex.
    std::mutex mutex;
    std::condition_variable roundOver;
    int handedOver = 0, clicks = 0, overtaken = 0, lifts = 0, roundsOver = 0;
    bool workerDone = false;
    std::thread worker;
    auto delegate = std::make_shared<LaunchTimerDelegate>();
    unsigned framesWhenLaunchTimerRan = 0;
    delegate->launched = [&] {
        // A still screen: between the rounds the loop only waits.
        findSpinner(*delegate->window)->stopAnimating();
        auto recorder = alloc_init<TouchRecorder>(&UIView::initWithFrame, delegate->window->bounds());
        recorder->began = [&] {
            std::lock_guard lock(mutex);
            if (handedOver <= clicks)
                ++overtaken;
            ++clicks;
        };
        recorder->ended = [&] {
            std::lock_guard lock(mutex);
            ++lifts;
        };
        delegate->window->addSubview(recorder);
        // The launch's own timer, due at once, finds its screen drawn already.
        loop.dispatchAfter(0, [&] {
            framesWhenLaunchTimerRan = host.framesShown();
            worker = std::thread([&] {
                std::unique_lock lock(mutex);
                for (int i = 0; i < kRounds; ++i) {
                    lock.unlock();
                    loop.post([&] {
                        std::lock_guard lock(mutex);
                        ++handedOver;
                    });
                    SDL_Event press = mouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 100);
                    SDL_Event lift = mouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 100);
                    SDL_PushEvent(&press);
                    SDL_PushEvent(&lift);
                    lock.lock();
                    if (!roundOver.wait_for(lock, kChildLimit, [&] { return roundsOver > i; }))
                        break;
                }
                workerDone = true;
            });
        });
    };
    auto deadline = std::chrono::steady_clock::now() + kChildLimit;
    bool closing = false;
    host.setTurnObserver([&](WindowHost& h) {
        if (closing)
            return;
        std::lock_guard lock(mutex);
        // A round is over once its click has ended and a turn has followed:
        // the loop goes back to waiting for events now, and a step handed
        // over while it waits is what a loop that kept such work for the
        // frame's end would hold back.
        if (lifts > roundsOver) {
            roundsOver = lifts;
            roundOver.notify_all();
        }
        if (workerDone) {
            closing = true;
            h.requestClose();
        } else if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the worker's rounds did not end within " << kChildLimit.count() << " s";
            closing = true;
            h.requestClose();
        }
    });
    host.run(delegate);
    if (worker.joinable())
        worker.join();
    loop.runUntilIdle();
    EXPECT_GE(framesWhenLaunchTimerRan, 1u) << "the launch's timer ran before its screen was drawn";
    EXPECT_EQ(handedOver, kRounds);
    EXPECT_EQ(clicks, kRounds) << "clicks that reached the window";
    EXPECT_EQ(overtaken, 0) << "clicks that reached the window before the step handed over ahead of them had run";
    UIApplication::sharedApplication()->reset();
}

TEST(WindowHostSmoke, HandOversRunAsTheyCome)
{
    if (std::getenv(kChildVariable))
        GTEST_SKIP();
    if (!XvfbDisplay::installed())
        GTEST_SKIP() << "Xvfb is not installed";
    EXPECT_EQ(runChild("WindowHostWakeChild.HandOversRunBeforeWhatComesAfterThem", "wake", "800x1100"), 0);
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
    if (!XvfbDisplay::installed())
        GTEST_SKIP() << "Xvfb is not installed";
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
