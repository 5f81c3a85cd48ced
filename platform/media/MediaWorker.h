#pragma once

#include "platform/foundation/BackgroundWork.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// The thread a movie's reader works on (its pictures, its sound, the first
// look at its file). The owner keeps what it shares with the thread under
// mutex(); the thread runs the body it was started with and sleeps in
// sleep() until handOver() brings it a move or stop() ends it.
//
// A move counts as background work (BackgroundWork) from the hand-over until
// the thread sleeps again or its body returns, so tests on the virtual clock
// wait for it before they move the clock; asleep it is not counted, since
// only a new move wakes it. Its results are posted before the count ends.
//
// stop() raises the cancel flag the owner opens its files with (MediaFile),
// so an open or a read waiting on the network gives up within FFmpeg's
// polling step, and joins: going away never waits on a server. The owner
// stops its worker first thing in its destructor, while all the body uses is
// still there.
class MediaWorker {
public:
    MediaWorker() = default;
    ~MediaWorker();
    MediaWorker(const MediaWorker&) = delete;
    MediaWorker& operator=(const MediaWorker&) = delete;

    // Runs `body` on the thread, as the first move handed over.
    void start(std::function<void()> body);
    // Ends the thread and waits for it; later calls do nothing.
    void stop();

    std::mutex& mutex() { return mutex_; }
    // With the lock held: stop() was called.
    bool stopping() const { return stopping_; }
    // For MediaFile::open: raised by stop().
    const std::atomic<bool>* cancelFlag() const { return &cancel_; }
    bool cancelled() const { return cancel_.load(); }

    // With the lock held, on the owner's side: wakes the thread for a move.
    void handOver();
    // With the lock held: a move was handed over and the thread has not
    // slept since.
    bool handedOver() const { return work_.has_value(); }
    // With the lock held, on the thread: done with what was handed over,
    // sleeps uncounted until the next hand-over or stop().
    void sleep(std::unique_lock<std::mutex>& lock);

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool stopping_ { false };
    std::atomic<bool> cancel_ { false };
    std::optional<BackgroundWork> work_;
    std::thread thread_;
};
