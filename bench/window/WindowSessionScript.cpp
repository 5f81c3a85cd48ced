/*
 * Plays a queued list of steps into a window, driven by turn(). The calls that add steps only
 * append to steps_; a step's action runs when its turn comes and usually queues input in frames_,
 * one entry per turn. That input drains completely before the step's condition is tested, and the
 * next step starts only after the condition holds. A step that outlasts its limit ends the whole
 * script.
 */
#include "WindowSessionScript.h"

#include "platform/foundation/CPUTime.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/host/WindowHost.h"

#include "support/MouseEvents.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

// A steady clock, so a change of the system time cannot stretch or cut a wait.
double secondsNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Resident and peak resident memory of this process, in MB.
std::pair<double, double> residentMemory()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    double rss = 0, peak = 0, kilobytes = 0;
    // Reads word by word; the number after a matching key is in kB, so 204800 becomes 200 MB. A
    // value that is not found stays 0.
    while (status >> key) {
        if (key == "VmRSS:" && status >> kilobytes)
            rss = kilobytes / 1024;
        else if (key == "VmHWM:" && status >> kilobytes)
            peak = kilobytes / 1024;
    }
    return { rss, peak };
}

}

WindowSessionScript::WindowSessionScript(WindowHost& host)
    : host_(host)
{
}

void WindowSessionScript::step(std::string name, Action act, Condition done, double limit)
{
    steps_.push_back({ std::move(name), std::move(act), std::move(done), limit });
}

void WindowSessionScript::pause(double seconds)
{
    // The deadline is shared by both lambdas and set when the step starts, not when it is queued.
    // The extra second on the limit keeps the wait itself from counting as a failure.
    auto until = std::make_shared<double>(0);
    step("", [until, seconds] { *until = secondsNow() + seconds; }, [until] { return secondsNow() >= *until; }, seconds + 1);
}

void WindowSessionScript::idle(const std::string& name, double seconds)
{
    pause(1);
    measure("idle", name, seconds, nullptr, nullptr);
}

void WindowSessionScript::measure(const std::string& label, const std::string& name, double seconds, Action begin, std::function<std::string()> end)
{
    struct Measure {
        double wall { 0 }, cpu { 0 };
    };
    auto start = std::make_shared<Measure>();
    step("", [start, begin] {
        // begin runs before the clocks are read, so its own cost stays out of the share. The limit
        // does count it, which the 2 spare seconds allow for.
        if (begin)
            begin();
        *start = { secondsNow(), cpuSeconds() };
    }, [this, start, seconds, label, name, end] {
        if (secondsNow() < start->wall + seconds)
            return false;
        // Taken before end() and the PNG, whose work would otherwise be counted. For example, 0.6
        // s of CPU time over 5 s of wall time prints 12.0 %.
        double share = (cpuSeconds() - start->cpu) / (secondsNow() - start->wall);
        std::printf("%-6s %-34s %5.1f %% of a core over %.0f s%s\n", label.c_str(), name.c_str(), share * 100, seconds, end ? end().c_str() : "");
        // Spaces become dashes: "pin bubble" is saved as window_session-pin-bubble.png.
        std::string file = "window_session-" + name + ".png";
        for (char& c : file)
            c = c == ' ' ? '-' : c;
        saveScreen(file.c_str());
        return true;
    }, seconds + 2);
}

SDL_Event WindowSessionScript::mouse(Uint32 type, CGPoint point) const
{
    // Points become window pixels: at scale 2, (140, 300) is sent as (280, 600).
    double scale = host_.windowScale();
    int x = static_cast<int>(std::lround(point.x * scale));
    int y = static_cast<int>(std::lround(point.y * scale));
    // SDL motion events carry a mask of the held buttons, while press and release events carry a
    // button number.
    return mouseEvent(type, x, y, type == SDL_MOUSEMOTION ? SDL_BUTTON_LMASK : SDL_BUTTON_LEFT);
}

void WindowSessionScript::tap(CGPoint point)
{
    frames_.push_back({ mouse(SDL_MOUSEBUTTONDOWN, point) });
    // An empty entry is a turn without input, so a tap takes three turns: press, nothing, release.
    frames_.push_back({});
    frames_.push_back({ mouse(SDL_MOUSEBUTTONUP, point) });
}

void WindowSessionScript::doubleTap(CGPoint point)
{
    tap(point);
    frames_.push_back({});
    tap(point);
}

void WindowSessionScript::drag(CGPoint from, CGPoint to, int frames)
{
    frames_.push_back({ mouse(SDL_MOUSEBUTTONDOWN, from) });
    for (int frame = 1; frame <= frames; ++frame) {
        // t ends at exactly 1, so the last move lands on the target before the release. From x 250
        // to 170 in 8 frames, each move is 10 points.
        double t = double(frame) / frames;
        frames_.push_back({ mouse(SDL_MOUSEMOTION, CGPointMake(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t)) });
    }
    frames_.push_back({ mouse(SDL_MOUSEBUTTONUP, to) });
}

void WindowSessionScript::type(const std::string& text)
{
    for (char c : text) {
        SDL_Event event {};
        if (c == '\n') {
            event.type = SDL_KEYDOWN;
            event.key.keysym.sym = SDLK_RETURN;
        } else {
            event.type = SDL_TEXTINPUT;
            event.text.text[0] = c;
        }
        frames_.push_back({ event });
    }
}

void WindowSessionScript::report(const Step& step, const char* outcome) const
{
    auto [rss, peak] = residentMemory();
    std::printf("step %-24s %-8s at %7.2f s  resident %6.1f MB  peak %6.1f MB\n", step.name.c_str(), outcome,
        secondsNow() - sessionStart_, rss, peak);
    std::fflush(stdout);
}

void WindowSessionScript::saveScreen(const char* path) const
{
    auto image = host_.readWindowPixels();
    auto bytes = image ? ImageCodec::encodePNG(*image) : std::vector<uint8_t> {};
    if (FILE* file = bytes.empty() ? nullptr : std::fopen(path, "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        std::printf("the screen at that moment: %s\n", path);
    }
}

bool WindowSessionScript::turn()
{
    // Events go in one frame's worth at a time, as a hand moves.
    if (!frames_.empty()) {
        // SDL_PushEvent copies the event, so the address of a loop variable will do.
        for (auto event : frames_.front())
            SDL_PushEvent(&event);
        frames_.pop_front();
        return true;
    }
    if (sessionStart_ == 0)
        sessionStart_ = secondsNow();
    while (current_ < steps_.size()) {
        auto& step = steps_[current_];
        if (!started_) {
            started_ = true;
            stepStart_ = secondsNow();
            if (step.act)
                step.act();
            // With input queued the condition waits for later turns, or it could pass on the state
            // from before the input.
            if (!frames_.empty())
                return true;
        }
        if (step.done && !step.done()) {
            // The condition is tested before the limit, so a step that is done late still passes.
            if (secondsNow() - stepStart_ <= step.limit)
                return true;
            report(step, "FAILED");
            saveScreen("window_session-failed.png");
            failed_ = true;
            // Moving past the last step makes later calls return false too.
            current_ = steps_.size();
            return false;
        }
        if (!step.name.empty())
            report(step, "done");
        started_ = false;
        ++current_;
    }
    return false;
}
