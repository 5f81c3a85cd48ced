#pragma once

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIImage.h"

// The current context is per thread: a stack of contexts pushed by view
// drawing (UIGraphicsPushContext) and by image contexts.

// Opaque false, scale 1.
void UIGraphicsBeginImageContext(CGSize size);
// scale 0 means the screen's scale (UIGraphicsSetScreenScale). Pixel sizes
// round fractional point sizes up. An empty size pushes no context.
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale);
// Null when the top of the stack is not an image context.
UIImageRef UIGraphicsGetImageFromCurrentImageContext();
// Pops the top image context; does nothing when the top is not one.
void UIGraphicsEndImageContext();

CGContextRef UIGraphicsGetCurrentContext();
void UIGraphicsPushContext(const CGContextRef& context);
void UIGraphicsPopContext();

// The screen's scale for scale 0; the host sets it (2 in the window, 1 in tests).
void UIGraphicsSetScreenScale(CGFloat scale);
CGFloat UIGraphicsGetScreenScale();
