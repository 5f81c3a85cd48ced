#pragma once

#include <chrono>
#include <optional>

// The window loop's beat. A turn of the loop ends when its display frame
// does, a sixtieth of a second after the last one ended, whatever drawing a
// frame cost; a turn that ran past its frame's end starts a whole frame from
// then. Until its frame ends the loop waits for window events, or for the
// run loop's next timer when that falls due sooner: a timer runs as it falls
// due, not at the end of the frame.
//
//   FrameBeat beat(steady_clock::now());
//   while (!beat.frameEnded(steady_clock::now()))
//       SDL_WaitEventTimeout(&event, beat.millisecondsToWait(steady_clock::now(), NSRunLoop::mainRunLoop()));
//   beat.nextFrame(steady_clock::now());
class NSRunLoop;

class FrameBeat {
public:
    using Clock = std::chrono::steady_clock;

    explicit FrameBeat(Clock::time_point start);

    // How long to wait from `now`: until the frame's end, or until work falls
    // due `dueIn` seconds from now when that is sooner. Whole milliseconds,
    // rounded up (what the window's wait takes), never below zero.
    int millisecondsToWait(Clock::time_point now, std::optional<double> dueIn) const;
    // The same, with the loop's next piece of work (a timer, a delayed step)
    // as the work that falls due.
    int millisecondsToWait(Clock::time_point now, const NSRunLoop& loop) const;
    bool frameEnded(Clock::time_point now) const { return now >= frameEnd_; }
    // The turn ended at `now`: the next frame ends a beat after this one, or
    // a beat from now when the turn ran past it.
    void nextFrame(Clock::time_point now);
    Clock::time_point frameEnd() const { return frameEnd_; }

private:
    Clock::time_point frameEnd_;
};
