#pragma once

#include "platform/quartz/CAAnimation.h"
#include "platform/quartz/CAValue.h"

#include <string>

// An animation of one property of a layer, named by a key path: "opacity",
// "position", "bounds", "transform", "transform.scale", "backgroundColor",
// "borderColor", "path" and the others CALayer::valueForKeyPath knows.
class CAPropertyAnimation : public CAAnimation {
public:
    const std::string& keyPath() const { return keyPath_; }
    void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }

    bool applyAt(double time, CALayer& presentation) const override;

    // The value at an eased progress, given the value beneath the animation
    // (the model value, or what earlier animations made of it).
    virtual CAValue valueAtProgress(double progress, const CAValue& underlying) const = 0;

protected:
    void copyPropertyTo(CAPropertyAnimation& other) const;

private:
    std::string keyPath_;
};
