#pragma once

#include "platform/foundation/Action.h"
#include "platform/foundation/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class NSTimer;

// The main run loop: one queue of work in time order (timers, delayed
// performs, main-thread posts, main-queue dispatches, animation ends), run on
// the main thread. The thread that first asks for mainRunLoop() is the main
// thread; the program and the test runner do so before starting workers.
//
// Timers and delayed performs always go to the main loop, whichever thread
// schedules them. Other threads have a loop of their own (currentRunLoop())
// only for work posted to them explicitly (performSelectorOnThread, a
// connection scheduled on that thread), which they run with
// runModeBeforeDate(). Every loop reads the main loop's clock.
//
// Work due at the same time runs in the order it was scheduled. Scheduling is
// safe from any thread; running the loop happens on the main thread.
//
// Driving it:
//   program:  run() until stop(), or runUntilIdle() + nextDueTime() from a host
//   tests:    auto& clock = NSRunLoop::mainRunLoop().useVirtualClock();
//             clock.advance(0.5);               // fires what falls due, in order
//             loop.runUntilIdle();              // what is due now (posts)
//             loop.runUntil([&] { return done; });  // wait for posts from workers
class NSRunLoop {
public:
    using Task = std::function<void()>;
    // Names one scheduled task, so its owner can cancel it (an animation end
    // that must not run after the animation was removed).
    using TaskId = uint64_t;

    static NSRunLoop& mainRunLoop();
    static NSRunLoop& main() { return mainRunLoop(); }
    static bool isMainThread();
    // The calling thread's loop (the main loop on the main thread).
    static NSRunLoop& currentRunLoop();
    static std::shared_ptr<NSRunLoop> currentRunLoopPointer();

    // The clock everything reads (CFAbsoluteTimeGetCurrent, animations).
    double now() const;
    const Clock& clock() const { return *clock_.load(); }
    // Tests: drops all pending work and switches to a virtual clock at `startTime`.
    VirtualClock& useVirtualClock(double startTime = VirtualClock::defaultStartTime);
    bool usesVirtualClock() const { return clock_.load() == &virtualClock_; }
    // Drops all pending work and returns to the real clock.
    void useRealClock();

    // Scheduling, from any thread.
    // A delayed perform: sends `action` after `delay` seconds; `action`'s
    // target is retained until then.
    void performAfterDelay(Action action, double delay);
    // Cancels delayed performs aimed at `target`; with a selector only those of
    // that selector; with `argumentProbe` only those whose argument equals its own.
    void cancelPerforms(const NSObject* target, const Selector* selector = nullptr, const Action* argumentProbe = nullptr);
    // Runs `task` on the loop's thread after the work already due.
    void post(Task task);
    // Runs `task` on the loop's thread and returns once it has run. On that
    // thread it runs at once.
    void postAndWait(Task task);
    // dispatch_after on this loop; the task runs `delay` seconds from now.
    TaskId dispatchAfter(double delay, Task task);
    // Drops a task from dispatchAfter that has not run yet; false when it
    // already ran or was dropped.
    bool cancelTask(TaskId task);
    // Used by NSTimer.
    void addTimer(std::shared_ptr<NSTimer> timer, double fireTime);
    void removeTimer(const NSTimer* timer);

    // Running, on the main thread.
    // Runs the earliest piece of work that is due; false when none is.
    bool runOnce();
    // Runs everything due now, including what that work schedules for now.
    void runUntilIdle();
    // Runs the work due up to `time` in order. A virtual clock is stepped to
    // each due time and ends at `time`; with the real clock this waits.
    void runUntilTime(double time);
    void runFor(double seconds) { runUntilTime(now() + seconds); }
    // Runs due work and waits (in real time, at most `timeoutSeconds`) for
    // posts until `done` answers true. Answers done().
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds = 10);
    // runMode:beforeDate: runs one piece of due work, or waits for one until
    // the clock reaches `date` (and at most that long in real time). Answers
    // whether something ran.
    bool runModeBeforeDate(double date);
    // Runs until stop() (real clock).
    void run();
    void stop();

    std::optional<double> nextDueTime() const;
    // What the loop has run since it was made, read on its own thread: an
    // idle program's loop runs no more than its screen and timers ask for.
    struct WorkRun {
        uint64_t pieces { 0 };
        uint64_t timersFired { 0 };
    };
    WorkRun workRun() const { return workRun_; }
    // A host that waits for its own events (the window's) rather than in
    // run(): called, on the scheduling thread, whenever another thread
    // schedules work, so the host can run it without waiting out its frame.
    void setWakeHandler(std::function<void()> handler);
    size_t pendingCount() const;
    // Drops every pending piece of work (waiting posters are released).
    void discardAll();

private:
    explicit NSRunLoop(bool main);
    static const std::shared_ptr<NSRunLoop>& mainRunLoopPointer();

    enum class Kind { Perform, Timer, Post, Dispatch };
    struct Entry {
        Kind kind { Kind::Post };
        Action action;
        std::shared_ptr<NSObject> retained;
        std::shared_ptr<NSTimer> timer;
        Task task;
    };
    using Key = std::pair<double, uint64_t>;

    TaskId schedule(double due, Entry entry);
    void runEntry(Entry& entry, double due);
    // Takes the earliest entry due at or before `limit`.
    std::optional<std::pair<Key, Entry>> takeDue(double limit);
    void waitForWork(double realSeconds);

    bool main_ { false };
    std::atomic<bool> ended_ { false };
    std::thread::id owner_;
    MonotonicClock realClock_;
    VirtualClock virtualClock_ { *this };
    std::atomic<Clock*> clock_ { &realClock_ };

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<Key, Entry> entries_;
    uint64_t sequence_ { 0 };
    bool stopped_ { false };
    std::function<void()> wakeHandler_;
    WorkRun workRun_;
};
