#pragma once

#include <cstdint>
#include <limits>

class CALayer;

// Whether the window's picture must be composed again: some layer's model
// changed since the last picture, or an animation in the tree still moves.
// An idle screen then costs no drawing; a movie or an animation draws every
// frame as before.
//
//   if (gate.needsRedraw(*window->layer())) { compose(); gate.drawn(); }
class RedrawGate {
public:
    bool needsRedraw(const CALayer& root) const;
    // The picture now shows the model as it is.
    void drawn();
    // The window lost its picture (shown again, resized): draw the next frame.
    void invalidate() { drawnChanges_ = std::numeric_limits<uint64_t>::max(); }

private:
    uint64_t drawnChanges_ { std::numeric_limits<uint64_t>::max() };
};
