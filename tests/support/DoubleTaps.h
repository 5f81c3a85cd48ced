#pragma once

#include "platform/host/HeadlessHost.h"

// A user's double taps on the headless host, 50 ms apart: one finger zooms
// in, two fingers go back. Each returns as the second tap ends.
inline void doubleTap(HeadlessHost& host, CGPoint point)
{
    host.tap(point);
    host.advance(0.05);
    host.tap(point);
}

inline void twoFingerDoubleTap(HeadlessHost& host, CGPoint a, CGPoint b)
{
    for (int i = 0; i < 2; ++i) {
        if (i > 0)
            host.advance(0.05);
        host.touches({ { 0, UITouchPhaseBegan, a }, { 1, UITouchPhaseBegan, b } });
        host.advance(0.05);
        host.touches({ { 0, UITouchPhaseEnded, a }, { 1, UITouchPhaseEnded, b } });
    }
}
