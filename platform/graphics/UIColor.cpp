/*
 * Wraps a CGColor in an object that can be compared, read by component and set on the current
 * context. The factories build the CGColor and hand it to a new UIColor; the named colours go
 * through the same two factories, which decides whether they are grey or RGB. Methods that derive
 * a colour return a new object and leave this one as it was.
 */
#include "platform/graphics/UIColor.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"

UIColorRef UIColor::colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
{
    return std::make_shared<UIColor>(CGColorCreateGenericRGB(red, green, blue, alpha));
}

UIColorRef UIColor::colorWithWhite(CGFloat white, CGFloat alpha)
{
    return std::make_shared<UIColor>(CGColorCreateGenericGray(white, alpha));
}

// Null in gives null out, so no UIColor is made around a null colour here. The component getters
// dereference CGColor_ unchecked, and direct users of the constructor must keep to the same rule.
UIColorRef UIColor::colorWithCGColor(const CGColorRef& color)
{
    if (!color)
        return nullptr;
    return std::make_shared<UIColor>(color);
}

// Each call makes a new object, so two blacks match by isEqual but not by pointer.
UIColorRef UIColor::blackColor() { return colorWithWhite(0, 1); }
UIColorRef UIColor::darkGrayColor() { return colorWithWhite(1.0 / 3.0, 1); }
UIColorRef UIColor::lightGrayColor() { return colorWithWhite(2.0 / 3.0, 1); }
UIColorRef UIColor::whiteColor() { return colorWithWhite(1, 1); }
UIColorRef UIColor::grayColor() { return colorWithWhite(0.5, 1); }
UIColorRef UIColor::clearColor() { return colorWithWhite(0, 0); }
UIColorRef UIColor::redColor() { return colorWithRed(1, 0, 0, 1); }
UIColorRef UIColor::greenColor() { return colorWithRed(0, 1, 0, 1); }
UIColorRef UIColor::blueColor() { return colorWithRed(0, 0, 1, 1); }
UIColorRef UIColor::cyanColor() { return colorWithRed(0, 1, 1, 1); }
UIColorRef UIColor::yellowColor() { return colorWithRed(1, 1, 0, 1); }
UIColorRef UIColor::magentaColor() { return colorWithRed(1, 0, 1, 1); }
UIColorRef UIColor::orangeColor() { return colorWithRed(1, 0.5, 0, 1); }
UIColorRef UIColor::purpleColor() { return colorWithRed(0.5, 0, 0.5, 1); }
UIColorRef UIColor::brownColor() { return colorWithRed(0.6, 0.4, 0.2, 1); }

UIColorRef UIColor::colorWithAlphaComponent(CGFloat alpha) const
{
    return std::make_shared<UIColor>(CGColorCreateCopyWithAlpha(CGColor_, alpha));
}

// Null pointers are skipped, so a caller can ask for just the components it needs.
bool UIColor::getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const
{
    CGColor::RGBA c = CGColor_->rgba();
    if (red)
        *red = c.red;
    if (green)
        *green = c.green;
    if (blue)
        *blue = c.blue;
    if (alpha)
        *alpha = c.alpha;
    return true;
}

bool UIColor::getWhite(CGFloat* white, CGFloat* alpha) const
{
    // The model is tested before anything is written: on false the outputs keep their old values.
    // A grey colour holds its white at index 0 and its alpha at index 1.
    if (CGColor_->model() != CGColorSpaceModel::Monochrome)
        return false;
    if (white)
        *white = CGColor_->components()[0];
    if (alpha)
        *alpha = CGColor_->components()[1];
    return true;
}

bool UIColor::isEqual(const NSObject& other) const
{
    // An object of another class fails the cast and compares unequal.
    auto* color = dynamic_cast<const UIColor*>(&other);
    return color && CGColorEqualToColor(CGColor_, color->CGColor_);
}

void UIColor::set() const
{
    setFill();
    setStroke();
}

// The fill colour set here is also the ink of text drawn without a colour of its own.
void UIColor::setFill() const { CGContextSetFillColorWithColor(UIGraphicsGetCurrentContext(), CGColor_); }
void UIColor::setStroke() const { CGContextSetStrokeColorWithColor(UIGraphicsGetCurrentContext(), CGColor_); }
