#pragma once

#include "platform/quartz/CALayer.h"

#include <memory>

// A layer as it shows at a frame's time: the model when nothing animates,
// else its presentation copy at that time (kept alive here). Every layer of
// a frame is taken at the one time the frame read, so where the frame finds
// things and where it draws them agree however long the drawing takes.
class CAShownLayer {
public:
    CAShownLayer(CALayer& model, double time)
        : model_(model)
        , time_(time)
    {
        if (model.hasAnimations())
            presentation_ = model.presentationLayerAt(time);
    }
    const CALayer& operator*() const { return presentation_ ? *presentation_ : model_; }
    const CALayer* operator->() const { return &**this; }
    CALayer& model() const { return model_; }
    double time() const { return time_; }
    // Drawn at all: neither hidden nor wholly transparent.
    bool isVisible() const { return !(*this)->isHidden() && (*this)->opacity() > 0; }

private:
    CALayer& model_;
    double time_;
    std::shared_ptr<CALayer> presentation_;
};
