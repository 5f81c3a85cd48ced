#include "platform/host/WindowInput.h"

#include "platform/uikit/UIKeyboard.h"

#include <SDL.h>

#include <algorithm>

namespace {

// Fingers of a synthetic pinch start this far from the pointer; a wheel notch
// with Ctrl spreads (or closes) them by a tenth.
constexpr CGFloat kPinchHalfDistance = 60;
constexpr CGFloat kWheelPinchStep = 1.1;
constexpr int kPrimaryFinger = 0;

} // namespace

WindowInput::WindowInput(double pixelsPerPoint)
    : pixelsPerPoint_(pixelsPerPoint > 0 ? pixelsPerPoint : 1)
{
}

CGPoint WindowInput::toPoints(int x, int y) const
{
    return CGPointMake(x / pixelsPerPoint_, y / pixelsPerPoint_);
}

void WindowInput::deliverPendingMove()
{
    if (!pendingMove_)
        return;
    CGPoint p = *pendingMove_;
    pendingMove_.reset();
    if (touchInput_.isDown(kPrimaryFinger)) {
        touchInput_.move(kPrimaryFinger, p);
    } else if (pinching_) {
        CGFloat half = std::max<CGFloat>(4, kPinchHalfDistance + (p.x - pinchCenter_.x));
        touchInput_.report({ { 1, UITouchPhaseMoved, CGPointMake(pinchCenter_.x - half, pinchCenter_.y) },
            { 2, UITouchPhaseMoved, CGPointMake(pinchCenter_.x + half, pinchCenter_.y) } });
    }
}

void WindowInput::endOfFrame()
{
    deliverPendingMove();
}

void WindowInput::cancelAll()
{
    pendingMove_.reset();
    pinching_ = false;
    touchInput_.cancelAll();
}

void WindowInput::pinchStep(CGPoint center, CGFloat from, CGFloat to)
{
    auto fingers = [center](CGFloat half, UITouchPhase phase) {
        return std::vector<UIFingerReport> {
            { 1, phase, CGPointMake(center.x - half, center.y) },
            { 2, phase, CGPointMake(center.x + half, center.y) },
        };
    };
    touchInput_.report(fingers(from, UITouchPhaseBegan));
    touchInput_.report(fingers((from + to) / 2, UITouchPhaseMoved));
    touchInput_.report(fingers(to, UITouchPhaseMoved));
    touchInput_.report(fingers(to, UITouchPhaseEnded));
}

void WindowInput::handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN: {
        // What moved before the press happened before it.
        deliverPendingMove();
        CGPoint p = toPoints(event.button.x, event.button.y);
        if (event.button.button == SDL_BUTTON_LEFT && !pinching_) {
            touchInput_.down(kPrimaryFinger, p);
        } else if (event.button.button == SDL_BUTTON_RIGHT && touchInput_.fingersDown() == 0) {
            // The press point is the pinch's middle; the pointer is one finger
            // and its mirror image the other.
            pinching_ = true;
            pinchCenter_ = p;
            touchInput_.report({ { 1, UITouchPhaseBegan, CGPointMake(p.x - kPinchHalfDistance, p.y) },
                { 2, UITouchPhaseBegan, CGPointMake(p.x + kPinchHalfDistance, p.y) } });
        }
        break;
    }
    case SDL_MOUSEMOTION:
        if (touchInput_.isDown(kPrimaryFinger) || pinching_)
            pendingMove_ = toPoints(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && touchInput_.isDown(kPrimaryFinger)) {
            // The lift's own place is the finger's last move, in the same
            // frame as any move still pending.
            pendingMove_ = toPoints(event.button.x, event.button.y);
            deliverPendingMove();
            touchInput_.up(kPrimaryFinger);
        } else if (event.button.button == SDL_BUTTON_RIGHT && pinching_) {
            deliverPendingMove();
            pinching_ = false;
            touchInput_.report({ { 1, UITouchPhaseEnded, touchInput_.location(1) }, { 2, UITouchPhaseEnded, touchInput_.location(2) } });
        }
        break;
    case SDL_MOUSEWHEEL:
        if ((SDL_GetModState() & KMOD_CTRL) && event.wheel.y != 0 && touchInput_.fingersDown() == 0) {
            CGFloat factor = event.wheel.y > 0 ? kWheelPinchStep : 1 / kWheelPinchStep;
            pinchStep(toPoints(event.wheel.mouseX, event.wheel.mouseY), kPinchHalfDistance, kPinchHalfDistance * factor);
        }
        break;
    // The desktop keyboard types through the on-screen keyboard's own door, so
    // a key typed here and the same key clicked on screen do the same.
    case SDL_TEXTINPUT:
        UIKeyboard::typeText(event.text.text);
        break;
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_BACKSPACE)
            UIKeyboard::typeText("\b");
        else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
            UIKeyboard::typeText("\n");
        break;
    default:
        break;
    }
}
