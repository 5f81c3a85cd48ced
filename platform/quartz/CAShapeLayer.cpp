/*
 * Adds a path with its fill and stroke to CALayer's values. Setters pass a key and a value to
 * changeValue, and readValue and writeValue map the same keys to the fields, leaving other keys to
 * CALayer. The keys must therefore be spelled alike in all three places. The fill rule, caps,
 * joins and miter limit have no key here but are still copied.
 */
#include "platform/quartz/CAShapeLayer.h"

std::shared_ptr<CAShapeLayer> CAShapeLayer::layer() { return alloc_init<CAShapeLayer>(); }

void CAShapeLayer::setPath(const CGPathRef& path) { changeValue("path", path); }
void CAShapeLayer::setFillColor(const CGColorRef& color) { changeValue("fillColor", color); }
void CAShapeLayer::setStrokeColor(const CGColorRef& color) { changeValue("strokeColor", color); }
void CAShapeLayer::setLineWidth(CGFloat width) { changeValue("lineWidth", width); }

// The copy must be a shape layer too, or copyValuesFrom would have no shape fields to fill and
// CALayerReach::own would miss the stroke.
std::shared_ptr<CALayer> CAShapeLayer::makeEmptyCopy() const { return alloc_init<CAShapeLayer>(); }

void CAShapeLayer::copyValuesFrom(const CALayer& other)
{
    CALayer::copyValuesFrom(other);
    // A source that is no shape layer gives only its CALayer values, and this layer's shape fields
    // stay as they were.
    auto* shape = dynamic_cast<const CAShapeLayer*>(&other);
    if (!shape)
        return;
    path_ = shape->path_;
    fillColor_ = shape->fillColor_;
    fillRule_ = shape->fillRule_;
    strokeColor_ = shape->strokeColor_;
    lineWidth_ = shape->lineWidth_;
    lineCap_ = shape->lineCap_;
    lineJoin_ = shape->lineJoin_;
    miterLimit_ = shape->miterLimit_;
}

// The path's box, with its stroke's reach, holds what the layer draws whatever its colours.
bool CAShapeLayer::keepsArea(const std::string& key) const
{
    // path and lineWidth are not named here because they do change the box that CALayerReach::own
    // measures.
    return key == "fillColor" || key == "strokeColor" || CALayer::keepsArea(key);
}

bool CAShapeLayer::readValue(const std::string& keyPath, CAValue& value) const
{
    if (keyPath == "path")
        value = path_;
    else if (keyPath == "fillColor")
        value = fillColor_;
    else if (keyPath == "strokeColor")
        value = strokeColor_;
    else if (keyPath == "lineWidth")
        value = lineWidth_;
    else
        return CALayer::readValue(keyPath, value);
    return true;
}

bool CAShapeLayer::writeValue(const std::string& keyPath, const CAValue& value)
{
    if (keyPath == "path" || keyPath == "fillColor" || keyPath == "strokeColor") {
        if (keyPath == "path") {
            // Nil clears the path, while a value of another type is refused and the old path
            // stays. The colours below follow the same rule.
            if (CAValueIsNil(value))
                path_ = nullptr;
            else if (auto* path = std::get_if<CGPathRef>(&value))
                path_ = *path;
            else
                return false;
            return true;
        }
        CGColorRef& field = keyPath == "fillColor" ? fillColor_ : strokeColor_;
        if (CAValueIsNil(value))
            field = nullptr;
        else if (auto* color = std::get_if<CGColorRef>(&value))
            field = *color;
        else
            return false;
        return true;
    }
    if (keyPath == "lineWidth") {
        // A width has no cleared state: a value that holds no double answers false and leaves the
        // old width.
        auto* width = std::get_if<double>(&value);
        if (!width)
            return false;
        lineWidth_ = *width;
        return true;
    }
    return CALayer::writeValue(keyPath, value);
}
