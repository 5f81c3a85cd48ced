#include "kit/utils/Utils.h"

#include <sys/utsname.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <numbers>
#include <vector>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

std::string Utils::getPlatform()
{
    // The hardware model; on Linux the kernel's machine name stands in for it.
    struct utsname name {};
    if (uname(&name) != 0)
        return {};
    return std::string(name.machine, strnlen(name.machine, sizeof name.machine));
}

bool Utils::ipad1()
{
    return getPlatform() == "iPad1,1";
}

namespace {

std::string userDirectory(NSSearchPathDirectory directory)
{
    std::vector<std::string> paths = NSSearchPathForDirectoriesInDomains(directory, NSUserDomainMask, true);
    return paths.empty() ? std::string() : paths.front();
}

struct HomeDirectories {
    std::string documents;
    std::string caches;
    std::string innerCache;
};

// The folders of the home in use, worked out on the first call for that home
// and kept, so each call answers the very same strings. The program has one
// home for its whole run; a test sets a home of its own, and a folder kept
// from an earlier test's home (removed by then) would make the feed download
// build that home again. Never destroyed: worker threads ask during exit.
const HomeDirectories& directoriesOfHome()
{
    static auto& mutex = *new std::mutex;
    static auto& byHome = *new std::map<std::string, HomeDirectories>;
    std::string home = NSHomeDirectory();
    std::lock_guard lock(mutex);
    auto [entry, added] = byHome.try_emplace(home);
    if (added) {
        entry->second.documents = userDirectory(NSDocumentDirectory);
        entry->second.caches = userDirectory(NSCachesDirectory);
        entry->second.innerCache = stringByAppendingPathComponent(entry->second.caches, "inner_cache");
    }
    return entry->second;
}

}

const std::string& Utils::resourcesDirectory()
{
    static const std::string path = NSBundle::mainBundle().resourcePath();
    return path;
}

const std::string& Utils::documentsDirectory()
{
    return directoriesOfHome().documents;
}

const std::string& Utils::cacheDirectory()
{
    return directoriesOfHome().innerCache;
}

const std::string& Utils::justcacheDirectory()
{
    return directoriesOfHome().caches;
}

UIImageRef Utils::inverseImageByY(const UIImageRef& image)
{
    if (!image)
        return nullptr;
    CGSize size = image->size();
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return nullptr;
    // The bitmap lands upside down in the top-left context; the half turn
    // rights it again, leaving a mirror image about the vertical axis.
    CGContextTranslateCTM(context, size.width, size.height);
    CGContextScaleCTM(context, -1, -1);
    CGContextDrawImage(context, CGRectMake(0, 0, size.width, size.height), image->CGImage());
    UIImageRef result = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return result;
}

UIImageRef Utils::rotateImage(const UIImageRef& image, int64_t rotate)
{
    if (!image || !image->CGImage())
        return nullptr;
    const CGImageRef& bitmap = image->CGImage();
    auto width = static_cast<CGFloat>(CGImageGetWidth(bitmap));
    auto height = static_cast<CGFloat>(CGImageGetHeight(bitmap));
    CGFloat angle = 0;
    switch (rotate) {
    case 1:
        angle = std::numbers::pi;
        break;
    case 2:
        angle = 3 * std::numbers::pi / 2;
        break;
    case 3:
        angle = std::numbers::pi / 2;
        break;
    default:
        break;
    }
    bool quarter = rotate == 2 || rotate == 3;
    CGSize resultSize = quarter ? CGSizeMake(height, width) : CGSizeMake(width, height);
    UIGraphicsBeginImageContextWithOptions(resultSize, false, 1);
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return nullptr;
    // A positive angle turns clockwise on a y-down screen.
    CGContextTranslateCTM(context, resultSize.width / 2, resultSize.height / 2);
    CGContextRotateCTM(context, angle);
    auto upright = UIImage::imageWithCGImage(bitmap, 1);
    upright->drawInRect(CGRectMake(-width / 2, -height / 2, width, height));
    UIImageRef result = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return result;
}

ARGBBitmapContext Utils::createARGBBitmapContextFromImage(const CGImageRef& image)
{
    size_t width = CGImageGetWidth(image);
    size_t height = CGImageGetHeight(image);
    CGColorSpaceRef colorSpace = CGColorSpaceCreateDeviceRGB();
    if (!colorSpace) {
        std::fputs("Error allocating color space\n", stderr);
        return {};
    }
    // The sizes are 32-bit signed quantities; a picture too large for them
    // cannot be given a bitmap.
    size_t bytesPerRow = width * 4;
    size_t byteCount = bytesPerRow * height;
    std::unique_ptr<uint8_t[]> bitmap;
    if (width > 0 && height > 0 && byteCount / height == bytesPerRow && byteCount <= size_t(std::numeric_limits<int32_t>::max()))
        bitmap.reset(new (std::nothrow) uint8_t[byteCount]);
    if (!bitmap) {
        std::fputs("Memory not allocated!", stderr);
        return {};
    }
    CGContextRef context = CGBitmapContextCreate(bitmap.get(), width, height, 8, bytesPerRow, colorSpace,
        kCGImageAlphaPremultipliedFirst | kCGBitmapByteOrder32Big);
    if (!context) {
        std::fputs("Context not created!", stderr);
        return {};
    }
    return { std::move(bitmap), std::move(context) };
}

UIColorRef Utils::getPixelColorAtLocation(CGPoint point, const CGImageRef& image)
{
    if (!image)
        return nullptr;
    // Only a point inside the picture has a pixel; anything else would read
    // outside the bitmap.
    double x = std::round(point.x);
    double y = std::round(point.y);
    auto width = static_cast<double>(CGImageGetWidth(image));
    auto height = static_cast<double>(CGImageGetHeight(image));
    if (!(x >= 0 && x < width && y >= 0 && y < height))
        return nullptr;
    ARGBBitmapContext bitmap = createARGBBitmapContextFromImage(image);
    if (!bitmap)
        return nullptr;
    // Cleared first, so a transparent pixel reads as four zero bytes.
    CGContextClearRect(bitmap.context, CGRectMake(0, 0, width, height));
    CGContextDrawImage(bitmap.context, CGRectMake(0, 0, width, height), image);
    auto* data = static_cast<const uint8_t*>(CGBitmapContextGetData(bitmap.context));
    if (!data)
        return nullptr;
    size_t offset = 4 * (static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width));
    const uint8_t* pixel = data + offset;
    // The bitmap holds premultiplied components; callers want the colour itself.
    CGFloat alpha = pixel[0] / 255.0;
    auto straight = [alpha](uint8_t component) { return alpha > 0 ? std::min(1.0, component / 255.0 / alpha) : 0.0; };
    return UIColor::colorWithRed(straight(pixel[1]), straight(pixel[2]), straight(pixel[3]), alpha);
}

CGImageRef Utils::createPNGImageRef(const std::string& url)
{
    constexpr std::string_view scheme = "file://";
    std::string path = url.starts_with(scheme) ? url.substr(scheme.size()) : url;
    CGDataProviderRef provider = CGDataProviderCreateWithFilename(path);
    if (!provider)
        return nullptr;
    return CGImageCreateWithPNGDataProvider(provider, nullptr, true, 0);
}

bool Utils::a(float a, float b, float f, float t)
{
    if (f < b && b < t)
        return true;
    if (f < a && a < t)
        return true;
    float difference = b - a;
    double middle = a + difference * 0.5;
    return f < middle && middle < t;
}

