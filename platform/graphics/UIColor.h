#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/graphics/CGColor.h"

#include <cstdint>
#include <memory>

class UIColor;
using UIColorRef = std::shared_ptr<UIColor>;

// A colour object over an immutable CGColor. Grey colours (colorWithWhite and
// the named greys) stay grey: their CGColor has 2 components, as on the phone.
class UIColor : public NSObject {
public:
    static UIColorRef colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    static UIColorRef colorWithWhite(CGFloat white, CGFloat alpha);
    static UIColorRef colorWithCGColor(const CGColorRef& color);

    // The phone's named colours.
    static UIColorRef blackColor();       // grey 0
    static UIColorRef darkGrayColor();    // grey 1/3
    static UIColorRef lightGrayColor();   // grey 2/3
    static UIColorRef whiteColor();       // grey 1
    static UIColorRef grayColor();        // grey 0.5
    static UIColorRef clearColor();       // grey 0, alpha 0
    static UIColorRef redColor();         // 1, 0, 0
    static UIColorRef greenColor();       // 0, 1, 0
    static UIColorRef blueColor();        // 0, 0, 1
    static UIColorRef cyanColor();        // 0, 1, 1
    static UIColorRef yellowColor();      // 1, 1, 0
    static UIColorRef magentaColor();     // 1, 0, 1
    static UIColorRef orangeColor();      // 1, 0.5, 0
    static UIColorRef purpleColor();      // 0.5, 0, 0.5
    static UIColorRef brownColor();       // 0.6, 0.4, 0.2

    explicit UIColor(CGColorRef color) : CGColor_(std::move(color)) { }

    const CGColorRef& CGColor() const { return CGColor_; }
    UIColorRef colorWithAlphaComponent(CGFloat alpha) const;

    // Fill the components and answer true; grey colours answer RGB with
    // red = green = blue. getWhite answers false for an RGB colour.
    bool getRed(CGFloat* red, CGFloat* green, CGFloat* blue, CGFloat* alpha) const;
    bool getWhite(CGFloat* white, CGFloat* alpha) const;

    // Same colour space and components: grey black is not RGB black.
    bool isEqual(const NSObject& other) const override;

    // Sets this colour as the current context's fill and stroke colour.
    void set() const;
    void setFill() const;
    void setStroke() const;

private:
    CGColorRef CGColor_;
};
