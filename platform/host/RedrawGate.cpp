#include "platform/host/RedrawGate.h"

#include "platform/quartz/CALayer.h"

namespace {

bool treeAnimatesAt(const CALayer& layer, double time)
{
    if (layer.isAnimatingAt(time))
        return true;
    for (auto& sublayer : layer.sublayers())
        if (treeAnimatesAt(*sublayer, time))
            return true;
    return false;
}

} // namespace

bool RedrawGate::needsRedraw(const CALayer& root) const
{
    return CALayer::modelChanges() != drawnChanges_ || treeAnimatesAt(root, CACurrentMediaTime());
}

void RedrawGate::drawn()
{
    drawnChanges_ = CALayer::modelChanges();
}
