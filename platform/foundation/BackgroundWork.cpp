/*
 * Keeps one process-wide count of unfinished work, which each BackgroundWork enters once and
 * leaves once. A Pause takes a waiting thread's work out of that count and puts it back on waking.
 */
#include "platform/foundation/BackgroundWork.h"

#include "platform/foundation/NSRunLoop.h"

#include <atomic>
#include <utility>

namespace {

std::atomic<int> g_outstanding { 0 };
std::atomic<int> g_watches { 0 };
// The work the calling thread is doing (BackgroundWork::doHere).
thread_local BackgroundWork* t_doing = nullptr;

void beginOne()
{
    g_outstanding.fetch_add(1);
}

void endOne()
{
    // fetch_sub returns the value before the subtraction, so 1 means the count has just reached
    // zero.
    if (g_outstanding.fetch_sub(1) == 1 && g_watches.load() > 0)
        NSRunLoop::mainRunLoop().post([] { });
}

} // namespace

BackgroundWork::BackgroundWork()
{
    beginOne();
}

BackgroundWork::~BackgroundWork()
{
    end();
}

BackgroundWork::BackgroundWork(BackgroundWork&& other) noexcept
    : counted_(std::exchange(other.counted_, false))
{
}

BackgroundWork& BackgroundWork::operator=(BackgroundWork&& other) noexcept
{
    if (this != &other) {
        end();
        counted_ = std::exchange(other.counted_, false);
    }
    return *this;
}

void BackgroundWork::end()
{
    if (std::exchange(counted_, false))
        endOne();
}

void BackgroundWork::doHere(const std::function<void()>& body)
{
    // The destructor restores the previous work even if `body` throws, which also lets calls nest.
    struct Doing {
        BackgroundWork* previous;
        ~Doing() { t_doing = previous; }
    } doing { std::exchange(t_doing, this) };
    body();
}

int BackgroundWork::outstanding()
{
    return g_outstanding.load();
}

void BackgroundWork::Pause::set(bool paused)
{
    std::lock_guard lock(mutex_);
    paused_ = paused;
    if (!paused)
        wakeLocked();
}

bool BackgroundWork::Pause::isSet() const
{
    std::lock_guard lock(mutex_);
    return paused_;
}

void BackgroundWork::Pause::waitOut(const std::function<bool()>& stop)
{
    BackgroundWork* work = t_doing;
    std::unique_lock lock(mutex_);
    while (paused_ && !stop()) {
        // The waiting thread cannot end its work while it waits here, so its
        // work counts again only through wakeLocked.
        if (work && work->counted_) {
            ++released_;
            endOne();
        }
        unsigned seen = wakes_;
        // Waits for a new wake number, not for the pause to lift: if it is lifted and set again
        // quickly, the waiter still goes round and releases its work anew.
        woken_.wait(lock, [&] { return wakes_ != seen; });
    }
}

void BackgroundWork::Pause::wake()
{
    std::lock_guard lock(mutex_);
    wakeLocked();
}

void BackgroundWork::Pause::wakeLocked()
{
    // Restores the released counts before any waiter can run, since the mutex is held: two
    // released waiters add two.
    for (; released_ > 0; --released_)
        beginOne();
    ++wakes_;
    woken_.notify_all();
}

BackgroundWork::Watch::Watch()
{
    g_watches.fetch_add(1);
}

BackgroundWork::Watch::~Watch()
{
    g_watches.fetch_sub(1);
}
