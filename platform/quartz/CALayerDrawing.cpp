/*
 * Draws one layer's own picture with cairo, back to front: background, contents, shape, then
 * border, with drawOwn setting the order and the clip. The helpers here supply the geometry
 * (rounded outlines, where the contents go) and decide whether a picture can be copied to device
 * pixels or must be resampled. Nothing is kept between calls; what is shared is the cairo context,
 * whose matrix, clip and operator steer the result. A cairo path survives save and restore, so the
 * drawing steps start a new one before adding outlines.
 */
#include "platform/quartz/CALayerDrawing.h"

#include "platform/graphics/CGImage.h"
#include "platform/quartz/CALayer.h"
#include "platform/quartz/CAShapeLayer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace CALayerDrawing {

// Both sides list the four linear terms in the same order (a, b, c, d become xx, yx, xy, yy), so
// nothing is transposed.
cairo_matrix_t toCairo(const CGAffineTransform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

// Tests the determinant against an absolute limit. A mirror (determinant -1) passes; a scale of
// 1e-7 on both axes gives 1e-14 and counts as flat.
bool isInvertible(const CGAffineTransform& t) { return std::fabs(t.a * t.d - t.b * t.c) > 1e-12; }

// The color must not be null; the drawing functions here ask isVisibleColor first.
void setSource(cairo_t* cr, const CGColorRef& color)
{
    CGColor::RGBA rgba = color->rgba();
    cairo_set_source_rgba(cr, rgba.red, rgba.green, rgba.blue, rgba.alpha);
}

bool isVisibleColor(const CGColorRef& color) { return color && color->alpha() > 0; }

void addRoundedRect(cairo_t* cr, CGRect rect, double radius)
{
    // At most half the shorter side: a 100 by 40 rect asked for radius 30 gets 20, so its short
    // ends become half circles. Width and height must not be negative, as std::clamp needs its
    // upper bound to be at least the lower.
    radius = std::clamp(radius, 0.0, std::min(rect.size.width, rect.size.height) / 2);
    double x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    if (radius <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // Drops the current point, so the first arc isn't joined by a line to an outline already in
    // the path, as when drawBorder adds its inner edge. Between the arcs that joining line is
    // wanted: it draws the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

CGRect placeContents(const CALayer& layer, double imageWidth, double imageHeight)
{
    if (CGRect own = layer.contentsPlace(); !CGRectIsNull(own))
        return own;
    CGRect bounds = layer.bounds();
    // From pixels to layer units: 200 pixels at a contents scale of 2 take up 100 units.
    double width = imageWidth / layer.contentsScale();
    double height = imageHeight / layer.contentsScale();
    double bx = bounds.origin.x, by = bounds.origin.y, bw = bounds.size.width, bh = bounds.size.height;
    switch (layer.contentsGravity()) {
    case CAContentsGravity::Resize:
        return bounds;
    case CAContentsGravity::ResizeAspect:
    case CAContentsGravity::ResizeAspectFill: {
        double sx = bw / width, sy = bh / height;
        // For a 100 by 100 picture in 200 by 100 bounds, sx is 2 and sy is 1. ResizeAspect takes 1
        // and centers the picture at x = 50; ResizeAspectFill takes 2, giving 200 by 200 at y =
        // -50, past the bounds at top and bottom.
        double s = layer.contentsGravity() == CAContentsGravity::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
        return { { bx + (bw - width * s) / 2, by + (bh - height * s) / 2 }, { width * s, height * s } };
    }
    default:
        break;
    }
    // Starts centered on both axes. Each switch below then moves one axis only, so a corner
    // gravity is matched in both and an edge gravity stays centered along its edge.
    double x = bx + (bw - width) / 2, y = by + (bh - height) / 2;
    switch (layer.contentsGravity()) {
    case CAContentsGravity::Top:
    case CAContentsGravity::TopLeft:
    case CAContentsGravity::TopRight:
        y = by;
        break;
    case CAContentsGravity::Bottom:
    case CAContentsGravity::BottomLeft:
    case CAContentsGravity::BottomRight:
        y = by + bh - height;
        break;
    default:
        break;
    }
    switch (layer.contentsGravity()) {
    case CAContentsGravity::Left:
    case CAContentsGravity::TopLeft:
    case CAContentsGravity::BottomLeft:
        x = bx;
        break;
    case CAContentsGravity::Right:
    case CAContentsGravity::TopRight:
    case CAContentsGravity::BottomRight:
        x = bx + bw - width;
        break;
    default:
        break;
    }
    return { { x, y }, { width, height } };
}

bool landsPixelForPixel(const cairo_matrix_t& m)
{
    constexpr double slack = 1e-6;
    auto whole = [](double v) { return std::fabs(v - std::round(v)) < slack; };
    return std::fabs(m.xx - 1) < slack && std::fabs(m.yy - 1) < slack && std::fabs(m.xy) < slack && std::fabs(m.yx) < slack && whole(m.x0) && whole(m.y0);
}

CGRect deviceClip(cairo_t* cr)
{
    cairo_save(cr);
    // Clip extents are reported in user space, so with the identity matrix they come out in device
    // pixels. The clip itself doesn't move.
    cairo_identity_matrix(cr);
    double x1, y1, x2, y2;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_restore(cr);
    return CGRectMake(x1, y1, x2 - x1, y2 - y1);
}

std::optional<CGPoint> contentsPixelOrigin(cairo_t* cr, const CALayer& layer)
{
    const CGImageRef& image = layer.contents();
    if (!image || image->width() == 0 || image->height() == 0)
        return std::nullopt;
    double iw = double(image->width()), ih = double(image->height());
    CGRect place = placeContents(layer, iw, ih);
    if (place.size.width <= 0 || place.size.height <= 0)
        return std::nullopt;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_matrix_t placed;
    cairo_matrix_init(&placed, place.size.width / iw, 0, 0, place.size.height / ih, place.origin.x, place.origin.y);
    // The first matrix applies first, so placed takes picture pixels straight to device pixels. A
    // 200 pixel picture placed on 100 units under a matrix that doubles gives 0.5 * 2 = 1, one for
    // one.
    cairo_matrix_multiply(&placed, &placed, &m);
    if (!landsPixelForPixel(placed)) {
        // Within half a pixel of its size, the nearest whole pixels keep the
        // picture within a pixel of its place, and every pixel its place
        // covers whole is covered by the picture too.
        constexpr double slack = 1e-6;
        bool upright = std::fabs(placed.xy) < slack && std::fabs(placed.yx) < slack && placed.xx > 0 && placed.yy > 0;
        // The size is compared after the whole transform: an opaque picture 640 pixels wide that
        // covers 640.4 is accepted, one that covers 640.5 is not.
        if (image->hasAlpha() || !upright || std::fabs(placed.xx * iw - iw) >= 0.5 || std::fabs(placed.yy * ih - ih) >= 0.5)
            return std::nullopt;
    }
    return CGPointMake(std::round(placed.x0), std::round(placed.y0));
}

void layPixelForPixel(cairo_t* cr, const CGImage& image, double opacity)
{
    CGImage::Box inked = image.inkedBox();
    if (inked.width == 0)
        return;
    cairo_save(cr);
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_new_path(cr);
    cairo_rectangle(cr, double(inked.x), double(inked.y), double(inked.width), double(inked.height));
    // Painting with alpha covers the whole clip, so the clip is first narrowed to the inked box.
    // Even opaque pixels must be blended here.
    if (opacity < 1) {
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, opacity);
    } else {
        // For opaque pixels SOURCE gives the same result as OVER without reading the destination.
        // Another operator set by the caller is left in force.
        if (inked.opaque && cairo_get_operator(cr) == CAIRO_OPERATOR_OVER)
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawBackground(cairo_t* cr, const CALayer& layer)
{
    if (!isVisibleColor(layer.backgroundColor()))
        return;
    cairo_new_path(cr);
    addRoundedRect(cr, layer.bounds(), layer.cornerRadius());
    setSource(cr, layer.backgroundColor());
    cairo_fill(cr);
}

void drawContents(cairo_t* cr, const CALayer& layer)
{
    const CGImageRef& image = layer.contents();
    if (!image || image->width() == 0 || image->height() == 0)
        return;
    if (auto origin = contentsPixelOrigin(cr, layer)) {
        // Laid pixel for pixel, only the part that is not wholly transparent
        // needs laying: a view's drawing often covers a corner of its
        // picture. A movie frame decoded at its on-screen size is a plain
        // copy, which pixman does far faster than even an unfiltered blend.
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_translate(cr, origin->x, origin->y);
        layPixelForPixel(cr, *image);
        cairo_restore(cr);
        return;
    }
    double iw = double(image->width()), ih = double(image->height());
    CGRect place = placeContents(layer, iw, ih);
    // A zero scale would put the context into cairo's error state, and later drawing on it would
    // be ignored.
    if (place.size.width <= 0 || place.size.height <= 0)
        return;
    cairo_save(cr);
    // From here one user unit is one picture pixel, so the source sits at the origin and the
    // rectangle is the picture's own size.
    cairo_translate(cr, place.origin.x, place.origin.y);
    cairo_scale(cr, place.size.width / iw, place.size.height / ih);
    cairo_set_source_surface(cr, image->surface(), 0, 0);
    // Padding keeps scaled edges crisp instead of fading into transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, iw, ih);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawShape(cairo_t* cr, const CAShapeLayer& shape)
{
    const CGPathRef& path = shape.path();
    if (!path || path->isEmpty())
        return;
    if (isVisibleColor(shape.fillColor())) {
        cairo_new_path(cr);
        path->appendToCairo(cr);
        cairo_set_fill_rule(cr, shape.fillRule() == CAFillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        setSource(cr, shape.fillColor());
        cairo_fill(cr);
    }
    if (isVisibleColor(shape.strokeColor()) && shape.lineWidth() > 0) {
        // Filling used up the path, so it's added again. The stroke is centered on the outline and
        // covers the inner half of its width over the fill.
        cairo_new_path(cr);
        path->appendToCairo(cr);
        cairo_set_line_width(cr, shape.lineWidth());
        cairo_set_line_cap(cr, shape.lineCap() == CALineCap::Round ? CAIRO_LINE_CAP_ROUND
                : shape.lineCap() == CALineCap::Square                ? CAIRO_LINE_CAP_SQUARE
                                                                      : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, shape.lineJoin() == CALineJoin::Round ? CAIRO_LINE_JOIN_ROUND
                : shape.lineJoin() == CALineJoin::Bevel                 ? CAIRO_LINE_JOIN_BEVEL
                                                                        : CAIRO_LINE_JOIN_MITER);
        cairo_set_miter_limit(cr, shape.miterLimit());
        setSource(cr, shape.strokeColor());
        cairo_stroke(cr);
    }
}

void drawBorder(cairo_t* cr, const CALayer& layer)
{
    double width = layer.borderWidth();
    if (width <= 0 || !isVisibleColor(layer.borderColor()))
        return;
    CGRect bounds = layer.bounds();
    // The border lies inside the bounds; its inner edge keeps what is left of the corner.
    cairo_new_path(cr);
    addRoundedRect(cr, bounds, layer.cornerRadius());
    CGRect inner = CGRectInset(bounds, width, width);
    // With a radius of 10 and a width of 4, the inner corner has radius 6. Where the border is too
    // thick to leave an inside, no inner edge is added and the whole bounds are filled.
    if (inner.size.width > 0 && inner.size.height > 0)
        addRoundedRect(cr, inner, std::max(0.0, layer.cornerRadius() - width));
    // Even-odd turns the inner outline into a hole although both run the same way round. The rule
    // stays set on the context afterwards; the single outlines filled here look the same under
    // either rule, and drawShape sets its own.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setSource(cr, layer.borderColor());
    cairo_fill(cr);
}

void drawOwn(cairo_t* cr, const CALayer& layer, bool border)
{
    drawBackground(cr, layer);
    cairo_save(cr);
    // The background is already down, shaped by its own outline. This clip holds the contents and
    // the shape, and is undone before the border is drawn.
    if (layer.masksToBounds()) {
        cairo_new_path(cr);
        addRoundedRect(cr, layer.bounds(), layer.cornerRadius());
        cairo_clip(cr);
    }
    drawContents(cr, layer);
    if (auto* shape = dynamic_cast<const CAShapeLayer*>(&layer))
        drawShape(cr, *shape);
    cairo_restore(cr);
    if (border)
        drawBorder(cr, layer);
}

}
