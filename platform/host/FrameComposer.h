#pragma once

#include "platform/host/RedrawGate.h"
#include "platform/quartz/CACompositor.h"
#include "platform/quartz/CADamage.h"
#include "platform/quartz/CALayerPictures.h"

#include <cstdint>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
class CALayer;

// Composes a window's frames into a surface that keeps the picture composed
// before, as both hosts draw them. A frame is composed only when the layer
// model changed or an animation runs in sight (RedrawGate). While the model
// stays as it is, only where the animations draw changes: each animated
// layer's pixels, now and at the last frame, are composed on their own (a
// set of rectangles, never the box around them all); a change of the model,
// a new or lost surface, or rectangles that together cover over half of it
// compose it all. Each layer's own drawing is kept as a picture at the
// device's pixels and blended (CALayerPictures).
//
//   if (composer.needsFrame(*root)) { composer.compose(*root, surface, 2); show(composer.lastFrame()); }
class FrameComposer {
public:
    bool needsFrame(const CALayer& root) const { return redrawGate_.needsRedraw(root); }
    // Some layer's model changed since the last frame (or the surface lost its picture).
    bool layerModelChanged() const { return redrawGate_.layerModelChanged(); }
    // Composes the frame into the surface (ARGB32, `scale` pixels a point)
    // as the layers show at the clock's time, read once for the frame;
    // answers the rectangles of it that changed.
    const std::vector<CACompositor::Pixels>& compose(CALayer& root, cairo_surface_t* surface, double scale);
    // The rectangles the last frame composed.
    const std::vector<CACompositor::Pixels>& lastFrame() const { return lastFrame_.rectangles(); }
    // Pixels composed for the last frame, over all its rectangles.
    long pixelsOfLastFrame() const { return lastFrame_.pixelCount(); }
    // Composes every frame it composes in whole: what a fault in finding the
    // changed pixels would do, to tell such a fault from one in the drawing.
    void setComposesWhole(bool whole) { composesWhole_ = whole; }
    // The pictures kept of the layers' own drawing.
    const CALayerPictures& pictures() const { return pictures_; }
    // The surface lost its picture (the window was shown again or resized):
    // the next frame composes it all.
    void invalidate()
    {
        redrawGate_.invalidate();
        target_ = {};
    }

private:
    struct Target {
        const unsigned char* pixels { nullptr };
        int width { 0 }, height { 0 };
        double scale { 0 };
        bool operator==(const Target&) const = default;
    };

    CADamage damageOf(const std::vector<CGRect>& animatedNow, const Target& target) const;

    RedrawGate redrawGate_;
    bool composesWhole_ { false };
    Target target_;
    // CALayer::modelChanges() and areaChanges() as the last frame showed them.
    uint64_t drawnChanges_ { 0 };
    uint64_t drawnAreaChanges_ { 0 };
    // Where the animations drew in the last frame (points).
    std::vector<CGRect> animatedInLastFrame_;
    CADamage lastFrame_;
    CALayerPictures pictures_;
};
