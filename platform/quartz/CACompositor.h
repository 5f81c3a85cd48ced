#pragma once

#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGImage.h"

#include <memory>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
class CALayer;

// Turns a layer tree into pixels, using each layer's presentation values at
// the clock's time: transforms, opacity (a layer and its sublayers fade as one
// group), masks to bounds with rounded corners, backgrounds, contents, shape
// layers, borders (drawn above the sublayers) and shadows. Layers that are
// hidden or fully transparent are skipped with their sublayers. Layers marked
// with setNeedsDisplay are drawn through their delegates first.
class CACompositor {
public:
    // Clears an ARGB32 image surface and draws the tree into it, one point
    // being `scale` pixels; the root's frame is placed in the surface's
    // coordinates as if the surface were its superlayer.
    static void renderTreeIntoSurface(CALayer& root, cairo_surface_t* surface, double scale);
    // The tree as a new picture of size points x scale pixels.
    static CGImageRef snapshot(CALayer& root, CGSize size, double scale);
    // Draws the layer (its bounds origin at the user-space origin) and its
    // sublayers into a cairo context at its current matrix, over what is there.
    static void renderLayer(CALayer& layer, cairo_t* cr);
    // Same, into a drawing context (renderInContext).
    static void renderLayerInContext(CALayer& layer, const CGContextRef& context);
};
