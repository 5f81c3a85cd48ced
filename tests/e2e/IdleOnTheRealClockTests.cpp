// The check every walk ends with tells a still screen, or one that shows
// something moving, from one that composes frames for nothing, runs timers
// or steps that nothing on the screen asks for, or turns a worker for
// nothing.

#include "IdleOnTheRealClock.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/WorkerTurns.h"
#include "platform/graphics/UIColor.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The failures `check` reports, kept from the test's own result.
std::vector<std::string> failuresOf(const std::function<void()>& check)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        // The reporter diverts failures only while it is in scope and only those raised on this
        // thread, so the check has to run here, inside the braces, and not on a thread of its own.
        check();
    }
    // The messages are copied into strings because the result array that owns them ends with this
    // function.
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i)
        messages.emplace_back(results.GetTestPartResult(i).message());
    return messages;
}

// No failures give an empty string, which is what the cases that must pass are compared with.
std::string joined(const std::vector<std::string>& messages)
{
    std::string all;
    for (auto& message : messages)
        all += message + "\n";
    return all;
}

// A worker loop of the program's kind that looks for work every 5 ms and
// never finds any, posting nothing.
class PollingWorker {
public:
    PollingWorker()
        : thread_([this] { poll(); })
    {
    }
    // The flag is set under the mutex so that the worker cannot test it, find it false and then
    // miss the wake-up. The join comes before the members go, since the thread uses them until
    // poll() returns.
    ~PollingWorker()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        woken_.notify_all();
        thread_.join();
    }
    // The thread holds this object's address, so a copy or a moved object would leave it working
    // on the wrong one.
    PollingWorker(const PollingWorker&) = delete;
    PollingWorker& operator=(const PollingWorker&) = delete;

private:
    // Holds the mutex except while it waits. At one turn per 5 ms it counts up to about 200 in a
    // second, where a still screen is allowed 0 + 8 + ceil(8 * 1.01) = 17.
    void poll()
    {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            WorkerTurns::count();
            // The predicate keeps a spurious wake-up from counting as a turn: the wait ends early
            // only when the worker is to stop.
            woken_.wait_for(lock, std::chrono::milliseconds(5), [this] { return stopping_; });
        }
    }

    // Guards stopping_.
    std::mutex mutex_;
    std::condition_variable woken_;
    bool stopping_ { false };
    // Last: the thread starts once the rest is there.
    std::thread thread_;
};

// Set by a case whose fault is a window that composes all of itself.
bool wholeFrames = false;

// Each case plants one fault in a host of its own, runs the whole check with its failures caught,
// and then ends the fault. The cases that must pass matter as much as the others: they hold the
// allowances wide enough for ordinary work.
TEST(IdleOnTheRealClock, TellsAStillScreenFromOneThatKeepsWorking)
{
    struct Case {
        const char* name;
        // Sets the fault up in the window; answers how to end it.
        std::function<std::function<void()>(UIWindow&)> fault;
        // Part of the one failure message expected, or null where the check must pass.
        const char* reported;
    };
    const Case cases[] = {
        { "a still screen", [](UIWindow&) { return std::function<void()>([] { }); }, nullptr },
        { "a spinner turning in sight", [](UIWindow& window) {
             auto spinner = alloc_init<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle, UIActivityIndicatorViewStyleWhite);
             window.addSubview(spinner);
             spinner->startAnimating();
             return std::function<void()>([spinner] { spinner->stopAnimating(); });
         },
            nullptr },
        { "a spinner left turning in a hidden view", [](UIWindow& window) {
             // The spinner's own layer is not hidden, only the view that holds it. A frame
             // composed for it would count as wasted, so this passes only if the window composes
             // none.
             auto hidden = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 100, 100));
             hidden->setHidden(true);
             window.addSubview(hidden);
             auto spinner = alloc_init<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle, UIActivityIndicatorViewStyleWhite);
             hidden->addSubview(spinner);
             spinner->startAnimating();
             return std::function<void()>([spinner] { spinner->stopAnimating(); });
         },
            nullptr },
        { "a spinner turning in a window composed in whole at each frame", [](UIWindow& window) {
             auto spinner = alloc_init<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle, UIActivityIndicatorViewStyleWhite);
             window.addSubview(spinner);
             spinner->startAnimating();
             // The fault is given only the window, so it leaves word here for the loop below,
             // which passes it to the host's frame composer.
             wholeFrames = true;
             return std::function<void()>([spinner] { spinner->stopAnimating(); });
         },
            "a frame composed more than what moves on the screen" },
        { "a hidden view recoloured by a timer", [](UIWindow& window) {
             auto hidden = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(10, 10, 200, 30));
             hidden->setHidden(true);
             window.addSubview(hidden);
             // Flipped at each firing, so that the colour set always differs from the one before.
             auto red = std::make_shared<bool>(false);
             // About ten changes in the second. Where each brings a frame, the timer allowance
             // grows to 10 + 0 + 4 = 14 and the whole window is accounted for, so only the wasted
             // frames are reported.
             auto timer = NSTimer::scheduledTimerWithTimeInterval(0.1, true, [hidden, red](NSTimer&) {
                 *red = !*red;
                 hidden->setBackgroundColor(*red ? UIColor::redColor() : UIColor::blueColor());
             });
             return std::function<void()>([timer] { timer->invalidate(); });
         },
            "no animation runs: the layer model keeps changing" },
        { "a 100 Hz timer left running after nothing needs it", [](UIWindow&) {
             // With no frame composed, the allowance is 0 + 0 / 4 + 4 = 4 firings, which this
             // timer soon passes.
             auto timer = NSTimer::scheduledTimerWithTimeInterval(0.01, true, [](NSTimer&) { });
             return std::function<void()>([timer] { timer->invalidate(); });
         },
            "timers fired" },
        { "a 10 Hz timer beside a spinner turning in sight", [](UIWindow& window) {
             auto spinner = alloc_init<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle, UIActivityIndicatorViewStyleWhite);
             window.addSubview(spinner);
             spinner->startAnimating();
             // A spinner that needs all 60 frames allows 60 / 4 + 4 = 19 firings, and this timer
             // makes about 10.
             auto timer = NSTimer::scheduledTimerWithTimeInterval(0.1, true, [](NSTimer&) { });
             return std::function<void()>([spinner, timer] {
                 spinner->stopAnimating();
                 timer->invalidate();
             });
         },
            nullptr },
        { "a timer firing at every display frame, changing nothing, beside a spinner turning in sight", [](UIWindow& window) {
             auto spinner = alloc_init<UIActivityIndicatorView>(&UIActivityIndicatorView::initWithActivityIndicatorStyle, UIActivityIndicatorViewStyleWhite);
             window.addSubview(spinner);
             spinner->startAnimating();
             // About 60 firings against the same allowance of 19: an animation does not excuse a
             // timer that keeps pace with its frames.
             auto timer = NSTimer::scheduledTimerWithTimeInterval(1.0 / 60, true, [](NSTimer&) { });
             return std::function<void()>([spinner, timer] {
                 spinner->stopAnimating();
                 timer->invalidate();
             });
         },
            "timers fired" },
        { "a step that hands itself on to the main loop for nothing", [](UIWindow&) {
             auto stopped = std::make_shared<bool>(false);
             // The step refers to itself through a weak pointer, since a shared one would make it
             // own itself and never be freed. The closure returned below holds the strong
             // reference that keeps it going during the check.
             auto again = std::make_shared<std::function<void()>>();
             *again = [stopped, weak = std::weak_ptr<std::function<void()>>(again)] {
                 if (auto next = weak.lock(); next && !*stopped)
                     NSRunLoop::mainRunLoop().dispatchAfter(0.005, *next);
             };
             (*again)();
             return std::function<void()>([stopped, again] { *stopped = true; });
         },
            "pieces of work other than timers the main run loop ran" },
        { "a worker polling every 5 ms", [](UIWindow&) {
             // Shared because std::function needs a closure it can copy, and the worker cannot be
             // copied.
             auto worker = std::make_shared<PollingWorker>();
             // Drops the last reference, which joins the thread here, so that its turns do not run
             // on into the total the next case measures.
             return std::function<void()>([worker]() mutable { worker.reset(); });
         },
            "turns of the worker loops" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host({ .tallScreen = false, .scale = 2 });
        // Cleared before the fault is planted, or the case that sets it would pass it on to those
        // after it.
        wholeFrames = false;
        auto view = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(20, 100, 200, 200));
        view->setBackgroundColor(UIColor::redColor());
        host.window().addSubview(view);
        auto end = c.fault(host.window());
        // Comes after the fault, which may have set the flag, and before the check, which measures
        // its effect.
        host.frameComposer().setComposesWhole(wholeFrames);
        auto failures = failuresOf([&] { expectIdleOnTheRealClock(host); });
        // Only now, since the fault has to last through the whole measured second.
        end();
        // A fault fails for the reason it names, and for no other.
        if (c.reported) {
            // Exactly one, so a fault that also trips another of the check's limits fails here
            // even when the expected message is among them.
            EXPECT_EQ(failures.size(), 1u) << joined(failures);
            EXPECT_NE(joined(failures).find(c.reported), std::string::npos) << joined(failures);
        } else {
            // Compared as text rather than by count, so that an unexpected failure shows its own
            // message.
            EXPECT_EQ(joined(failures), "");
        }
    }
}

} // namespace
