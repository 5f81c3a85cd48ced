#pragma once

#include <atomic>
#include <chrono>

class NSRunLoop;

// Times are seconds since 1 January 2001 00:00:00 UTC (the phone's reference
// date), as doubles. The whole program reads one clock, the main run loop's.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

// The program's clock: the wall time at start-up, then moved on by the
// monotonic clock, so it never steps backwards when the system time is set.
class MonotonicClock final : public Clock {
public:
    MonotonicClock();
    double now() const override;

private:
    double startTime_ { 0 };
    std::chrono::steady_clock::time_point startTick_;
};

// The tests' clock. Time stands still until advance() moves it; advance runs
// the main run loop's work in time order, stepping the clock to each due time,
// including work scheduled while advancing.
class VirtualClock final : public Clock {
public:
    // 2026-01-01 00:00:00 UTC, a fixed and unremarkable start.
    static constexpr double defaultStartTime = 788918400.0;

    explicit VirtualClock(NSRunLoop& loop)
        : loop_(loop)
    {
    }

    double now() const override { return now_.load(); }
    void advance(double seconds);
    // Moves the clock without running anything (set-up only).
    void reset(double time = defaultStartTime) { now_.store(time); }

private:
    friend class NSRunLoop;
    void moveTo(double time) { now_.store(time); }

    NSRunLoop& loop_;
    std::atomic<double> now_ { defaultStartTime };
};

// Seconds between the Unix epoch and the reference date.
inline constexpr double kTimeIntervalSince1970 = 978307200.0;
