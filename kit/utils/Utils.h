#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/utils/RandomSource.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/CGPath.h"

class UIColor;
class UIFont;
class UIImage;
class UIView;
using UIColorRef = std::shared_ptr<UIColor>;
using UIFontRef = std::shared_ptr<UIFont>;
using UIImageRef = std::shared_ptr<UIImage>;

// A bitmap context together with the memory it draws into; the memory must
// outlive the context (members go in reverse order, so it is declared first).
struct ARGBBitmapContext {
    std::unique_ptr<uint8_t[]> bitmap;
    CGContextRef context;
    explicit operator bool() const { return context != nullptr; }
};

// Class methods only: directories, pictures, pixels, geometry, text sizes and
// the speech-bubble outlines and pictures. Never instantiated.
class Utils {
public:
    Utils() = delete;

    // Device.
    static bool runningUnderiPad();
    static std::string getPlatform();
    static bool ipad1();

    // Directories, each computed on its first call and then kept (the home's
    // folders once per home: tests change it); safe to call from any thread.
    static const std::string& resourcesDirectory();
    static const std::string& documentsDirectory();
    // Caches/inner_cache; not created here.
    static const std::string& cacheDirectory();
    static const std::string& justcacheDirectory();

    // Pictures.
    static UIImageRef inverseImageByY(const UIImageRef& image);
    // 1: half turn; 3: quarter turn clockwise; 2: three quarters; else a plain copy.
    static UIImageRef rotateImage(const UIImageRef& image, int64_t rotate);
    // The colour of the pixel at the point (pixels from the top-left corner,
    // rounded half away from zero), un-premultiplied; null outside the image.
    static UIColorRef getPixelColorAtLocation(CGPoint point, const CGImageRef& image);
    // Premultiplied ARGB, 8 bits per component, top row first; empty on failure.
    static ARGBBitmapContext createARGBBitmapContextFromImage(const CGImageRef& image);
    // Accepts a plain path or a file:// URL; null when it is not a readable PNG.
    static CGImageRef createPNGImageRef(const std::string& url);

    // Whether the midpoint or an end of [a, b] lies strictly inside (f, t).
    static bool a(float a, float b, float f, float t);

    static void changeAlphaOfView(const std::shared_ptr<UIView>& view, float alpha);
    static void normalizeCenter(UIView& view);
    static void normilizeView(UIView& view);
    static CGSize getSizeWithString(const std::string& text, const UIFontRef& font);

    template<class T>
    static std::vector<T> shakeArray(const std::vector<T>& array)
    {
        std::vector<T> result(array);
        std::shuffle(result.begin(), result.end(), randomGenerator());
        return result;
    }

    // Speech bubbles. Pointer kinds: 0 centre, 1 left, 2 right, 3 none.
    static CGPathRef createBubblePathWithSize(CGSize size, const UIColorRef& backgroundColor, int pointer);
    static CGPathRef createBubblePathWithWidth(int width, int pointer);
    static CGPathRef createBubblePathWithWidth(int width);
    static UIImageRef createBubbleWithSize(CGSize size, const UIColorRef& backgroundColor, int pointer);
    static UIImageRef createBubbleWithSizePointerOffsetX(CGSize size, const UIColorRef& backgroundColor, int pointerOffsetX);
    static UIImageRef createBubbleWithWidth(int width, int height, int pointer);
    static UIImageRef createBubbleWithWidth(int width, int height);
    static UIImageRef createBubbleWithWidthPointer(int width, int pointer);
    static UIImageRef createBubbleWithWidth(int width);
    static UIImageRef createBubbleWithWidthPointerOffset(int width, int pointerOffset);
    static UIImageRef createBubbleWithoutPointerWithWidth(int width, int height);
    static void drawPopoverInContext(const CGContextRef& context, int pointerPosition, CGRect bounds);
};
