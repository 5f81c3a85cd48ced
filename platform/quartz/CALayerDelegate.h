#pragma once

#include "platform/graphics/CGContext.h"

#include <memory>
#include <string>

class CAAnimation;
class CALayer;

// A layer's helper; a view is the delegate of its own layer. The layer holds
// it weakly. Both calls come on the main thread.
class CALayerDelegate {
public:
    virtual ~CALayerDelegate() = default;

    // Draws the layer's contents (a view's drawRect) into a context the size of
    // the layer's bounds, whose user space is the layer's bounds coordinates.
    // Called by CALayer::display, that is only after setNeedsDisplay.
    virtual void drawLayer(CALayer&, const CGContextRef&) { }

    // The animation to run when the property `key` of the layer changes, asked
    // before the change. Null (the answer unless overridden) means no
    // animation: a view's layer animates only inside the view's animation
    // blocks. A basic animation with neither end set is given the property's
    // present value as its start and runs toward the new model value.
    virtual std::shared_ptr<CAAnimation> actionForLayer(CALayer&, const std::string&) { return nullptr; }
};
