#pragma once

#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGImage.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
class CALayer;
class CALayerPictures;

// Turns a layer tree into pixels, using each layer's presentation values at
// one time for the whole drawing: transforms, opacity (a layer and its
// sublayers fade as one group), masks to bounds with rounded corners,
// backgrounds, contents, shape layers, borders (drawn above the sublayers)
// and shadows. Layers that are hidden or fully transparent are skipped with
// their sublayers. Layers marked with setNeedsDisplay are drawn through their
// delegates first. Where a layer's drawing reaches is measured one way
// (CALayerReach) for culling, damage, kept pictures and the backdrop's cover.
class CACompositor {
public:
    // Whole device pixels of a surface.
    struct Pixels {
        int x, y, width, height;
    };

    // Clears an ARGB32 image surface and draws the tree into it, one point
    // being `scale` pixels; the root's frame is placed in the surface's
    // coordinates as if the surface were its superlayer. At the clock's time.
    static void renderTreeIntoSurface(CALayer& root, cairo_surface_t* surface, double scale);
    // The same for a window's frames at the frame's `time` (the one its
    // damage was measured at), blending the pictures kept of the layers'
    // own drawing and renewing those whose drawing changed. With
    // `pixels`, only inside them (the rest of the surface keeps what it shows;
    // within them the picture is the one the whole tree gives); a whole
    // frame drops the pictures of layers it did not draw.
    static void composeTreeIntoSurface(CALayer& root, cairo_surface_t* surface, double scale, CALayerPictures& pictures, double time,
        const Pixels* pixels = nullptr);
    // What the running animations draw at `time`, in the root's superlayer's
    // points: for each shown layer that animates, the box around it with
    // its sublayers and shadows and the shadows that layers above it cast
    // from it (none when nothing animates). While the layer model stays as
    // it is, only these parts of the picture change from one moment to the
    // next.
    static std::vector<CGRect> animatedAreas(CALayer& root, double time);
    // Where the shown layers whose model changed after `since` (a value of
    // CALayer::modelChanges) draw at `time`, in the root's superlayer's
    // points: each one's box with its sublayers and shadows (a shadow whose
    // colour was just cleared included) and the shadows layers above cast
    // from it, its bounds whether it shows now or not, and for one that
    // animates, where its model lies too. When no change moved or resized
    // what a layer draws (CALayer::areaChanges), the picture changed only
    // there and where animations draw. A layer whose only change since is
    // a new picture in its own contents place (a movie's next frame) counts
    // with that place alone.
    // It looks only down the layers something changed in (and at their
    // sublayers, to pass over those where nothing did): a blinking caret
    // costs the path to it, not the tree.
    static std::vector<CGRect> changedAreas(CALayer& root, uint64_t since, double time);
    // Whether a change after `since` may have moved or resized what a layer
    // draws in sight: changes within a subtree that was hidden then and
    // still is at `time` (a faded panel's slider) show nowhere, before or
    // after, so changedAreas still tells all that changed.
    static bool areaChangedInSight(CALayer& root, uint64_t since, double time);
    // The layers changedAreas has looked at in the process so far: what
    // finding the changes cost.
    static uint64_t layersSearchedForChanges();
    // The whole pixels of a surface of width x height that cover `area`
    // (points, `scale` pixels each), with a margin for softened edges; none
    // when nothing of it lies on the surface.
    static std::optional<Pixels> pixelsOf(CGRect area, double scale, int width, int height);
    // The tree as a new picture of size points x scale pixels.
    static CGImageRef snapshot(CALayer& root, CGSize size, double scale);
    // Draws the layer (its bounds origin at the user-space origin) and its
    // sublayers into a cairo context at its current matrix, over what is there.
    static void renderLayer(CALayer& layer, cairo_t* cr);
    // Same, into a drawing context (renderInContext).
    static void renderLayerInContext(CALayer& layer, const CGContextRef& context);
};
