#pragma once

#include "platform/graphics/CGGeometry.h"

#include <array>
#include <memory>

// Colour spaces are only ever device grey or device RGB here.
enum class CGColorSpaceModel { Monochrome = 0, RGB = 1 };

class CGColorSpace {
public:
    explicit CGColorSpace(CGColorSpaceModel model) : model_(model) { }
    CGColorSpaceModel model() const { return model_; }
    // Colour components, without alpha.
    size_t numberOfComponents() const { return model_ == CGColorSpaceModel::RGB ? 3 : 1; }

private:
    CGColorSpaceModel model_ { CGColorSpaceModel::RGB };
};

using CGColorSpaceRef = std::shared_ptr<const CGColorSpace>;

CGColorSpaceRef CGColorSpaceCreateDeviceRGB();
CGColorSpaceRef CGColorSpaceCreateDeviceGray();
CGColorSpaceModel CGColorSpaceGetModel(const CGColorSpaceRef& space);

// An immutable colour: grey (white, alpha) or RGB (red, green, blue, alpha),
// components in 0..1 as given (not clamped, as the platform keeps them).
class CGColor {
public:
    CGColor(CGColorSpaceModel model, const CGFloat* components);

    CGColorSpaceModel model() const { return model_; }
    // 2 for grey, 4 for RGB: the colour's components followed by alpha.
    size_t numberOfComponents() const { return model_ == CGColorSpaceModel::RGB ? 4 : 2; }
    const CGFloat* components() const { return components_.data(); }
    CGFloat alpha() const { return components_[numberOfComponents() - 1]; }

    // The colour as straight (not premultiplied) RGBA, grey spread over R, G and B.
    struct RGBA {
        CGFloat red, green, blue, alpha;
    };
    RGBA rgba() const;

    bool operator==(const CGColor& other) const;

private:
    CGColorSpaceModel model_ { CGColorSpaceModel::RGB };
    std::array<CGFloat, 4> components_ {};
};

using CGColorRef = std::shared_ptr<const CGColor>;

// components holds the space's colour components followed by alpha.
// A null space gives a null colour.
CGColorRef CGColorCreate(const CGColorSpaceRef& space, const CGFloat* components);
CGColorRef CGColorCreateGenericRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
CGColorRef CGColorCreateGenericGray(CGFloat gray, CGFloat alpha);
CGColorRef CGColorCreateCopyWithAlpha(const CGColorRef& color, CGFloat alpha);
size_t CGColorGetNumberOfComponents(const CGColorRef& color);
const CGFloat* CGColorGetComponents(const CGColorRef& color);
CGFloat CGColorGetAlpha(const CGColorRef& color);
CGColorSpaceRef CGColorGetColorSpace(const CGColorRef& color);
// Equal when both are null, or same space and same components.
bool CGColorEqualToColor(const CGColorRef& a, const CGColorRef& b);
