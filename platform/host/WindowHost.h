#pragma once

#include "platform/graphics/CGImage.h"
#include "platform/host/FrameComposer.h"
#include "platform/host/WindowInput.h"

#include <functional>
#include <memory>
#include <string>

class UIApplicationDelegate;
struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

// The program's screen: an SDL2 window showing the key window at scale 2 (or
// the largest scale the display has room for) on the real clock. Mouse and keyboard become touches and typing through
// WindowInput, once per display frame. Closing the window terminates the
// application through its delegate.
//
//   WindowHost host({ .tallScreen = false });
//   if (!host.open()) { report(host.error()); return 1; }
//   return host.run(std::make_shared<AppDelegate_Pad>());
class WindowHost {
public:
    struct Options {
        bool tallScreen { false };
        double scale { 2 };
        std::string title { "Velmora" };
    };

    explicit WindowHost(Options options);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Creates the window; false (with error()) when there is no display.
    bool open();
    // Window pixels per point: the scale asked for, or less where the display
    // is too small for the screen at that scale.
    double windowScale() const { return windowScale_; }
    // The largest scale, up to `wanted`, at which a screen of `points` fits in
    // `pixels` (never below one half).
    static double fittingScale(CGSize points, CGSize pixels, double wanted);
    const std::string& error() const { return error_; }

    // Launches the application with the delegate and runs until the window
    // closes or stop() is called; answers the application's exit status.
    int run(std::shared_ptr<UIApplicationDelegate> delegate);
    void stop() { running_ = false; }
    // Closes the window as its close button does.
    void requestClose();
    // Called with each frame as it goes to the window. A frame is drawn only
    // when the screen changed or an animation runs.
    void setFrameObserver(std::function<void(WindowHost&)> observer) { frameObserver_ = std::move(observer); }
    unsigned framesShown() const { return framesShown_; }
    // Pixels composed for the last frame, summed over its rectangles.
    long pixelsOfLastFrame() const { return pixelsOfLastFrame_; }
    // Why the last frame was composed.
    enum class FrameCause {
        // The window system asked for the whole picture: the window's first
        // showing, or shown again, or resized.
        WindowSystem,
        // Some layer's model changed: what the changed layers reach is
        // composed, or the whole picture when a change may move or resize
        // what a layer draws (FrameComposer).
        LayerModel,
        // Only animations moved, and only where they draw is composed.
        Animations,
    };
    FrameCause causeOfLastFrame() const { return causeOfLastFrame_; }
    // Called after each turn of the loop (about sixty a second), drawn or not.
    void setTurnObserver(std::function<void(WindowHost&)> observer) { turnObserver_ = std::move(observer); }
    unsigned turnsRun() const { return turnsRun_; }
    // The frame in the window, read back from it (inside the frame observer).
    CGImageRef readWindowPixels() const;

private:
    void handle(const SDL_Event& event);
    void drawFrame();

    Options options_;
    double windowScale_ { 2 };
    std::string error_;
    SDL_Window* window_ { nullptr };
    // The composed frame, when the window's framebuffer has another pixel layout.
    SDL_Surface* frame_ { nullptr };
    WindowInput input_;
    FrameComposer composer_;
    std::function<void(WindowHost&)> frameObserver_;
    std::function<void(WindowHost&)> turnObserver_;
    // The window system asked for the whole picture, not yet composed.
    bool windowSystemAsked_ { true };
    FrameCause causeOfLastFrame_ { FrameCause::WindowSystem };
    bool running_ { false };
    bool sdlStarted_ { false };
    unsigned framesShown_ { 0 };
    long pixelsOfLastFrame_ { 0 };
    unsigned turnsRun_ { 0 };
};
