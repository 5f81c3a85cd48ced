#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/uikit/UITouch.h"

#include <map>
#include <memory>
#include <vector>

class UIEvent;

// What a host knows of one finger at one moment.
struct UIFingerReport {
    int finger { 0 };
    UITouchPhase phase { UITouchPhaseBegan };
    // Window (screen) coordinates, in points.
    CGPoint location;
};

// Turns the host's finger reports into touches and events for the
// application: keeps one UITouch per finger from down to up, counts taps
// (a finger that comes down near the last lift soon after it continues the
// count), and marks the fingers a report does not mention as stationary.
class UITouchInput {
public:
    UITouchInput();
    ~UITouchInput();

    // One event: each finger named changes as reported.
    void report(const std::vector<UIFingerReport>& fingers);
    void down(int finger, CGPoint location) { report({ { finger, UITouchPhaseBegan, location } }); }
    void move(int finger, CGPoint location) { report({ { finger, UITouchPhaseMoved, location } }); }
    void up(int finger);
    void cancel(int finger);
    // Cancels every finger still down (a host losing its window, a teardown).
    void cancelAll();

    size_t fingersDown() const { return touches_.size(); }
    bool isDown(int finger) const { return touches_.count(finger) != 0; }
    CGPoint location(int finger) const;

private:
    std::map<int, UITouchRef> touches_;
    std::shared_ptr<UIEvent> event_;
    double lastLiftTime_ { -1 };
    CGPoint lastLiftLocation_;
    unsigned lastTapCount_ { 0 };
};
