// The window's mouse spins the organ as a finger on the phone does. The spin
// counts moves: a step for each move of 2 points or more, and a free spin for
// a single move of 36 points. A phone delivers one move per display frame; a
// mouse reports many times a frame. The window's input hands the application
// one move per frame, so a drag turns the organ by what its length and
// duration give, whatever the mouse's report rate.

#include "MainScreenSession.h"

#include "app/MainViewController_Pad.h"
#include "content/GlobalIndex.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/WindowInput.h"

#include "support/MouseEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPixelsPerPoint = 2;
constexpr int kFramesPerSecond = 60;
constexpr CGPoint kStart { 290, 350 };

// Steps from `before` to `after` the short way round.
int stepsBetween(int before, int after)
{
    int d = (after - before + 36) % 36;
    return d > 18 ? d - 36 : d;
}

struct Drag {
    const char* name;
    double points;  // to the left
    double seconds;
    int steps;      // turned under the pointer
    bool flick;     // a free spin follows
};

struct Turned {
    int steps { 0 };
    bool flick { false };
};

// A left-button drag reported `reportsPerSecond` times a second, in window
// pixels, on the virtual clock; the window's frames end 60 times a second.
Turned dragWithTheMouse(MainScreenSession& session, WindowInput& input, const Drag& drag, int reportsPerSecond)
{
    auto& host = session.host();
    auto main = session.controller();
    auto pixelX = [&](double t) {
        double x = kStart.x - drag.points * std::min(t / drag.seconds, 1.0);
        return static_cast<int>(std::floor(x * kPixelsPerPoint + 0.5));
    };
    int y = static_cast<int>(kStart.y * kPixelsPerPoint);
    int frames = static_cast<int>(std::ceil(drag.seconds * kFramesPerSecond - 1e-9));
    int reportsPerFrame = reportsPerSecond / kFramesPerSecond;

    Turned turned;
    int last = globalIndex;
    input.handle(mouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, pixelX(0), y));
    input.endOfFrame();
    int reported = pixelX(0);
    for (int frame = 1; frame <= frames; ++frame) {
        host.advance(1.0 / kFramesPerSecond);
        for (int report = 1; report <= reportsPerFrame; ++report) {
            double t = (frame - 1 + double(report) / reportsPerFrame) / kFramesPerSecond;
            int x = pixelX(t);
            if (x != reported)
                input.handle(mouseMotionEvent(x, y, SDL_BUTTON_LMASK));
            reported = x;
        }
        input.endOfFrame();
        if (!turned.flick) {
            turned.steps += stepsBetween(last, globalIndex);
            last = globalIndex;
            turned.flick = main->isPlay();
        }
    }
    input.handle(mouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, reported, y));
    input.endOfFrame();
    return turned;
}

} // namespace

TEST(WindowMouseSpin, ADragTurnsTheOrganByItsLengthAndDurationWhateverTheMouseRate)
{
    const Drag drags[] = {
        { "135 points in 0.3 s: a step each frame", 135, 0.3, 18, false },
        { "135 points in 0.6 s: a step each frame", 135, 0.6, 36, false },
        { "135 points in 1.2 s: frames of 1.5 and 2 points", 135, 1.2, 54, false },
        { "135 points in 4.8 s: a step every 2 points", 135, 4.8, 67, false },
        { "80 points in 0.1 s: fast, but no move of 36", 80, 0.1, 6, false },
        { "135 points in 0.05 s: a flick, its step and the spin's first", 135, 0.05, 2, true },
        { "3 points: one step", 3, 0.5, 1, false },
    };
    // 60 reports a second is the phone's own rate; the others are mice.
    for (int rate : { 60, 120, 480, 960 }) {
        MainScreenSession session("main");
        ASSERT_TRUE(session.started());
        auto main = session.controller();
        WindowInput input(kPixelsPerPoint);
        for (const Drag& drag : drags) {
            auto turned = dragWithTheMouse(session, input, drag, rate);
            EXPECT_EQ(turned.steps, drag.steps) << drag.name << ", " << rate << " reports a second";
            EXPECT_EQ(turned.flick, drag.flick) << drag.name << ", " << rate << " reports a second";
            // Let a free spin end, and the next drag start from rest.
            main->stopPlayAnimation();
            ASSERT_TRUE(session.runUntil([&] { return session.idle() && !main->isPlay(); }, 5)) << drag.name;
            session.host().advance(0.5);
        }
    }
}
