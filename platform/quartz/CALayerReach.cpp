/*
 * Works out, in a layer's bounds coordinates, a box that holds what the layer can draw. whole adds
 * the shadow to withSublayers, which joins own with whole of each visible sublayer, so the
 * recursion goes down the tree and each box comes up through one transformToSuperlayer at a time.
 * CGRectNull means nothing drawn and adds nothing to a union. Values are read from the layer as
 * shown, while needsDisplay and the list of sublayers come from its model.
 */
#include "platform/quartz/CALayerReach.h"

#include "platform/quartz/CALayerDrawing.h"
#include "platform/quartz/CAShadowRenderer.h"
#include "platform/quartz/CAShapeLayer.h"
#include "platform/quartz/CAShownLayer.h"

#include <algorithm>

namespace CALayerReach {

namespace {

// The box `caster` casts its shadow into: moved by the offset and grown by
// as far as the renderer's blur spreads.
CGRect castFrom(const CALayer& layer, CGRect caster)
{
    // A radius of 4 spreads 3 * 4 + 1 = 13, so a 100 by 50 caster becomes 126 by 76 before the
    // offset moves it.
    double spread = CAShadowRenderer::blurSpread(layer.shadowRadius());
    return CGRectOffset(CGRectInset(caster, -spread, -spread), layer.shadowOffset().width, layer.shadowOffset().height);
}

}

CGRect contents(const CALayer& layer)
{
    const CGImageRef& image = layer.contents();
    if (!image || image->width() == 0 || image->height() == 0)
        return CGRectNull;
    CGRect placed = CALayerDrawing::placeContents(layer, double(image->width()), double(image->height()));
    if (placed.size.width <= 0 || placed.size.height <= 0)
        return CGRectNull;
    return layer.masksToBounds() ? CGRectIntersection(placed, layer.bounds()) : placed;
}

CGRect own(const CALayer& layer, const CALayer& model)
{
    CGRect extents = CGRectNull;
    if (CALayerDrawing::isVisibleColor(layer.backgroundColor()) || layer.contents() || layer.borderWidth() > 0 || model.needsDisplay())
        extents = layer.bounds();
    extents = CGRectUnion(extents, contents(layer));
    if (auto* shape = dynamic_cast<const CAShapeLayer*>(&layer); shape && shape->path() && !shape->path()->isEmpty()) {
        // Half the stroke lies outside the path, and a miter's tip reaches up to miterLimit times
        // that: width 4 and limit 10 give 20, then 21 with the spare point. A limit below 1 must
        // not shrink the reach under half the width.
        double reach = shape->lineWidth() / 2 * (shape->lineJoin() == CALineJoin::Miter ? std::max(1.0, shape->miterLimit()) : 1.0);
        extents = CGRectUnion(extents, CGRectInset(CGPathGetBoundingBox(shape->path()), -reach - 1, -reach - 1));
    }
    return extents;
}

CGRect withSublayers(const CAShownLayer& shown)
{
    const CALayer& layer = *shown;
    CGRect extents = own(layer, shown.model());
    // Sublayers clipped to bounds the layer fills add nothing.
    if (layer.masksToBounds() && CGRectEqualToRect(extents, layer.bounds()))
        return extents;
    // Gathered apart from the layer's own box because masking cuts only the sublayers here: a
    // shape's stroke may still reach past the bounds.
    CGRect children = CGRectNull;
    for (auto& sublayer : shown.model().sublayers()) {
        CAShownLayer child(*sublayer, shown.time());
        if (!child.isVisible())
            continue;
        CGRect drawn = whole(child);
        if (!CGRectIsNull(drawn))
            children = CGRectUnion(children, CGRectApplyAffineTransform(drawn, child->transformToSuperlayer()));
    }
    if (layer.masksToBounds() && !CGRectIsNull(children))
        children = CGRectIntersection(children, layer.bounds());
    return CGRectUnion(extents, children);
}

bool castsShadow(const CALayer& layer) { return layer.shadowOpacity() > 0; }

CGRect withShadow(const CALayer& layer, CGRect drawn)
{
    if (!castsShadow(layer))
        return drawn;
    // What is drawn stays in the caster even when a shadow path is set, so the box can only come
    // out larger.
    CGRect caster = drawn;
    if (layer.shadowPath())
        caster = CGRectUnion(caster, CGPathGetBoundingBox(layer.shadowPath()));
    if (CGRectIsNull(caster))
        return drawn;
    return CGRectUnion(drawn, castFrom(layer, caster));
}

CGRect whole(const CAShownLayer& shown) { return withShadow(*shown, withSublayers(shown)); }

bool shadowFollowsContent(const CALayer& layer) { return castsShadow(layer) && !layer.shadowPath(); }

CGRect throughShadow(const CALayer& layer, CGRect area)
{
    if (!shadowFollowsContent(layer) || CGRectIsNull(area))
        return area;
    return CGRectUnion(area, castFrom(layer, area));
}

}
