/*
 * Keeps a stack of drawing contexts for the calling thread and answers its top as the current one.
 * Entries are tagged as image contexts or as pushed ones, and each way of popping removes only its
 * own kind, so the begin/end and push/pop pairs have to nest. The screen's scale is shared by all
 * threads and therefore atomic.
 */
#include "platform/graphics/UIGraphics.h"

#include <atomic>
#include <cmath>
#include <vector>

namespace {

struct StackEntry {
    CGContextRef context;
    bool isImageContext { false };
};

// Each thread draws into its own contexts: the frame renderer's worker and the
// main thread never see each other's stacks.
thread_local std::vector<StackEntry> contextStack;

std::atomic<double> screenScale { 1.0 };

}

void UIGraphicsSetScreenScale(CGFloat scale) { screenScale = scale > 0 ? scale : 1.0; }
CGFloat UIGraphicsGetScreenScale() { return screenScale; }

void UIGraphicsBeginImageContext(CGSize size) { UIGraphicsBeginImageContextWithOptions(size, false, 1); }

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale)
{
    if (scale <= 0)
        scale = UIGraphicsGetScreenScale();
    // Written as negated comparisons so that a NaN side is turned away too.
    if (!(size.width > 0) || !(size.height > 0))
        return;
    // 10.25 points at scale 2 are 20.5 pixels and become 21. The small subtraction keeps a product
    // that rounding left just above a whole number from gaining a pixel.
    double width = std::ceil(size.width * scale - 1e-9), height = std::ceil(size.height * scale - 1e-9);
    // An oversized picture pushes no context, just as an empty one.
    if (width > 32767 || height > 32767)
        return;
    CGContextRef context = CGContext::createImageContext(size_t(width), size_t(height), scale, opaque);
    if (context)
        contextStack.push_back({ context, true });
}

UIImageRef UIGraphicsGetImageFromCurrentImageContext()
{
    if (contextStack.empty() || !contextStack.back().isImageContext)
        return nullptr;
    const CGContextRef& context = contextStack.back().context;
    CGImageRef image = CGBitmapContextCreateImage(context);
    if (!image)
        return nullptr;
    return std::make_shared<UIImage>(image, context->scale());
}

void UIGraphicsEndImageContext()
{
    if (!contextStack.empty() && contextStack.back().isImageContext)
        contextStack.pop_back();
}

CGContextRef UIGraphicsGetCurrentContext()
{
    return contextStack.empty() ? nullptr : contextStack.back().context;
}

void UIGraphicsPushContext(const CGContextRef& context)
{
    if (context)
        contextStack.push_back({ context, false });
}

void UIGraphicsPopContext()
{
    if (!contextStack.empty() && !contextStack.back().isImageContext)
        contextStack.pop_back();
}
