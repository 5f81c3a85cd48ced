#include "platform/quartz/CALayerPictures.h"

#include "platform/quartz/CALayer.h"
#include "platform/quartz/CALayerDrawing.h"
#include "platform/quartz/CALayerReach.h"
#include "platform/quartz/CAShapeLayer.h"
#include "platform/quartz/CAShownLayer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

using namespace CALayerDrawing;

namespace {

// The whole pixels of a move: a whole number when within rounding of one,
// so that a layer at x = 3 and one at x = 2.9999999 share a picture.
double wholePixels(double value)
{
    double whole = std::round(value);
    return std::fabs(value - whole) < 1e-6 ? whole : std::floor(value);
}

bool sameColor(const CGColor::RGBA& a, const CGColor::RGBA& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

void takeColor(const CGColorRef& color, CGColor::RGBA& rgba, bool& has)
{
    has = isVisibleColor(color);
    if (has)
        rgba = color->rgba();
}

// Drawn directly it costs no more than blending a kept picture: a background
// (a fill), contents laid pixel for pixel, a rectangular clip.
bool cheapToDraw(cairo_t* cr, const CALayer& layer)
{
    if (auto* shape = dynamic_cast<const CAShapeLayer*>(&layer); shape && shape->path() && !shape->path()->isEmpty())
        return false;
    if (!layer.contents())
        return true;
    if (layer.masksToBounds() && layer.cornerRadius() > 0)
        return false;
    return contentsPixelOrigin(cr, layer).has_value();
}

bool drawsAnything(const CALayer& layer, bool whole)
{
    if (isVisibleColor(layer.backgroundColor()) || layer.contents())
        return true;
    if (whole && layer.borderWidth() > 0 && isVisibleColor(layer.borderColor()))
        return true;
    auto* shape = dynamic_cast<const CAShapeLayer*>(&layer);
    return shape && shape->path() && !shape->path()->isEmpty();
}

// How long a layer's drawing stays as it is before it is kept: longer than
// a frame of any movie worth the name (10 frames a second).
constexpr double kSettledAfter = 0.25;

// A box of whole device pixels, right and bottom edges excluded.
struct PixelBox {
    int x1 { 0 }, y1 { 0 }, x2 { 0 }, y2 { 0 };
    bool isEmpty() const { return x2 <= x1 || y2 <= y1; }
    double area() const { return isEmpty() ? 0 : double(x2 - x1) * (y2 - y1); }
    bool contains(const PixelBox& o) const { return o.x1 >= x1 && o.y1 >= y1 && o.x2 <= x2 && o.y2 <= y2; }
    PixelBox intersection(const PixelBox& o) const { return { std::max(x1, o.x1), std::max(y1, o.y1), std::min(x2, o.x2), std::min(y2, o.y2) }; }
};

// A device transform split into its whole-pixel move and the rest, which a
// picture drawn once at the device's pixels depends on.
struct Placement {
    double wholeX { 0 }, wholeY { 0 };
    cairo_matrix_t local {};
};

Placement placementOf(cairo_t* cr)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    Placement placement { wholePixels(m.x0), wholePixels(m.y0), m };
    placement.local.x0 = std::max(0.0, m.x0 - placement.wholeX);
    placement.local.y0 = std::max(0.0, m.y0 - placement.wholeY);
    return placement;
}

// The device pixels, from the whole-pixel move, that `extents` (user space)
// covers under `local`, with a pixel more for softened edges.
PixelBox pixelsCovering(CGRect extents, const cairo_matrix_t& local)
{
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (CGPoint corner : { CGPoint { CGRectGetMinX(extents), CGRectGetMinY(extents) }, CGPoint { CGRectGetMaxX(extents), CGRectGetMinY(extents) },
             CGPoint { CGRectGetMinX(extents), CGRectGetMaxY(extents) }, CGPoint { CGRectGetMaxX(extents), CGRectGetMaxY(extents) } }) {
        double x = corner.x, y = corner.y;
        cairo_matrix_transform_point(&local, &x, &y);
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // Transforms that blow coordinates up give no box rather than overflow.
    constexpr double limit = 1 << 24;
    if (!(std::fabs(left) < limit && std::fabs(top) < limit && std::fabs(right) < limit && std::fabs(bottom) < limit))
        return {};
    return { int(std::floor(left)) - 1, int(std::floor(top)) - 1, int(std::ceil(right)) + 1, int(std::ceil(bottom)) + 1 };
}

// The target's pixels, from the whole-pixel move.
PixelBox targetPixels(cairo_t* cr, const Placement& placement)
{
    cairo_surface_t* target = cairo_get_target(cr);
    int x = int(placement.wholeX), y = int(placement.wholeY);
    return { -x, -y, cairo_image_surface_get_width(target) - x, cairo_image_surface_get_height(target) - y };
}

// The clip's pixels, from the whole-pixel move, with a pixel more around.
PixelBox clipPixels(cairo_t* cr, const Placement& placement)
{
    CGRect clip = deviceClip(cr);
    return { int(std::floor(CGRectGetMinX(clip) - placement.wholeX)) - 1, int(std::floor(CGRectGetMinY(clip) - placement.wholeY)) - 1,
        int(std::ceil(CGRectGetMaxX(clip) - placement.wholeX)) + 1, int(std::ceil(CGRectGetMaxY(clip) - placement.wholeY)) + 1 };
}

// A picture of the device pixels `box` holds, drawn by `paint` at `local`.
cairo_surface_t* drawPicture(const PixelBox& box, cairo_matrix_t local, const std::function<void(cairo_t*)>& paint)
{
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.x2 - box.x1, box.y2 - box.y1);
    cairo_t* pictureContext = cairo_create(picture);
    local.x0 -= box.x1;
    local.y0 -= box.y1;
    cairo_set_matrix(pictureContext, &local);
    paint(pictureContext);
    cairo_destroy(pictureContext);
    cairo_surface_flush(picture);
    return picture;
}

// Lays a picture drawn at the device's pixels with its top left at device
// (x, y).
void blend(cairo_t* cr, const CGImage& picture, double x, double y, double opacity)
{
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_translate(cr, x, y);
    layPixelForPixel(cr, picture, opacity);
    cairo_restore(cr);
}

}

bool CALayerPictures::Key::operator==(const Key& o) const
{
    auto colors = [](bool hasA, const CGColor::RGBA& a, bool hasB, const CGColor::RGBA& b) { return hasA == hasB && (!hasA || sameColor(a, b)); };
    return CGRectEqualToRect(bounds, o.bounds) && contents == o.contents && gravity == o.gravity && contentsScale == o.contentsScale
        && colors(hasBackground, background, o.hasBackground, o.background) && colors(hasBorder, border, o.hasBorder, o.border)
        && colors(hasFill, fill, o.hasFill, o.fill) && colors(hasStroke, stroke, o.hasStroke, o.stroke) && cornerRadius == o.cornerRadius
        && borderWidth == o.borderWidth && masksToBounds == o.masksToBounds && path == o.path && lineWidth == o.lineWidth
        && miterLimit == o.miterLimit && fillRule == o.fillRule && lineCap == o.lineCap && lineJoin == o.lineJoin && whole == o.whole
        && xx == o.xx && yx == o.yx && xy == o.xy && yy == o.yy && fractionX == o.fractionX && fractionY == o.fractionY;
}

CALayerPictures::CALayerPictures() = default;

CALayerPictures::~CALayerPictures() = default;

bool CALayerPictures::draw(cairo_t* cr, const CAShownLayer& shownLayer, bool whole, double opacity)
{
    const CALayer& model = shownLayer.model();
    const CALayer& shown = *shownLayer;
    if (!drawsAnything(shown, whole))
        return true;
    // A layer that fades alone is blended from one picture at its opacity
    // rather than drawn into a group the size of the clip.
    if (!(whole && opacity < 1) && cheapToDraw(cr, shown))
        return false;

    Placement placement = placementOf(cr);
    const cairo_matrix_t& m = placement.local;

    Key key;
    key.bounds = shown.bounds();
    key.contents = shown.contents();
    key.gravity = int(shown.contentsGravity());
    key.contentsScale = shown.contentsScale();
    takeColor(shown.backgroundColor(), key.background, key.hasBackground);
    key.cornerRadius = shown.cornerRadius();
    key.masksToBounds = shown.masksToBounds();
    key.whole = whole;
    if (whole) {
        key.borderWidth = shown.borderWidth();
        takeColor(shown.borderColor(), key.border, key.hasBorder);
    }
    if (auto* shape = dynamic_cast<const CAShapeLayer*>(&shown)) {
        key.path = shape->path();
        takeColor(shape->fillColor(), key.fill, key.hasFill);
        takeColor(shape->strokeColor(), key.stroke, key.hasStroke);
        key.lineWidth = shape->lineWidth();
        key.miterLimit = shape->miterLimit();
        key.fillRule = int(shape->fillRule());
        key.lineCap = int(shape->lineCap());
        key.lineJoin = int(shape->lineJoin());
    }
    key.xx = m.xx;
    key.yx = m.yx;
    key.xy = m.xy;
    key.yy = m.yy;
    key.fractionX = m.x0;
    key.fractionY = m.y0;

    auto [found, firstFound] = entries_.try_emplace(&model);
    Entry& entry = found->second;
    entry.usedInFrame = frame_;
    if (!entry.picture || !(entry.key == key)) {
        // A drawing that changed a moment ago may change at each frame (a
        // movie's pictures, a turning organ): it is drawn directly until it
        // has stood a while. A layer that fades alone is still blended from
        // a picture.
        if (!firstFound && !(entry.key == key))
            entry.changedAt = shownLayer.time();
        bool settled = firstFound || shownLayer.time() - entry.changedAt >= kSettledAfter;
        entry.picture = nullptr;
        entry.key = std::move(key);
        if (!settled && !(whole && opacity < 1))
            return false;
        // All the layer draws, contents placed past its bounds included.
        PixelBox box = pixelsCovering(CALayerReach::own(shown, model), m);
        // A picture much larger than the screen (a picture zoomed far in) is
        // drawn directly: only its part on the screen is worked on.
        if (box.isEmpty() || box.area() > 2 * std::max(targetPixels(cr, placement).area(), 1.0)) {
            entries_.erase(&model);
            return false;
        }
        entry.x = box.x1;
        entry.y = box.y1;
        cairo_surface_t* picture = drawPicture(box, m, [&](cairo_t* pictureContext) { drawOwn(pictureContext, shown, whole); });
        ++picturesDrawn_;
        entry.picture = CGImage::createWithSurface(picture, true);
        cairo_surface_destroy(picture);
    }
    blend(cr, *entry.picture, placement.wholeX + entry.x, placement.wholeY + entry.y, opacity);
    return true;
}

void CALayerPictures::drawFlattened(cairo_t* cr, const CALayer& model, std::optional<uint64_t> version, CGRect extents, double opacity,
    const std::function<void(cairo_t*)>& paint)
{
    Placement placement = placementOf(cr);
    const cairo_matrix_t& m = placement.local;
    PixelBox needed = pixelsCovering(extents, m).intersection(targetPixels(cr, placement));
    if (needed.isEmpty())
        return;
    Flattened& flattened = flattened_[&model];
    flattened.usedInFrame = frame_;
    std::optional<Flattened::Key> key;
    if (version)
        key = Flattened::Key { *version, m.xx, m.yx, m.xy, m.yy, m.x0, m.y0 };
    bool unchanged = key && flattened.found == key;
    if (unchanged && flattened.picture) {
        PixelBox kept { flattened.x, flattened.y, flattened.x + int(flattened.picture->width()), flattened.y + int(flattened.picture->height()) };
        if (kept.contains(needed)) {
            blend(cr, *flattened.picture, placement.wholeX + kept.x1, placement.wholeY + kept.y1, opacity);
            return;
        }
    }
    flattened.picture = nullptr;
    flattened.found = key;
    if (unchanged) {
        cairo_surface_t* picture = drawPicture(needed, m, paint);
        ++picturesDrawn_;
        flattened.picture = CGImage::createWithSurface(picture, true);
        flattened.x = needed.x1;
        flattened.y = needed.y1;
        cairo_surface_destroy(picture);
        blend(cr, *flattened.picture, placement.wholeX + needed.x1, placement.wholeY + needed.y1, opacity);
        return;
    }
    PixelBox part = needed.intersection(clipPixels(cr, placement));
    if (part.isEmpty())
        return;
    cairo_surface_t* picture = drawPicture(part, m, paint);
    blend(cr, *CGImage::createWithSurface(picture, true), placement.wholeX + part.x1, placement.wholeY + part.y1, opacity);
    cairo_surface_destroy(picture);
}

void CALayerPictures::endWholeFrame()
{
    std::erase_if(entries_, [&](const auto& entry) { return entry.second.usedInFrame != frame_; });
    std::erase_if(flattened_, [&](const auto& entry) { return entry.second.usedInFrame != frame_; });
}

size_t CALayerPictures::count() const
{
    return size_t(std::count_if(entries_.begin(), entries_.end(), [](const auto& entry) { return bool(entry.second.picture); }))
        + size_t(std::count_if(flattened_.begin(), flattened_.end(), [](const auto& entry) { return bool(entry.second.picture); }));
}

size_t CALayerPictures::bytes() const
{
    size_t total = 0;
    auto add = [&](const CGImageRef& picture) { total += picture ? picture->bytesPerRow() * picture->height() : 0; };
    for (auto& [layer, entry] : entries_)
        add(entry.picture);
    for (auto& [layer, flattened] : flattened_)
        add(flattened.picture);
    return total;
}
