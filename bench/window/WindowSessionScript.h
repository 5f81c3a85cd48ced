#pragma once

#include "platform/graphics/CGGeometry.h"

#include <SDL.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class WindowHost;

// A user's session played into the real window: each step does something
// through the window's own mouse and keyboard events and waits until the
// screen shows that it was done. The script advances once per turn of the
// window's loop; every finished step prints its time and the memory so far.
class WindowSessionScript {
public:
    using Condition = std::function<bool()>;
    using Action = std::function<void()>;

    explicit WindowSessionScript(WindowHost& host);

    // A step: `act` once, then wait up to `limit` seconds for `done`.
    void step(std::string name, Action act, Condition done, double limit = 30);
    // Lets the screen settle (and the debounce of controls pass).
    void pause(double seconds);
    // Leaves the screen alone for a second to settle, then for `seconds`,
    // and prints the share of a core the process spent meanwhile; the
    // screen as it then shows goes to window_session-<name>.png.
    void idle(const std::string& name, double seconds = 5);
    // The same for a screen that moves on its own (a movie playing), with
    // no second to settle: `begin` runs as the span starts, and what `end`
    // answers as it ends follows the share on its line, which starts with
    // `label`.
    void measure(const std::string& label, const std::string& name, double seconds, Action begin, std::function<std::string()> end);

    // The window's events, in points, queued one frame after another.
    void tap(CGPoint point);
    void doubleTap(CGPoint point);
    void drag(CGPoint from, CGPoint to, int frames);
    void type(const std::string& text);

    // Called after each turn of the loop; false once the script has ended.
    bool turn();
    bool failed() const { return failed_; }

private:
    struct Step {
        std::string name;
        Action act;
        Condition done;
        double limit;
    };

    SDL_Event mouse(Uint32 type, CGPoint point) const;
    void report(const Step& step, const char* outcome) const;
    void saveScreen(const char* path) const;

    WindowHost& host_;
    std::vector<Step> steps_;
    size_t current_ { 0 };
    bool started_ { false };
    double stepStart_ { 0 };
    double sessionStart_ { 0 };
    std::deque<std::vector<SDL_Event>> frames_;
    bool failed_ { false };
};
