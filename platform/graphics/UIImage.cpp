/*
 * Loads pictures from resources, files or bytes and draws them, whole or in nine parts, into a
 * context. Loading by name tries candidate files in order and ends in imageWithContentsOfFile,
 * which reads the scale from the file name. The variants with caps are new objects sharing the
 * same pixels, so the picture they come from stays as it was. The drawing methods without a
 * context argument look up the thread's current context and end in the one that takes a context;
 * that one chooses between a single part and nine. Sizes and caps are in points and are multiplied
 * by the scale only when pixels are cut out.
 */
#include "platform/graphics/UIImage.h"

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSThread.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/UIGraphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace {

// The mutex guards both root and cache. The cache holds strong references, so a picture stays in
// memory until another root clears it.
struct NamedStore {
    std::mutex mutex;
    std::string root; // the bundle's resources when they were cached
    std::unordered_map<std::string, UIImageRef> cache;
};

NamedStore& store()
{
    // Built at the first call; the language makes that initialization happen once even when
    // threads race to it.
    static NamedStore s;
    return s;
}

bool fileExists(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    // A name that starts with a slash is taken as a full path and the folder is ignored.
    if (folder.empty() || (!name.empty() && name[0] == '/'))
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// "a/b.png" -> ("a/b", ".png"); an extension is a dot in the last component.
std::pair<std::string, std::string> splitExtension(const std::string& name)
{
    size_t slash = name.find_last_of('/');
    size_t dot = name.find_last_of('.');
    // No extension for "icon." (nothing after the dot), for ".icon" (nothing before it) or for
    // "a.b/icon", where the dot belongs to a folder.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == 0 || dot + 1 == name.size())
        return { name, "" };
    return { name.substr(0, dot), name.substr(dot) };
}

bool hasScale2Suffix(const std::string& path)
{
    std::string base = splitExtension(path).first;
    return base.size() >= 3 && base.compare(base.size() - 3, 3, "@2x") == 0;
}

UIImageRef loadResource(const std::string& root, const std::string& name, CGFloat screenScale)
{
    auto [base, extension] = splitExtension(name);
    std::vector<std::string> candidates;
    if (extension.empty()) {
        if (screenScale >= 2)
            candidates.push_back(base + "@2x.png");
        candidates.push_back(name);
        candidates.push_back(base + ".png");
        // The last resort on a scale-1 screen: the double-size file still gets scale 2 from its
        // name, so its size in points comes out right.
        candidates.push_back(base + "@2x.png");
    } else {
        if (screenScale >= 2)
            candidates.push_back(base + "@2x" + extension);
        candidates.push_back(name);
        candidates.push_back(base + "@2x" + extension);
    }
    for (const std::string& candidate : candidates) {
        std::string path = joinPath(root, candidate);
        if (!fileExists(path))
            continue;
        // A file that exists but does not decode does not end the search; the next candidate gets
        // its turn.
        if (UIImageRef image = UIImage::imageWithContentsOfFile(path))
            return image;
    }
    return nullptr;
}

// Redraws the pixels into a new surface so that the result needs no orientation of its own. Up
// returns the same image without copying.
CGImageRef orient(const CGImageRef& image, UIImageOrientation orientation)
{
    if (orientation == UIImageOrientation::Up)
        return image;
    int w = int(image->width()), h = int(image->height());
    bool swap = orientation == UIImageOrientation::Left || orientation == UIImageOrientation::Right
        || orientation == UIImageOrientation::LeftMirrored || orientation == UIImageOrientation::RightMirrored;
    // A quarter turn swaps the sides: 40 by 20 pixels become 20 by 40.
    int outW = swap ? h : w, outH = swap ? w : h;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, outW, outH);
    cairo_t* cr = cairo_create(surface);
    // Relies on the enum's numbering, where the four mirrored values follow the four plain ones.
    bool mirrored = int(orientation) >= int(UIImageOrientation::UpMirrored);
    if (mirrored) {
        // Set before the turn, so it acts on the picture after it is turned: x becomes outW - x in
        // the output.
        cairo_translate(cr, outW, 0);
        cairo_scale(cr, -1, 1);
    }
    switch (orientation) {
    case UIImageOrientation::Down:
    case UIImageOrientation::DownMirrored:
        cairo_translate(cr, w, h);
        cairo_rotate(cr, M_PI);
        break;
    case UIImageOrientation::Left:
    case UIImageOrientation::LeftMirrored:
        // The picture turned a quarter counterclockwise.
        cairo_translate(cr, 0, w);
        // Together with the shift by w, this takes the source point (x, y) to (y, w - x), so the
        // top right corner lands at the origin.
        cairo_rotate(cr, -M_PI / 2);
        break;
    case UIImageOrientation::Right:
    case UIImageOrientation::RightMirrored:
        cairo_translate(cr, h, 0);
        // Takes (x, y) to (h - y, x), so the bottom left corner lands at the origin.
        cairo_rotate(cr, M_PI / 2);
        break;
    default:
        break;
    }
    // Cairo fixes a source to the transform in force when it is set, so this has to come after the
    // mirroring and turning.
    cairo_set_source_surface(cr, image->surface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    CGImageRef result = CGImage::createWithSurface(surface, image->hasAlpha());
    cairo_surface_destroy(surface);
    return result;
}

}

// The scale must stay above zero because size() divides by it; zero or a negative value becomes 1.
UIImage::UIImage(CGImageRef image, CGFloat scale)
    : CGImage_(std::move(image))
    , scale_(scale > 0 ? scale : 1)
{
}

// Takes the lock twice, for the lookup and for the insertion, and loads in between without it, so
// reading a file does not hold up other threads. A failed load is not remembered: the next call
// searches the files again.
UIImageRef UIImage::imageNamed(const std::string& name)
{
    if (name.empty())
        return nullptr;
    NamedStore& s = store();
    CGFloat screenScale = UIGraphicsGetScreenScale();
    // Off the main thread the picture is loaded but not shared through the cache.
    bool onMain = NSThread::isMainThread();
    // The screen's scale picks the file, so it is part of the key.
    std::string cacheKey = name + (screenScale >= 2 ? "@2x" : "");
    std::string root = NSBundle::mainBundle().resourcePath();
    {
        std::lock_guard lock(s.mutex);
        // Another bundle (tests switch them) starts a fresh cache.
        if (root != s.root) {
            // Happens on whichever thread first notices the new root, even one that does not use
            // the cache itself.
            s.cache.clear();
            s.root = root;
        }
        if (onMain) {
            auto found = s.cache.find(cacheKey);
            if (found != s.cache.end())
                return found->second;
        }
    }
    UIImageRef image = loadResource(root, name, screenScale);
    if (image && onMain) {
        std::lock_guard lock(s.mutex);
        // emplace leaves an entry already under this key in place.
        s.cache.emplace(cacheKey, image);
    }
    return image;
}

UIImageRef UIImage::imageWithContentsOfFile(const std::string& path)
{
    ImageCodec::Decoded decoded = ImageCodec::decodeFile(path);
    if (!decoded.image)
        return nullptr;
    return std::make_shared<UIImage>(decoded.image, hasScale2Suffix(path) ? 2 : 1);
}

UIImageRef UIImage::imageWithData(const uint8_t* bytes, size_t size, CGFloat scale)
{
    ImageCodec::Decoded decoded = ImageCodec::decode(bytes, size);
    if (!decoded.image)
        return nullptr;
    return std::make_shared<UIImage>(decoded.image, scale);
}

UIImageRef UIImage::imageWithCGImage(const CGImageRef& image, CGFloat scale, UIImageOrientation orientation)
{
    if (!image)
        return nullptr;
    // The scale is applied to the turned pixels, so size() reports the sides as they are after the
    // turn.
    CGImageRef oriented = orient(image, orientation);
    if (!oriented)
        return nullptr;
    return std::make_shared<UIImage>(oriented, scale);
}

CGSize UIImage::size() const
{
    return { CGFloat(CGImage_->width()) / scale_, CGFloat(CGImage_->height()) / scale_ };
}

UIImageRef UIImage::resizableImageWithCapInsets(UIEdgeInsets insets) const
{
    return resizableImageWithCapInsets(insets, UIImageResizingMode::Tile);
}

UIImageRef UIImage::resizableImageWithCapInsets(UIEdgeInsets insets, UIImageResizingMode mode) const
{
    // Only the reference to the pixels is copied. The new object is filled in before anyone else
    // can see it.
    auto image = std::make_shared<UIImage>(CGImage_, scale_);
    image->capInsets_ = insets;
    image->resizingMode_ = mode;
    // The whole-number caps drop fractions, 10.5 becoming 10, while capInsets_, which the drawing
    // uses, keeps them.
    image->leftCapWidth_ = int(insets.left);
    image->topCapHeight_ = int(insets.top);
    return image;
}

UIImageRef UIImage::stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const
{
    CGSize s = size();
    UIEdgeInsets insets;
    // The middle that stretches is one point wide (high) after the left (top) cap.
    if (leftCapWidth > 0) {
        insets.left = leftCapWidth;
        // A 21-point picture with a left cap of 10 gets a right cap of 10, leaving one point
        // between. A left cap of 20 or more leaves no right cap.
        insets.right = std::max(0.0, s.width - leftCapWidth - 1);
    }
    if (topCapHeight > 0) {
        insets.top = topCapHeight;
        insets.bottom = std::max(0.0, s.height - topCapHeight - 1);
    }
    // A direction without a cap keeps both its insets at 0, so the whole picture is its middle and
    // stretches.
    auto image = std::make_shared<UIImage>(CGImage_, scale_);
    image->capInsets_ = insets;
    image->resizingMode_ = UIImageResizingMode::Stretch;
    image->leftCapWidth_ = std::max(0, leftCapWidth);
    image->topCapHeight_ = std::max(0, topCapHeight);
    return image;
}

namespace {

// Draws the part source (in points of the picture) into dest, upright in a
// top-left context. A part is cut out first, so stretching it never blends in
// the pixels of its neighbours.
void drawPart(const CGContextRef& c, const UIImage& image, CGRect source, CGRect dest)
{
    if (CGRectIsEmpty(source) || CGRectIsEmpty(dest))
        return;
    CGSize size = image.size();
    CGImageRef picture = image.CGImage();
    // A source that covers the whole picture needs no cutting and uses the image as it is.
    if (!CGRectEqualToRect(source, CGRectMake(0, 0, size.width, size.height))) {
        CGFloat s = image.scale();
        // The cut is in pixels: 10 points at scale 2 start at pixel 20.
        picture = CGImageCreateWithImageInRect(picture, CGRectMake(source.origin.x * s, source.origin.y * s, source.size.width * s, source.size.height * s));
        if (!picture)
            return;
    }
    CGContextSaveGState(c);
    // The platform's image call lands upside down in a top-left space: turn it back.
    CGContextTranslateCTM(c, 0, dest.origin.y * 2 + dest.size.height);
    // With the shift before it, this maps y to 2 * origin + height - y. For a dest from 30 to 50
    // that is 80 - y, so the rectangle lands on itself and only its content turns over.
    CGContextScaleCTM(c, 1, -1);
    CGContextDrawImage(c, dest, picture);
    CGContextRestoreGState(c);
}

// Repeats the part at its own size over dest (the tiling resizing mode).
void tilePart(const CGContextRef& c, const UIImage& image, CGRect source, CGRect dest)
{
    if (CGRectIsEmpty(source) || CGRectIsEmpty(dest))
        return;
    // A 35-point dest over a 10-point part takes 4 tiles, the last one cut. The small subtraction
    // keeps a ratio a hair above 3 from counting as 4.
    CGFloat across = std::ceil(dest.size.width / source.size.width - 1e-9);
    CGFloat down = std::ceil(dest.size.height / source.size.height - 1e-9);
    // A one-point middle (or an absurd number of tiles) looks the same stretched.
    if (across * down > 4096 || (source.size.width <= 1 && source.size.height <= 1)) {
        drawPart(c, image, source, dest);
        return;
    }
    CGContextSaveGState(c);
    // Cuts the last column and row where the tiles reach past dest.
    CGContextClipToRect(c, dest);
    for (CGFloat row = 0; row < down; ++row) {
        for (CGFloat col = 0; col < across; ++col)
            drawPart(c, image, source, CGRectMake(dest.origin.x + col * source.size.width, dest.origin.y + row * source.size.height, source.size.width, source.size.height));
    }
    CGContextRestoreGState(c);
}

}

void UIImage::drawInRect(const CGContextRef& c, CGRect rect, CGBlendMode blendMode, CGFloat alpha) const
{
    if (!c || CGRectIsEmpty(rect))
        return;
    // A rectangle with a negative width or height gets its origin moved and its sides made
    // positive, as the edge arithmetic below expects.
    rect = CGRectStandardize(rect);
    CGContextSaveGState(c);
    CGContextSetBlendMode(c, blendMode);
    CGContextSetAlpha(c, alpha);
    CGSize s = size();
    UIEdgeInsets in = capInsets_;
    // Caps that together exceed the picture are ignored, and it is stretched as a whole.
    bool capped = in != UIEdgeInsetsZero && in.left + in.right <= s.width && in.top + in.bottom <= s.height;
    if (!capped || (rect.size.width == s.width && rect.size.height == s.height)) {
        drawPart(c, *this, CGRectMake(0, 0, s.width, s.height), rect);
    } else {
        // Nine parts: the caps keep their size (shrunk in proportion when the
        // rectangle is smaller than both caps), the middle stretches.
        CGFloat fx = std::min(1.0, rect.size.width / std::max(1e-9, in.left + in.right));
        // When the caps are 10 and 10 and the side is 15, the factor is 0.75: each cap takes 7.5
        // and the middle vanishes. The 1e-9 avoids dividing by zero when both caps are 0.
        CGFloat fy = std::min(1.0, rect.size.height / std::max(1e-9, in.top + in.bottom));
        // Four edges bound three columns. A 21-point picture with side caps of 10, drawn 100 wide
        // from x = 0, has source edges 0, 10, 11, 21 and dest edges 0, 10, 90, 100.
        CGFloat sxs[4] = { 0, in.left, s.width - in.right, s.width };
        CGFloat sys[4] = { 0, in.top, s.height - in.bottom, s.height };
        CGFloat dxs[4] = { rect.origin.x, rect.origin.x + in.left * fx, CGRectGetMaxX(rect) - in.right * fx, CGRectGetMaxX(rect) };
        CGFloat dys[4] = { rect.origin.y, rect.origin.y + in.top * fy, CGRectGetMaxY(rect) - in.bottom * fy, CGRectGetMaxY(rect) };
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                // A missing cap or a vanished middle gives an empty part, which drawPart and
                // tilePart skip.
                CGRect source = CGRectMake(sxs[col], sys[row], sxs[col + 1] - sxs[col], sys[row + 1] - sys[row]);
                CGRect dest = CGRectMake(dxs[col], dys[row], dxs[col + 1] - dxs[col], dys[row + 1] - dys[row]);
                // The caps keep their size in the direction they cap; only
                // stretched parts tile.
                bool middle = row == 1 || col == 1;
                // The edge strips count as middle too; only the four corners are always drawn
                // once. A strip whose caps are not shrunk is as thick as its source, so it repeats
                // along its length only.
                if (middle && resizingMode_ == UIImageResizingMode::Tile)
                    tilePart(c, *this, source, dest);
                else
                    drawPart(c, *this, source, dest);
            }
        }
    }
    CGContextRestoreGState(c);
}

void UIImage::drawAtPoint(CGPoint point) const { drawAtPoint(point, CGBlendMode::Normal, 1); }

void UIImage::drawAtPoint(CGPoint point, CGBlendMode blendMode, CGFloat alpha) const
{
    CGSize s = size();
    // The rectangle has the picture's own size, so caps make no difference here and the picture is
    // drawn in one part.
    drawInRect(UIGraphicsGetCurrentContext(), CGRectMake(point.x, point.y, s.width, s.height), blendMode, alpha);
}

void UIImage::drawInRect(CGRect rect) const { drawInRect(rect, CGBlendMode::Normal, 1); }

void UIImage::drawInRect(CGRect rect, CGBlendMode blendMode, CGFloat alpha) const
{
    // Without a current context the context is null, and the call draws nothing.
    drawInRect(UIGraphicsGetCurrentContext(), rect, blendMode, alpha);
}

std::vector<uint8_t> UIImagePNGRepresentation(const UIImageRef& image)
{
    if (!image || !image->CGImage())
        return {};
    // Only the pixels are handed to the encoder; the scale and the caps are not.
    return ImageCodec::encodePNG(*image->CGImage());
}
