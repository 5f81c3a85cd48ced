/*
 * Keeps a queue of performs, timers, posts and dispatched blocks ordered by due time, and runs
 * them one at a time on the thread that turns the loop. Work enters through schedule(), from other
 * threads too, and leaves through takeDue() and runEntry(). The mutex covers the queue but is not
 * held while an entry runs, so running work may schedule or cancel more. Loops of other threads
 * read the main loop's clock, which is either real or virtual.
 */
#include "platform/foundation/NSRunLoop.h"

#include "platform/foundation/NSTimer.h"

#include <future>

namespace {
// Fire times are sums of doubles near 8e8 seconds, where one step is about
// 1e-7 s; work this close to a limit counts as due.
constexpr double kTimeTolerance = 1e-6;

// Whichever thread first asks for the main loop is recorded as the main thread, so the first call
// has to come from there; isMainThread() counts as such a call.
std::thread::id g_mainThread;
}

NSRunLoop::NSRunLoop(bool main)
    : main_(main)
    , owner_(std::this_thread::get_id())
{
}

const std::shared_ptr<NSRunLoop>& NSRunLoop::mainRunLoopPointer()
{
    // Never destroyed: work still queued at exit may reach other singletons.
    static auto* loop = [] {
        g_mainThread = std::this_thread::get_id();
        return new std::shared_ptr<NSRunLoop>(new NSRunLoop(true));
    }();
    return *loop;
}

NSRunLoop& NSRunLoop::mainRunLoop()
{
    return *mainRunLoopPointer();
}

std::shared_ptr<NSRunLoop> NSRunLoop::currentRunLoopPointer()
{
    if (isMainThread())
        return mainRunLoopPointer();
    // When the thread ends its loop drops what is pending and refuses new
    // work, so nobody waits for a post that can no longer run.
    struct Holder {
        std::shared_ptr<NSRunLoop> loop { new NSRunLoop(false) };
        ~Holder()
        {
            // Raised before the discard, so a post arriving after it is refused instead of being
            // left in a queue nobody turns.
            loop->ended_ = true;
            loop->discardAll();
        }
    };
    thread_local Holder holder;
    return holder.loop;
}

NSRunLoop& NSRunLoop::currentRunLoop()
{
    return *currentRunLoopPointer();
}

double NSRunLoop::now() const
{
    // Every loop counts on the main loop's clock, so switching that one to virtual time moves the
    // other threads' loops with it.
    return main_ ? clock_.load()->now() : mainRunLoop().now();
}

bool NSRunLoop::runModeBeforeDate(double date)
{
    // Runs at most one entry per call, and waits only if none was due at the start. False means
    // the date passed, or the wait ended, with nothing run.
    if (runOnce())
        return true;
    double left = date - now();
    if (left <= 0)
        return false;
    auto next = nextDueTime();
    // Real time bounds the wait too, so a slice ends on the virtual clock as well.
    waitForWork(next ? std::min(left, *next - now()) : left);
    return runOnce();
}

bool NSRunLoop::isMainThread()
{
    mainRunLoop();
    return std::this_thread::get_id() == g_mainThread;
}

VirtualClock& NSRunLoop::useVirtualClock(double startTime)
{
    if (!main_)
        return mainRunLoop().useVirtualClock(startTime);
    // Due times already queued were counted on the old clock and mean nothing on the new one, so
    // that work is dropped.
    discardAll();
    virtualClock_.reset(startTime);
    clock_.store(&virtualClock_);
    return virtualClock_;
}

void NSRunLoop::useRealClock()
{
    discardAll();
    clock_.store(&realClock_);
}

NSRunLoop::TaskId NSRunLoop::schedule(double due, Entry entry)
{
    if (ended_)
        return 0; // `entry` is dropped here, releasing a waiting poster
    TaskId id = 0;
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        // The id is the second half of the key, so entries with equal due times run in the order
        // they were scheduled. It also tells a real task from the 0 returned on refusal.
        id = ++sequence_;
        entries_.emplace(Key { due, id }, std::move(entry));
        // The owner's thread needs no wake, as it is awake to make this call. The handler is
        // copied here and called after unlocking, so it may use the loop itself.
        if (wakeHandler_ && std::this_thread::get_id() != owner_)
            wake = wakeHandler_;
    }
    changed_.notify_all();
    if (wake)
        wake();
    return id;
}

void NSRunLoop::setWakeHandler(std::function<void()> handler)
{
    std::lock_guard lock(mutex_);
    wakeHandler_ = std::move(handler);
}

bool NSRunLoop::cancelTask(TaskId task)
{
    std::optional<Entry> removed; // destroyed after unlocking
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        // Only dispatchAfter() returns ids to its callers, so other kinds are left alone. The
        // queue is sorted by due time, which is why finding an id takes a full scan.
        if (it->first.second == task && it->second.kind == Kind::Dispatch) {
            removed = std::move(it->second);
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

void NSRunLoop::performAfterDelay(Action action, double delay)
{
    Entry entry;
    entry.kind = Kind::Perform;
    // The strong reference keeps the target alive until the perform has run, and is what
    // cancelPerforms() compares with its target.
    entry.retained = action.target();
    if (!entry.retained)
        return;
    entry.action = std::move(action);
    // A negative delay counts as zero. Even then the action is queued, not sent inline, and runs
    // after entries already due.
    schedule(now() + (delay > 0 ? delay : 0), std::move(entry));
}

void NSRunLoop::cancelPerforms(const NSObject* target, const Selector* selector, const Action* argumentProbe)
{
    if (!target)
        return;
    std::vector<Entry> removed; // destroyed after unlocking: releasing a target may re-enter
    {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end();) {
            const Entry& entry = it->second;
            bool match = entry.kind == Kind::Perform && entry.retained.get() == target;
            // A probe decides alone when given, otherwise the selector does; with neither, every
            // pending perform of the target is removed.
            if (match && argumentProbe)
                match = entry.action.matches(*argumentProbe, true);
            else if (match && selector)
                match = entry.action.selector() == *selector;
            if (match) {
                removed.push_back(std::move(it->second));
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void NSRunLoop::post(Task task)
{
    Entry entry;
    entry.kind = Kind::Post;
    entry.task = std::move(task);
    schedule(now(), std::move(entry));
}

void NSRunLoop::postAndWait(Task task)
{
    // The owner would be waiting for a queue that only it turns, so it runs the task directly.
    if (std::this_thread::get_id() == owner_) {
        task();
        return;
    }
    // If the loop drops the post without running it, the promise is destroyed
    // unfulfilled and the wait ends instead of hanging.
    auto ran = std::make_shared<std::promise<void>>();
    auto finished = ran->get_future();
    post([task = std::move(task), ran] {
        task();
        ran->set_value();
    });
    // Leaves the queued task as the only holder of the promise. If this reference stayed, dropping
    // the task would not destroy the promise and the wait would hang. wait() is used because get()
    // would throw in that case.
    ran.reset();
    finished.wait();
}

NSRunLoop::TaskId NSRunLoop::dispatchAfter(double delay, Task task)
{
    Entry entry;
    entry.kind = Kind::Dispatch;
    entry.task = std::move(task);
    return schedule(now() + (delay > 0 ? delay : 0), std::move(entry));
}

void NSRunLoop::addTimer(std::shared_ptr<NSTimer> timer, double fireTime)
{
    Entry entry;
    entry.kind = Kind::Timer;
    entry.timer = std::move(timer);
    // The fire time is an absolute time on the loop's clock, not a delay.
    schedule(fireTime, std::move(entry));
}

void NSRunLoop::removeTimer(const NSTimer* timer)
{
    std::vector<Entry> removed; // destroyed after the lock is released
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.kind == Kind::Timer && it->second.timer.get() == timer) {
            removed.push_back(std::move(it->second));
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

std::optional<std::pair<NSRunLoop::Key, NSRunLoop::Entry>> NSRunLoop::takeDue(double limit)
{
    std::lock_guard lock(mutex_);
    auto first = entries_.begin();
    // With a limit of 10, an entry due at 10.0000005 is taken and one due at 10.00001 is not.
    if (first == entries_.end() || first->first.first > limit + kTimeTolerance)
        return std::nullopt;
    // The entry leaves the queue before it runs, so a cancel made from inside it no longer finds
    // it.
    auto taken = std::make_pair(first->first, std::move(first->second));
    entries_.erase(first);
    return taken;
}

void NSRunLoop::runEntry(Entry& entry, double)
{
    ++workRun_.pieces;
    switch (entry.kind) {
    case Kind::Perform:
        entry.action.send();
        break;
    case Kind::Timer:
        ++workRun_.timersFired;
        entry.timer->fireFromRunLoop();
        break;
    case Kind::Post:
    case Kind::Dispatch:
        entry.task();
        break;
    }
}

bool NSRunLoop::runOnce()
{
    auto taken = takeDue(now());
    if (!taken)
        return false;
    runEntry(taken->second, taken->first.first);
    return true;
}

void NSRunLoop::runUntilIdle()
{
    // Work queued by an entry is run too once it is due, so an entry that keeps posting itself
    // without delay keeps this from returning.
    while (runOnce()) {
    }
}

void NSRunLoop::runUntilTime(double time)
{
    if (main_ && usesVirtualClock()) {
        // The clock steps to each entry's due time before running it. From 0 to 10, an entry due
        // at 3 that schedules another after 4 sees 3, the second runs at 7, and the clock ends at
        // 10.
        while (auto taken = takeDue(time)) {
            if (taken->first.first > virtualClock_.now())
                virtualClock_.moveTo(taken->first.first);
            runEntry(taken->second, taken->first.first);
        }
        if (time > virtualClock_.now())
            virtualClock_.moveTo(time);
        return;
    }
    for (;;) {
        runUntilIdle();
        double left = time - now();
        if (left <= 0)
            return;
        auto next = nextDueTime();
        waitForWork(next ? std::min(left, *next - now()) : left);
    }
}

bool NSRunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds)
{
    // The timeout is measured in real time even on the virtual clock.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        runUntilIdle();
        if (done())
            return true;
        double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return done();
        double wait = left;
        // Virtual due times say nothing about how long to wait in real time, so they do not
        // shorten the wait.
        if (!usesVirtualClock()) {
            if (auto next = nextDueTime())
                wait = std::min(wait, *next - now());
        }
        // The cap of 0.05 s makes done() be asked again regularly, since its answer may change
        // without any work reaching this loop.
        waitForWork(std::min(wait, 0.05));
    }
}

void NSRunLoop::waitForWork(double realSeconds)
{
    if (realSeconds <= 0)
        return;
    std::unique_lock lock(mutex_);
    double current = now();
    auto dueNow = [&] {
        return stopped_ || (!entries_.empty() && entries_.begin()->first.first <= current);
    };
    // Checked under the lock before sleeping: work that arrived after the caller last looked has
    // already sent its notification.
    if (dueNow())
        return;
    changed_.wait_for(lock, std::chrono::duration<double>(realSeconds), [&] {
        current = now();
        return dueNow();
    });
}

void NSRunLoop::run()
{
    {
        std::lock_guard lock(mutex_);
        // Clears an earlier stop(), so only one made after this point ends the run.
        stopped_ = false;
    }
    for (;;) {
        runUntilIdle();
        {
            // Looked at only when nothing is due, so entries already due still run after a stop().
            std::lock_guard lock(mutex_);
            if (stopped_)
                return;
        }
        auto next = nextDueTime();
        // With an empty queue the 3600 s only bound a single wait; the loop then goes round again.
        waitForWork(next ? *next - now() : 3600);
    }
}

void NSRunLoop::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
}

std::optional<double> NSRunLoop::nextDueTime() const
{
    std::lock_guard lock(mutex_);
    if (entries_.empty())
        return std::nullopt;
    return entries_.begin()->first.first;
}

size_t NSRunLoop::pendingCount() const
{
    std::lock_guard lock(mutex_);
    return entries_.size();
}

void NSRunLoop::discardAll()
{
    // Swapped out so that the entries are destroyed after unlocking: releasing them can run
    // destructors that use the loop, and ends the wait of threads in postAndWait().
    std::map<Key, Entry> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(entries_);
    }
    // Timers still scheduled are invalid now: nothing will fire them.
    for (auto& [key, entry] : dropped) {
        if (entry.timer) {
            entry.timer->valid_ = false;
            entry.timer->body_ = nullptr;
        }
    }
}
