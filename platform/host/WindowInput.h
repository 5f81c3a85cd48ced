#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/UITouchInput.h"

#include <optional>

union SDL_Event;

// What the window's mouse and keyboard mean to the application. The left
// button is one finger; a right-button drag, or the wheel with Ctrl held,
// pinches with two fingers about the pointer; typed text goes to the first
// responder.
//
// Pointer motion is coalesced: the application hears at most one move per
// display frame, at the pointer's latest place, as a phone delivers its
// touches. The spin counts moves (a step per move of 2 points, a flick for a
// single move of 36), and a mouse reports many times a frame; without the
// coalescing the same drag would turn the organ by an amount that depends on
// the mouse, and a flick could not be made at all.
//
//   WindowInput input(2);                  // pixels per point
//   while (SDL_PollEvent(&event)) input.handle(event);
//   input.endOfFrame();                    // once per display frame
class WindowInput {
public:
    explicit WindowInput(double pixelsPerPoint);

    void setPixelsPerPoint(double pixelsPerPoint) { pixelsPerPoint_ = pixelsPerPoint; }
    void handle(const SDL_Event& event);
    // The frame ends: the pending move, if any, reaches the application.
    void endOfFrame();
    // Cancels every finger still down (the window going away).
    void cancelAll();

    size_t fingersDown() const { return touchInput_.fingersDown(); }

private:
    CGPoint toPoints(int x, int y) const;
    void deliverPendingMove();
    void pinchStep(CGPoint center, CGFloat from, CGFloat to);

    UITouchInput touchInput_;
    double pixelsPerPoint_ { 2 };
    // The pointer's latest place while the left button drags, or while a
    // right-button pinch runs, not yet delivered.
    std::optional<CGPoint> pendingMove_;
    CGPoint pinchCenter_ {};
    bool pinching_ { false };
};
