#pragma once

#include "platform/graphics/CGGeometry.h"

class CALayer;
class CAShownLayer;

// Where a layer's drawing reaches, in its bounds coordinates: the one
// measure that culling, a frame's damage, the pictures kept of layers and
// the backdrop's cover all take, so that none of them leaves out what
// another draws. Each answer may be larger than what is drawn, never
// smaller; CGRectNull when nothing is drawn.
namespace CALayerReach {

// Where the contents picture lands: placed by its gravity, past the bounds
// unless the layer masks to them.
CGRect contents(const CALayer& layer);
// What the layer draws itself: its bounds when it fills or outlines them
// (or its delegate has still to draw, as `model` tells), its contents and
// its shape's stroke.
CGRect own(const CALayer& layer, const CALayer& model);
// What the layer draws with the sublayers it shows, each with its shadow.
CGRect withSublayers(const CAShownLayer& shown);
// Whether the layer casts a shadow. Its colour does not count: clearing
// it leaves the place the shadow held to be drawn again.
bool castsShadow(const CALayer& layer);
// `drawn` with the shadow the layer casts (from `drawn`, or from its shadow path).
CGRect withShadow(const CALayer& layer, CGRect drawn);
// Everything the layer and its sublayers draw, its shadow included.
CGRect whole(const CAShownLayer& shown);
// Whether the layer casts its shadow from what it and its sublayers draw
// (not from a shadow path): a change in a sublayer changes the shadow too.
bool shadowFollowsContent(const CALayer& layer);
// What a change within `area` (the layer's bounds coordinates, drawn by
// its sublayers) changes on screen: the area itself and, when the shadow
// follows the content, the shadow cast from there.
CGRect throughShadow(const CALayer& layer, CGRect area);

}
