#include "platform/host/RedrawGate.h"

#include "platform/quartz/CALayer.h"

bool RedrawGate::hidesItsTree(CALayer& layer)
{
    if (layer.isHidden())
        return true;
    if (layer.opacity() != 0)
        return false;
    return layer.animationKeys().empty() || layer.presentationLayer()->opacity() == 0;
}

namespace {

// Whether the layer lies in the drawn part of the tree under `root`.
bool inSight(CALayer& layer, const CALayer& root)
{
    for (CALayer* shown = &layer; shown != &root; shown = shown->superlayer())
        if (!shown || RedrawGate::hidesItsTree(*shown))
            return false;
    return true;
}

// An animation runs in the drawn part of the tree. One in a subtree nobody
// sees (a spinner in a hidden panel) moves nothing, as on the phone, and must
// not keep the window composing.
bool animatesInSight(const CALayer& root, double time)
{
    for (CALayer* layer : CALayer::layersWithAnimations())
        if (layer->isAnimatingAt(time) && inSight(*layer, root))
            return true;
    return false;
}

} // namespace

bool RedrawGate::needsRedraw(const CALayer& root) const
{
    return layerModelChanged() || (!root.isHidden() && animatesInSight(root, CACurrentMediaTime()));
}

bool RedrawGate::layerModelChanged() const
{
    return CALayer::modelChanges() != drawnChanges_;
}

void RedrawGate::drawn()
{
    drawnChanges_ = CALayer::modelChanges();
}
