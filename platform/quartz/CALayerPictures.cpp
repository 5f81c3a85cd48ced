#include "platform/quartz/CALayerPictures.h"

#include "platform/quartz/CALayer.h"
#include "platform/quartz/CALayerDrawing.h"
#include "platform/quartz/CAShapeLayer.h"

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

// The box, in bounds coordinates, that holds what the layer draws itself.
CGRect ownExtents(const CALayer& layer)
{
    CGRect extents = layer.bounds();
    if (auto* shape = dynamic_cast<const CAShapeLayer*>(&layer); shape && shape->path() && !shape->path()->isEmpty()) {
        double reach = shape->lineWidth() / 2 * (shape->lineJoin() == CALineJoin::Miter ? std::max(1.0, shape->miterLimit()) : 1.0);
        extents = CGRectUnion(extents, CGRectInset(CGPathGetBoundingBox(shape->path()), -reach - 1, -reach - 1));
    }
    return extents;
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
    return contentsLandPixelForPixel(cr, layer);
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

bool CALayerPictures::draw(cairo_t* cr, const CALayer& model, const CALayer& shown, bool whole, double opacity)
{
    if (!drawsAnything(shown, whole))
        return true;
    // A layer that fades alone is blended from one picture at its opacity
    // rather than drawn into a group the size of the clip.
    if (!(whole && opacity < 1) && cheapToDraw(cr, shown))
        return false;

    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double wholeX = wholePixels(m.x0), wholeY = wholePixels(m.y0);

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
    key.fractionX = std::max(0.0, m.x0 - wholeX);
    key.fractionY = std::max(0.0, m.y0 - wholeY);

    Entry& entry = entries_[&model];
    entry.usedInFrame = frame_;
    if (!entry.picture || !(entry.key == key)) {
        entry.picture = nullptr;
        // The device pixels the drawing covers, from the whole-pixel move,
        // with a pixel more for softened edges.
        CGRect extents = ownExtents(shown);
        cairo_matrix_t local = m;
        local.x0 = key.fractionX;
        local.y0 = key.fractionY;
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
        int x1 = int(std::floor(left)) - 1, y1 = int(std::floor(top)) - 1;
        int x2 = int(std::ceil(right)) + 1, y2 = int(std::ceil(bottom)) + 1;
        // A picture much larger than the screen (a picture zoomed far in) is
        // drawn directly: only its part on the screen is worked on.
        cairo_surface_t* target = cairo_get_target(cr);
        double screen = double(cairo_image_surface_get_width(target)) * cairo_image_surface_get_height(target);
        if (!(x2 > x1 && y2 > y1) || double(x2 - x1) * (y2 - y1) > 2 * std::max(screen, 1.0)) {
            entries_.erase(&model);
            return false;
        }
        entry.key = std::move(key);
        entry.x = x1;
        entry.y = y1;
        cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x2 - x1, y2 - y1);
        cairo_t* pictureContext = cairo_create(picture);
        local.x0 -= x1;
        local.y0 -= y1;
        cairo_set_matrix(pictureContext, &local);
        drawOwn(pictureContext, shown, whole);
        ++picturesDrawn_;
        cairo_destroy(pictureContext);
        cairo_surface_flush(picture);
        entry.picture = CGImage::createWithSurface(picture, true);
        cairo_surface_destroy(picture);
    }
    CGImage::Box inked = entry.picture->inkedBox();
    if (inked.width == 0)
        return true;
    double x = wholeX + entry.x, y = wholeY + entry.y;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, entry.picture->surface(), x, y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, x + double(inked.x), y + double(inked.y), double(inked.width), double(inked.height));
    if (opacity < 1) {
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, opacity);
    } else {
        // An opaque picture (the organ's) is copied, not blended.
        if (inked.opaque)
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    return true;
}

void CALayerPictures::endWholeFrame()
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.usedInFrame == frame_) {
            ++it;
            continue;
        }
        it = entries_.erase(it);
    }
}

size_t CALayerPictures::bytes() const
{
    size_t total = 0;
    for (auto& [layer, entry] : entries_)
        total += entry.picture ? entry.picture->bytesPerRow() * entry.picture->height() : 0;
    return total;
}
