/*
 * Carries each drawing operation from the graphics state to cairo, applying alpha, blend mode,
 * shadow and clip mask. Drawing goes through drawWithEffects, which first has the context open its
 * waiting layers and carry out any postponed clear, then calls back the code that draws. Without
 * shadow or mask the callback draws straight onto the target; otherwise its output is captured in
 * a group, put over its shadow, and composited once in device pixels.
 */
#include "platform/graphics/CGContextImpl.h"

#include "platform/graphics/AlphaBlur.h"

#include <algorithm>
#include <cmath>
#include <cstring>

cairo_operator_t cairoOperator(CGBlendMode mode)
{
    // With no default label, a compiler that checks enum switches can flag a mode added without a
    // case; a value outside the list falls through to OVER.
    switch (mode) {
    case CGBlendMode::Normal: return CAIRO_OPERATOR_OVER;
    case CGBlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
    case CGBlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
    case CGBlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
    case CGBlendMode::Darken: return CAIRO_OPERATOR_DARKEN;
    case CGBlendMode::Lighten: return CAIRO_OPERATOR_LIGHTEN;
    case CGBlendMode::ColorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case CGBlendMode::ColorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case CGBlendMode::SoftLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case CGBlendMode::HardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case CGBlendMode::Difference: return CAIRO_OPERATOR_DIFFERENCE;
    case CGBlendMode::Exclusion: return CAIRO_OPERATOR_EXCLUSION;
    case CGBlendMode::Hue: return CAIRO_OPERATOR_HSL_HUE;
    case CGBlendMode::Saturation: return CAIRO_OPERATOR_HSL_SATURATION;
    case CGBlendMode::Color: return CAIRO_OPERATOR_HSL_COLOR;
    case CGBlendMode::Luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
    case CGBlendMode::Clear: return CAIRO_OPERATOR_CLEAR;
    case CGBlendMode::Copy: return CAIRO_OPERATOR_SOURCE;
    // Cairo's IN, OUT, DEST_IN and DEST_ATOP are unbounded: they also affect pixels outside the
    // drawn shape, up to the clip.
    case CGBlendMode::SourceIn: return CAIRO_OPERATOR_IN;
    case CGBlendMode::SourceOut: return CAIRO_OPERATOR_OUT;
    case CGBlendMode::SourceAtop: return CAIRO_OPERATOR_ATOP;
    case CGBlendMode::DestinationOver: return CAIRO_OPERATOR_DEST_OVER;
    case CGBlendMode::DestinationIn: return CAIRO_OPERATOR_DEST_IN;
    case CGBlendMode::DestinationOut: return CAIRO_OPERATOR_DEST_OUT;
    case CGBlendMode::DestinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
    case CGBlendMode::XOR: return CAIRO_OPERATOR_XOR;
    case CGBlendMode::PlusDarker: return CAIRO_OPERATOR_OVER;
    case CGBlendMode::PlusLighter: return CAIRO_OPERATOR_ADD;
    }
    return CAIRO_OPERATOR_OVER;
}

void CGContext::Impl::settlePendingClear()
{
    if (!clearPending)
        return;
    clearPending = false;
    // Direct pixel access needs a flush before it and mark_dirty after it, or cairo may work from
    // stale contents. Rows are stepped by stride, which can exceed pixelWidth * 4.
    cairo_surface_flush(surface);
    uint8_t* pixels = cairo_image_surface_get_data(surface);
    size_t stride = size_t(cairo_image_surface_get_stride(surface));
    for (size_t y = 0; y < pixelHeight; ++y)
        std::memset(pixels + y * stride, 0, pixelWidth * 4);
    cairo_surface_mark_dirty(surface);
}

cairo_t* CGContext::Impl::cairo()
{
    if (client && client->exposed)
        importClient();
    // Groups are opened in list order, so an earlier layer encloses the later ones. The pushed
    // flag makes repeated calls harmless, and a held-back picture is painted before anything else
    // enters its layer.
    for (TransparencyLayer& layer : layers) {
        if (layer.pushed)
            continue;
        cairo_push_group(cr);
        layer.pushed = true;
        if (layer.hasPending) {
            layer.hasPending = false;
            paintImage(cr, layer.pending, 1, true); // a fresh group is clear
            layer.pending.image.reset();
        }
    }
    return cr;
}

namespace {

// Paints the shadow of content (a device-space pattern made by a group).
void paintShadow(CGContext::Impl& c, cairo_pattern_t* content, const CGContextGState& s)
{
    cairo_t* cr = c.cr;
    double x1, y1, x2, y2;
    cairo_save(cr);
    // The identity matrix makes the clip extents come back in device pixels; the restore brings
    // back the caller's matrix.
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_restore(cr);
    // Device offset and blur: the offset is in base space, so a bottom-left
    // bitmap context moves a positive height up, a top-left one down.
    CGSize offset = CGSizeApplyAffineTransform(s.shadowOffset, c.base);
    CGFloat baseScale = std::sqrt(std::fabs(c.base.a * c.base.d - c.base.b * c.base.c));
    // The platform's blur amount reads as about twice the Gaussian's deviation.
    CGFloat sigma = s.shadowBlur * baseScale / 2;
    // Three box passes of width w have the variance of a Gaussian of w^2 / 4.
    int radius = int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2));
    // Each pass spreads by radius, so three need that much room on every side. Blur 8 at base
    // scale 1 gives sigma 4, radius 4 and margin 13.
    int margin = 3 * radius + 1;
    // The shadow can come from content up to the offset away from the clip.
    int left = int(std::floor(std::min(x1, x1 - offset.width))) - margin;
    // A shadow pixel at y comes from content at y - offset. With y1 = 0, offset 10 and margin 13,
    // top is -23.
    int top = int(std::floor(std::min(y1, y1 - offset.height))) - margin;
    int right = int(std::ceil(std::max(x2, x2 - offset.width))) + margin;
    int bottom = int(std::ceil(std::max(y2, y2 - offset.height))) + margin;
    int width = right - left, height = bottom - top;
    // Beyond this size only the shadow is dropped; drawWithEffects still paints the content.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return;
    cairo_surface_t* alpha = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* acr = cairo_create(alpha);
    cairo_translate(acr, -left, -top);
    cairo_set_source(acr, content);
    cairo_paint(acr);
    cairo_destroy(acr);
    AlphaBlur::boxBlur(alpha, { radius, radius, radius });

    cairo_save(cr);
    cairo_identity_matrix(cr);
    setSourceColor(cr, s.shadowColor, 1);
    // The content was drawn with the state's alpha, so the mask already carries it and the colour
    // is used at 1.
    cairo_mask_surface(cr, alpha, left + offset.width, top + offset.height);
    cairo_restore(cr);
    cairo_surface_destroy(alpha);
}

bool hasShadow(const CGContextGState& s)
{
    // Zero offset and blur still count as a shadow; only the colour decides.
    return s.shadowColor && s.shadowColor->alpha() > 0;
}

}

void drawWithEffects(CGContext::Impl& c, const std::function<void(cairo_t*, double alpha)>& draw)
{
    cairo_t* cr = c.cairo();
    c.settlePendingClear();
    const CGContextGState& s = c.state();
    cairo_operator_t op = cairoOperator(s.blendMode);
    // With no layer open the drawing reaches the surface itself.
    if (c.layers.empty())
        c.surfaceClear = false;
    if (!hasShadow(s) && !s.clipMask) {
        // The callback must apply the alpha it is handed, since nothing here does so afterwards.
        cairo_save(cr);
        cairo_set_operator(cr, op);
        draw(cr, s.alpha);
        cairo_restore(cr);
        return;
    }
    // Content, then shadow under it, as one unit; then the unit through the
    // mask with the blend mode.
    cairo_push_group(cr);
    draw(cr, s.alpha);
    cairo_pattern_t* content = cairo_pop_group(cr);
    // The popped pattern carries the current matrix, but is painted under identity below. At scale
    // 2, device pixel 10 would otherwise sample 20.
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_pattern_set_matrix(content, &identity);

    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_push_group(cr);
    if (hasShadow(s))
        paintShadow(c, content, s);
    cairo_set_source(cr, content);
    cairo_paint(cr);
    cairo_pattern_t* unit = cairo_pop_group(cr);
    cairo_pattern_set_matrix(unit, &identity);
    // Set only after the unit is complete, so the blend mode acts once against the backdrop and
    // not between shadow and content.
    cairo_set_operator(cr, op);
    cairo_set_source(cr, unit);
    // The mask is laid in device pixels from the origin and cuts the shadow along with the
    // content.
    if (s.clipMask)
        cairo_mask_surface(cr, s.clipMask.get(), 0, 0);
    else
        cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(unit);
    cairo_pattern_destroy(content);
}
