#pragma once

#include "platform/quartz/CALayer.h"

#include <memory>

// The coloured boxes the compositor tests build their screens from.
inline CGColorRef rgb(double r, double g, double b, double a = 1) { return CGColorCreateGenericRGB(r, g, b, a); }

inline std::shared_ptr<CALayer> solid(CGRect frame, const CGColorRef& color)
{
    auto layer = CALayer::layer();
    layer->setFrame(frame);
    layer->setBackgroundColor(color);
    return layer;
}
