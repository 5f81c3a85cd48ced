#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/UIImage.h"

#include <string>

// Bitmap operations of the share picture.
class ImageUtils {
public:
    // The image drawn over a new RGBA bitmap of that size in pixels; nil when
    // no bitmap can be made.
    static UIImageRef imageWithImage(const UIImageRef& image, CGSize size);
    // The image with the text centred at its foot in white Helvetica of 14
    // points, smaller when it does not fit the width less 10; nil when no
    // bitmap can be made. The point is not used.
    static UIImageRef putText(const std::string& text, CGPoint point, const UIImageRef& image);
    // The size the caption is drawn at on a picture of that width.
    static CGFloat captionFontSize(const std::string& text, CGFloat width);
};
