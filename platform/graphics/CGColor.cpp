/*
 * Makes and reads immutable, shared colours in device grey or device RGB. A colour's model decides
 * how many components are read and where its alpha sits, always last. Changing a colour means
 * making a new one, so holders of the old one are unaffected. The accessors accept a null colour
 * and answer with zero or null.
 */
#include "platform/graphics/CGColor.h"

#include <algorithm>

// One instance is made on first use and shared by all callers; C++ makes that initialisation
// thread-safe.
CGColorSpaceRef CGColorSpaceCreateDeviceRGB()
{
    static const CGColorSpaceRef space = std::make_shared<const CGColorSpace>(CGColorSpaceModel::RGB);
    return space;
}

CGColorSpaceRef CGColorSpaceCreateDeviceGray()
{
    static const CGColorSpaceRef space = std::make_shared<const CGColorSpace>(CGColorSpaceModel::Monochrome);
    return space;
}

CGColorSpaceModel CGColorSpaceGetModel(const CGColorSpaceRef& space)
{
    // A null space reads as RGB, so this result alone does not show that a space exists.
    return space ? space->model() : CGColorSpaceModel::RGB;
}

CGColor::CGColor(CGColorSpaceModel model, const CGFloat* components)
    : model_(model)
{
    // Reads two values for grey and four for RGB, so the caller's array must be that long. Unused
    // slots stay zero, which lets operator== compare the whole array.
    std::copy(components, components + numberOfComponents(), components_.begin());
}

// Grey keeps its alpha in slot 1, not slot 3.
CGColor::RGBA CGColor::rgba() const
{
    if (model_ == CGColorSpaceModel::Monochrome)
        return { components_[0], components_[0], components_[0], components_[1] };
    return { components_[0], components_[1], components_[2], components_[3] };
}

bool CGColor::operator==(const CGColor& other) const
{
    return model_ == other.model_ && components_ == other.components_;
}

CGColorRef CGColorCreate(const CGColorSpaceRef& space, const CGFloat* components)
{
    if (!space || !components)
        return nullptr;
    return std::make_shared<const CGColor>(space->model(), components);
}

CGColorRef CGColorCreateGenericRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    const CGFloat c[4] = { red, green, blue, alpha };
    return std::make_shared<const CGColor>(CGColorSpaceModel::RGB, c);
}

CGColorRef CGColorCreateGenericGray(CGFloat gray, CGFloat alpha)
{
    const CGFloat c[2] = { gray, alpha };
    return std::make_shared<const CGColor>(CGColorSpaceModel::Monochrome, c);
}

CGColorRef CGColorCreateCopyWithAlpha(const CGColorRef& color, CGFloat alpha)
{
    if (!color)
        return nullptr;
    CGFloat c[4];
    std::copy(color->components(), color->components() + color->numberOfComponents(), c);
    // Alpha is the last component: grey { 0.5, 1 } with a new alpha of 0.25 becomes { 0.5, 0.25 }.
    c[color->numberOfComponents() - 1] = alpha;
    return std::make_shared<const CGColor>(color->model(), c);
}

size_t CGColorGetNumberOfComponents(const CGColorRef& color) { return color ? color->numberOfComponents() : 0; }
// The pointer leads into the colour itself and is valid only while some reference keeps that
// colour alive.
const CGFloat* CGColorGetComponents(const CGColorRef& color) { return color ? color->components() : nullptr; }
CGFloat CGColorGetAlpha(const CGColorRef& color) { return color ? color->alpha() : 0; }

CGColorSpaceRef CGColorGetColorSpace(const CGColorRef& color)
{
    if (!color)
        return nullptr;
    return color->model() == CGColorSpaceModel::RGB ? CGColorSpaceCreateDeviceRGB() : CGColorSpaceCreateDeviceGray();
}

bool CGColorEqualToColor(const CGColorRef& a, const CGColorRef& b)
{
    // Two nulls are equal; a null and a colour are not.
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}
