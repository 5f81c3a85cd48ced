/*
 * Runs one body on one thread and holds a work token from each hand-over until the thread sleeps,
 * its body returns or stop() clears it; the mutex guards that token and the stopping flag.
 */
#include "platform/media/MediaWorker.h"

#include "platform/foundation/WorkerTurns.h"

MediaWorker::~MediaWorker()
{
    stop();
}

void MediaWorker::start(std::function<void()> body)
{
    {
        std::lock_guard lock(mutex_);
        if (thread_.joinable() || stopping_)
            return;
        work_.emplace();
    }
    thread_ = std::thread([this, body = std::move(body)] {
        body();
        std::lock_guard lock(mutex_);
        work_.reset();
    });
}

void MediaWorker::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    cancel_ = true;
    woken_.notify_all();
    if (thread_.joinable())
        thread_.join();
    // A move handed over to a thread that never started.
    std::lock_guard lock(mutex_);
    work_.reset();
}

void MediaWorker::handOver()
{
    if (!work_ && !stopping_)
        work_.emplace();
    woken_.notify_all();
}

void MediaWorker::sleep(std::unique_lock<std::mutex>& lock)
{
    WorkerTurns::count();
    work_.reset();
    // Once stopping, waiting could last forever: stop() may have notified before this thread got
    // here.
    if (!stopping_)
        woken_.wait(lock);
}
