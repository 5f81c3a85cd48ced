/*
 * Draws a shadow by filling an A8 mask with the caster's coverage, blurring it and painting the
 * shadow's colour through it. Both paint methods work in device pixels: deviceScale turns the
 * radius into the blur's deviation, and blurSpread sizes the margin the blur needs to fade out in.
 * The mask must be filled before it is blurred, and is placed back by its device position. A path
 * is drawn into the mask with the offset already applied, while a picture's mask is moved by the
 * offset when it is painted.
 */
#include "platform/quartz/CAShadowRenderer.h"

#include "platform/graphics/AlphaBlur.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Box widths whose three passes approximate a Gaussian of the given deviation.
std::array<int, 3> boxWidthsForGaussian(double sigma)
{
    constexpr int passes = 3;
    // Three boxes of width w have the variance 3 * (w * w - 1) / 12, and solving for w gives this
    // ideal. A deviation of 2 gives about 4.12, so lower is 3 and upper 5; m is 1.5, rounded to 2,
    // and the widths are 3, 3 and 5.
    double ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = static_cast<int>(std::floor(ideal));
    // Only an odd width has a middle pixel, which keeps the blur centred and makes (width - 1) / 2
    // a whole radius.
    if (lower % 2 == 0)
        --lower;
    int upper = lower + 2;
    double m = (12 * sigma * sigma - passes * lower * lower - 4 * passes * lower - 3 * passes) / (-4.0 * lower - 4);
    int lowerCount = static_cast<int>(std::lround(m));
    std::array<int, 3> widths {};
    for (int i = 0; i < passes; ++i)
        widths[i] = i < lowerCount ? lower : upper;
    return widths;
}

void fillShadowThroughMask(cairo_t* cr, cairo_surface_t* mask, double x, double y, const CAShadowRenderer::Shadow& shadow)
{
    CGColor::RGBA rgba = shadow.color->rgba();
    cairo_save(cr);
    // x and y are device pixels already, so cr's own matrix must not move or scale the mask again.
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, rgba.red, rgba.green, rgba.blue, rgba.alpha * shadow.opacity);
    cairo_mask_surface(cr, mask, x, y);
    cairo_restore(cr);
}

// The box around four corners mapped to device space.
CGRect deviceBoxOf(cairo_t* cr, double x1, double y1, double x2, double y2)
{
    double corners[4][2] = { { x1, y1 }, { x2, y1 }, { x1, y2 }, { x2, y2 } };
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    // All four corners count, since under a rotation or a flip any of them may be the outermost.
    for (auto& corner : corners) {
        cairo_user_to_device(cr, &corner[0], &corner[1]);
        left = std::min(left, corner[0]);
        right = std::max(right, corner[0]);
        top = std::min(top, corner[1]);
        bottom = std::max(bottom, corner[1]);
    }
    return { { left, top }, { right - left, bottom - top } };
}

bool isVisible(const CAShadowRenderer::Shadow& shadow)
{
    return shadow.color && shadow.opacity > 0 && shadow.color->alpha() > 0;
}

}

CGRect CAShadowRenderer::deviceBox(cairo_t* cr, CGRect rect)
{
    return deviceBoxOf(cr, CGRectGetMinX(rect), CGRectGetMinY(rect), CGRectGetMaxX(rect), CGRectGetMaxY(rect));
}

double CAShadowRenderer::deviceScale(cairo_t* cr)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The root of the area's growth: a rotation leaves it at 1, and scales of 1 and 4 along the
    // axes give 2.
    return std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
}

double CAShadowRenderer::deviceReach(cairo_t* cr, const Shadow& shadow)
{
    double dx = shadow.offset.width, dy = shadow.offset.height;
    cairo_user_to_device_distance(cr, &dx, &dy);
    // A pixel more to spare beyond the blur's spread.
    return blurSpread(shadow.radius * deviceScale(cr)) + std::hypot(dx, dy) + 1;
}

std::optional<CAShadowRenderer::PixelArea> CAShadowRenderer::deviceArea(cairo_t* cr, CGRect rect, double reach)
{
    CGRect box = deviceBox(cr, rect);
    double cx1, cy1, cx2, cy2;
    cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
    CGRect clip = CGRectInset(deviceBoxOf(cr, cx1, cy1, cx2, cy2), -reach, -reach);
    CGRect area = CGRectIntersection(box, clip);
    if (CGRectIsNull(area) || CGRectIsEmpty(area))
        return std::nullopt;
    // A clip-sized area is at most the target's size, but guard the casts
    // against transforms that blow coordinates up.
    constexpr double limit = 1 << 20;
    // Rounded outwards so that partly covered pixels are included: 10.3 to 20.2 becomes 10 to 21,
    // 11 pixels wide.
    double left = std::floor(CGRectGetMinX(area)), top = std::floor(CGRectGetMinY(area));
    double right = std::ceil(CGRectGetMaxX(area)), bottom = std::ceil(CGRectGetMaxY(area));
    // The sum is not finite if any edge is infinite or NaN, as opposite infinities add up to NaN.
    if (!std::isfinite(left + top + right + bottom) || right - left > limit || bottom - top > limit
        || std::fabs(left) > limit || std::fabs(top) > limit)
        return std::nullopt;
    return PixelArea { int(left), int(top), int(right - left), int(bottom - top) };
}

void CAShadowRenderer::blurAlpha(cairo_surface_t* alpha, double sigma)
{
    // For so small a deviation all three widths come out as 1, which would blur nothing.
    if (sigma < 0.2)
        return;
    std::array<int, 3> radii {};
    auto widths = boxWidthsForGaussian(sigma);
    for (size_t i = 0; i < widths.size(); ++i)
        radii[i] = (widths[i] - 1) / 2;
    AlphaBlur::boxBlur(alpha, radii);
}

void CAShadowRenderer::paintShadowOfPath(cairo_t* cr, const CGPathRef& path, const Shadow& shadow)
{
    if (!path || path->isEmpty() || !isVisible(shadow))
        return;
    cairo_save(cr);
    cairo_translate(cr, shadow.offset.width, shadow.offset.height);
    cairo_new_path(cr);
    path->appendToCairo(cr);
    double x1, y1, x2, y2;
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    // cairo_save does not keep the path, so it is cleared here rather than left for the caller's
    // next fill.
    cairo_new_path(cr);
    double scale = std::max(deviceScale(cr), 1e-6);
    double sigma = shadow.radius * scale;
    // The spread is in pixels but the box in user units: radius 4 at scale 2 gives 25 pixels, a
    // margin of 12.5. The floor on scale keeps a collapsed matrix from dividing by zero.
    double margin = std::ceil(blurSpread(sigma)) / scale;
    CGRect filled = { { x1, y1 }, { x2 - x1, y2 - y1 } };
    auto area = deviceArea(cr, CGRectInset(filled, -margin, -margin), deviceReach(cr, shadow));
    if (!area) {
        cairo_restore(cr);
        return;
    }
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, area->width, area->height);
    cairo_t* maskContext = cairo_create(mask);
    cairo_matrix_t m;
    // Read before cairo_restore, while the matrix still holds the shadow's offset.
    cairo_get_matrix(cr, &m);
    // Moving first, then applying cr's matrix, puts device pixel (area->x, area->y) at the mask's
    // corner.
    cairo_translate(maskContext, -area->x, -area->y);
    cairo_transform(maskContext, &m);
    path->appendToCairo(maskContext);
    cairo_fill(maskContext);
    cairo_destroy(maskContext);
    cairo_restore(cr);
    int left = area->x, top = area->y;
    blurAlpha(mask, sigma);
    fillShadowThroughMask(cr, mask, left, top, shadow);
    cairo_surface_destroy(mask);
}

void CAShadowRenderer::paintShadowOfSurface(cairo_t* cr, cairo_surface_t* picture, int x, int y, const Shadow& shadow)
{
    if (!isVisible(shadow))
        return;
    double sigma = shadow.radius * deviceScale(cr);
    double dx = shadow.offset.width, dy = shadow.offset.height;
    cairo_user_to_device_distance(cr, &dx, &dy);
    int margin = static_cast<int>(std::ceil(blurSpread(sigma)));
    int width = cairo_image_surface_get_width(picture);
    int height = cairo_image_surface_get_height(picture);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width + 2 * margin, height + 2 * margin);
    cairo_t* maskContext = cairo_create(mask);
    // An A8 target takes only the picture's alpha, and the whole-pixel margin keeps its pixels
    // aligned.
    cairo_set_source_surface(maskContext, picture, margin, margin);
    cairo_paint(maskContext);
    cairo_destroy(maskContext);
    blurAlpha(mask, sigma);
    // The mask starts a margin before the picture: x = 100, margin 13 and dx = 3 put it at 90.
    fillShadowThroughMask(cr, mask, x - margin + dx, y - margin + dy, shadow);
    cairo_surface_destroy(mask);
}
