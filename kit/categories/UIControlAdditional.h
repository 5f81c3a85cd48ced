#pragma once

class UIControl;
class UITouch;
class UIEvent;

// The process-wide touch debounce: once installed, every control refuses a
// touch that begins 0.5 s or less after the last accepted one, on any control.
// It is installed at launch, where the phone's version exchanged the tracking
// methods (swapInstanceMethods) of every control.
void installDebouncedTracking();

// The gate itself: true lets the control track the touch (and stamps the time).
bool customBeginTrackingWithTouch(UIControl& control, UITouch* touch, UIEvent* event);

// Seconds on the run loop's clock of the last accepted touch; 0 at start.
double lastTrackingBeginTime();
void setLastTrackingBeginTime(double time);
