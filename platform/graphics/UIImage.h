#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIGeometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UIImage;
using UIImageRef = std::shared_ptr<UIImage>;

enum class UIImageOrientation { Up = 0, Down = 1, Left = 2, Right = 3, UpMirrored = 4, DownMirrored = 5, LeftMirrored = 6, RightMirrored = 7 };
enum class UIImageResizingMode { Tile = 0, Stretch = 1 };

// A picture in points: its CGImage's pixels divided by its scale. Immutable.
class UIImage : public NSObject {
public:
    // From the main bundle's resources, cached by name on the main thread:
    // the exact name, then the name with ".png"; on a scale-2 screen a "@2x"
    // variant is preferred (the screen's scale is UIGraphicsGetScreenScale).
    // Other threads load without the cache. Null when nothing loads.
    static UIImageRef imageNamed(const std::string& name);
    // Reads and decodes the file, never cached; any thread. A file named
    // "...@2x.ext" gets scale 2. Null when it cannot be read or decoded.
    static UIImageRef imageWithContentsOfFile(const std::string& path);
    static UIImageRef imageWithData(const uint8_t* bytes, size_t size, CGFloat scale = 1);
    // Orientations other than Up are applied to the pixels at once.
    static UIImageRef imageWithCGImage(const CGImageRef& image, CGFloat scale = 1, UIImageOrientation orientation = UIImageOrientation::Up);


    UIImage(CGImageRef image, CGFloat scale);

    CGSize size() const;
    CGFloat scale() const { return scale_; }
    const CGImageRef& CGImage() const { return CGImage_; }
    UIImageOrientation imageOrientation() const { return UIImageOrientation::Up; }

    // Stretchable pictures: the caps keep their size, the middle stretches.
    UIImageRef resizableImageWithCapInsets(UIEdgeInsets insets) const;
    UIImageRef resizableImageWithCapInsets(UIEdgeInsets insets, UIImageResizingMode mode) const;
    // Caps of leftCapWidth and topCapHeight; the middle is one point wide (high);
    // 0 means the direction does not stretch by caps.
    UIImageRef stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const;
    UIEdgeInsets capInsets() const { return capInsets_; }
    UIImageResizingMode resizingMode() const { return resizingMode_; }
    int leftCapWidth() const { return leftCapWidth_; }
    int topCapHeight() const { return topCapHeight_; }

    // Upright drawing into the current context (UIGraphicsGetCurrentContext);
    // cap insets apply in drawInRect. Normal blend, alpha 1 unless given.
    void drawAtPoint(CGPoint point) const;
    void drawAtPoint(CGPoint point, CGBlendMode blendMode, CGFloat alpha) const;
    void drawInRect(CGRect rect) const;
    void drawInRect(CGRect rect, CGBlendMode blendMode, CGFloat alpha) const;
    // The same into a given top-left context (the compositor, image views).
    void drawInRect(const CGContextRef& context, CGRect rect, CGBlendMode blendMode, CGFloat alpha) const;

private:
    CGImageRef CGImage_;
    CGFloat scale_ { 1 };
    UIEdgeInsets capInsets_ {};
    UIImageResizingMode resizingMode_ { UIImageResizingMode::Tile };
    int leftCapWidth_ { 0 };
    int topCapHeight_ { 0 };
};

// PNG bytes of the picture's pixels; empty for a null image or on failure.
std::vector<uint8_t> UIImagePNGRepresentation(const UIImageRef& image);
