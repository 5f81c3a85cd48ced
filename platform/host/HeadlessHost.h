#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGImage.h"
#include "platform/host/FrameComposer.h"
#include "platform/uikit/UITouchInput.h"

#include <memory>
#include <string>
#include <vector>

class UIView;
class UIWindow;
class VirtualClock;

// The screen for tests: a 320-point-wide window (480 or 568 high) on the
// virtual clock. Tests put views in it, touch it with one or two fingers, move
// the clock and look at the picture it draws. Everything happens on the
// calling thread, which must be the main thread. One host at a time; its
// destructor drops pending work, running animations and the application's
// state, so the next test starts clean.
//
//   HeadlessHost host({ .tallScreen = false, .scale = 2 });
//   host.window().addSubview(button);
//   host.tap({ 160, 240 });
//   host.advance(0.3);
//   host.writePNG(buildFolder + "/screen.png");
class HeadlessHost {
public:
    struct Options {
        bool tallScreen { false };
        double scale { 1 };
    };

    HeadlessHost();
    explicit HeadlessHost(Options options);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // The host's window, key and visible from the start.
    UIWindow& window() const { return *window_; }
    const std::shared_ptr<UIWindow>& windowRef() const { return window_; }
    CGSize screenSize() const;
    double scale() const { return scale_; }

    // Time: runLoop runs what is due now (posted work, layout); advance moves
    // the virtual clock, running everything that falls due in order.
    void runLoop();
    void advance(double seconds);
    double now() const;

    // Fingers, in window points. Each call is one touch event; with `finger`
    // two fingers can be down at once. Every call runs the loop afterwards.
    void touchDown(CGPoint point, int finger = 0);
    void touchMove(CGPoint point, int finger = 0);
    void touchUp(int finger = 0);
    void touchCancel(int finger = 0);
    // Several fingers changing in one event (two fingers moving together).
    void touches(const std::vector<UIFingerReport>& fingers);

    // Gestures made of the calls above, taking their time on the clock.
    // A tap: down, 0.05 s, up.
    void tap(CGPoint point);
    // One finger from `from` to `to` in `steps` moves over `seconds`, then up.
    void drag(CGPoint from, CGPoint to, double seconds = 0.3, int steps = 10);
    // Two fingers on a horizontal line through `center`, moving from
    // `fromDistance` apart to `toDistance` apart, then up.
    void pinch(CGPoint center, CGFloat fromDistance, CGFloat toDistance, double seconds = 0.3, int steps = 10);

    // Typing on the keyboard: the text goes to the first responder as the
    // window host's key presses do; "\b" is a backspace and "\n" the return key.
    void type(const std::string& text);

    // The key window as it shows now, at the host's scale.
    CGImageRef render();

    // A display frame as the window host draws it: runs what is due, then
    // composes the key window only when its layers changed since the last
    // frame composed here or an animation runs in it, and then, while its
    // layer model stays as it is, only where animations draw (FrameComposer).
    // Answers the frame, or null when none was composed.
    CGImageRef composeFrame();
    // Pixels composed for the last frame, over all its rectangles.
    long pixelsOfLastFrame() const { return composer_.pixelsOfLastFrame(); }
    FrameComposer& frameComposer() { return composer_; }
    // render() as a PNG file; false when it cannot be written.
    bool writePNG(const std::string& path);

    const UITouchInput& touchInput() const { return touchInput_; }

private:
    void settleAfterInput();
    std::shared_ptr<UIWindow> shownWindow() const;

    VirtualClock* clock_ { nullptr };
    std::shared_ptr<UIWindow> window_;
    UITouchInput touchInput_;
    double scale_ { 1 };
    FrameComposer composer_;
    // The picture composeFrame keeps composing into, as the window's framebuffer.
    cairo_surface_t* frame_ { nullptr };
    // The frame last handed out, over frame_'s pixels.
    CGImageRef lastFrame_;
};
