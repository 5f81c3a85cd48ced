#include "platform/host/FrameComposer.h"

#include "platform/quartz/CALayer.h"

#include <cairo.h>

CADamage FrameComposer::damageOf(const std::vector<CGRect>& animatedNow, const Target& target) const
{
    CADamage damage;
    auto add = [&](CGRect area) {
        if (auto pixels = CACompositor::pixelsOf(area, target.scale, target.width, target.height))
            damage.add(*pixels);
    };
    for (CGRect area : animatedInLastFrame_)
        add(area);
    for (CGRect area : animatedNow)
        add(area);
    return damage;
}

const std::vector<CACompositor::Pixels>& FrameComposer::compose(CALayer& root, cairo_surface_t* surface, double scale)
{
    Target target { cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface), scale };
    // The frame's one moment: its damage is measured and its layers drawn
    // at it, however long the drawing takes on the clock.
    double time = CACurrentMediaTime();
    CADamage damage;
    std::vector<CGRect> animated;
    // While the surface stays as it is and no change moved or resized what
    // a layer draws, only what animates changes, and what the layers whose
    // model changed draw.
    bool modelChanged = redrawGate_.layerModelChanged();
    bool part = !composesWhole_ && target == target_
        && (!modelChanged || CALayer::areaChanges() == drawnAreaChanges_ || !CACompositor::areaChangedInSight(root, drawnChanges_, time));
    if (part) {
        animated = CACompositor::animatedAreas(root, time);
        damage = damageOf(animated, target);
        if (modelChanged)
            for (CGRect area : CACompositor::changedAreas(root, drawnChanges_, time))
                if (auto pixels = CACompositor::pixelsOf(area, target.scale, target.width, target.height))
                    damage.add(*pixels);
        part = damage.pixelCount() <= long(target.width) * target.height / 2;
    }
    if (part) {
        for (auto& pixels : damage.rectangles())
            CACompositor::composeTreeIntoSurface(root, surface, scale, pictures_, time, &pixels);
    } else {
        CACompositor::composeTreeIntoSurface(root, surface, scale, pictures_, time);
        damage = {};
        damage.add({ 0, 0, target.width, target.height });
    }
    redrawGate_.drawn();
    drawnChanges_ = CALayer::modelChanges();
    drawnAreaChanges_ = CALayer::areaChanges();
    target_ = target;
    // What the animations drew lies between what they held before the
    // drawing and what they hold after it (drawing a layer may draw its
    // delegate's picture anew).
    for (CGRect area : CACompositor::animatedAreas(root, time))
        animated.push_back(area);
    animatedInLastFrame_ = std::move(animated);
    lastFrame_ = std::move(damage);
    return lastFrame_.rectangles();
}
