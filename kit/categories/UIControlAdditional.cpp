#include "kit/categories/UIControlAdditional.h"

#include "platform/foundation/CFAbsoluteTime.h"
#include "platform/uikit/UIControl.h"

namespace {

constexpr double kTrackingDebounceInterval = 0.5;

// Read and written on the main thread only, where touches arrive.
double lastTrackingBegin = 0;

}

void installDebouncedTracking()
{
    UIControl::setBeginTrackingGate(customBeginTrackingWithTouch);
}

bool customBeginTrackingWithTouch(UIControl&, UITouch*, UIEvent*)
{
    // The run loop's clock never steps back in the program; should time read
    // earlier than the stamp anyway, the touch is accepted rather than every
    // control being locked until the clock catches up.
    double elapsed = CFAbsoluteTimeGetCurrent() - lastTrackingBegin;
    if (elapsed >= 0 && elapsed <= kTrackingDebounceInterval)
        return false;
    lastTrackingBegin = CFAbsoluteTimeGetCurrent();
    return true;
}

double lastTrackingBeginTime()
{
    return lastTrackingBegin;
}

void setLastTrackingBeginTime(double time)
{
    lastTrackingBegin = time;
}
