#pragma once

#include <memory>

class CAAnimation;

// Told when an animation starts and stops; both on the main run loop. The
// animation handed over is the layer's own copy. finished is false when the
// animation was removed early: by removeAnimationForKey, removeAllAnimations,
// or another animation added under the same key.
class CAAnimationDelegate {
public:
    virtual ~CAAnimationDelegate() = default;

    virtual void animationDidStart(const std::shared_ptr<CAAnimation>&) { }
    virtual void animationDidStop(const std::shared_ptr<CAAnimation>&, bool finished) { }
};
