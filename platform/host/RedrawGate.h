#pragma once

#include <cstdint>
#include <limits>

class CALayer;

// Whether the window's picture must be composed again: some layer's model
// changed since the last picture, or an animation still moves in a part of
// the tree that is drawn (not hidden, not wholly transparent). An idle screen
// then costs no drawing, nor does a spinner left turning in a hidden panel; a
// movie or an animation in sight draws every frame as before.
//
//   if (gate.needsRedraw(*window->layer())) { compose(); gate.drawn(); }
class RedrawGate {
public:
    bool needsRedraw(const CALayer& root) const;
    // Nothing of the layer and its sublayers is drawn: it is hidden, or wholly
    // transparent as it shows now (a kept animation may hold a transparent
    // model in sight). The layer's own, not its superlayers'.
    static bool hidesItsTree(CALayer& layer);
    // Some layer's model changed since the last picture (or the picture was
    // lost): all of it must be composed again, not only where animations draw.
    bool layerModelChanged() const;
    // The picture now shows the model as it is.
    void drawn();
    // The window lost its picture (shown again, resized): draw the next frame.
    void invalidate() { drawnChanges_ = std::numeric_limits<uint64_t>::max(); }

private:
    uint64_t drawnChanges_ { std::numeric_limits<uint64_t>::max() };
};
