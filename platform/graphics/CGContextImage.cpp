#include "platform/graphics/CGContextImpl.h"

#include <algorithm>

namespace {

CGContext::Impl* implOf(const CGContextRef& c) { return c ? &c->impl() : nullptr; }

// The rectangle's outline in device space, for clipping with an identity matrix.
void addDeviceRect(cairo_t* cr, const cairo_matrix_t& userToDevice, CGRect rect)
{
    double xs[4] = { rect.origin.x, rect.origin.x + rect.size.width, rect.origin.x + rect.size.width, rect.origin.x };
    double ys[4] = { rect.origin.y, rect.origin.y, rect.origin.y + rect.size.height, rect.origin.y + rect.size.height };
    for (int k = 0; k < 4; ++k) {
        cairo_matrix_transform_point(&userToDevice, &xs[k], &ys[k]);
        if (k == 0)
            cairo_move_to(cr, xs[k], ys[k]);
        else
            cairo_line_to(cr, xs[k], ys[k]);
    }
    cairo_close_path(cr);
}

bool isSimple(const CGContextGState& s)
{
    return s.alpha == 1 && s.blendMode == CGBlendMode::Normal && !(s.shadowColor && s.shadowColor->alpha() > 0) && !s.clipMask;
}

}

// Paints the picture inside its rectangle. Edge pixels are padded outward so
// that a scaled picture keeps crisp edges instead of fading at its border.
void paintImage(cairo_t* cr, const PendingImage& draw, double alpha)
{
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    addDeviceRect(cr, draw.userToDevice, draw.rect);
    cairo_clip(cr);
    cairo_set_source_surface(cr, draw.image->surface(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_matrix(pattern, &draw.patternMatrix);
    cairo_pattern_set_filter(pattern, draw.filter);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

static PendingImage imageDraw(cairo_t* cr, CGRect rect, const CGImageRef& image, cairo_filter_t filter)
{
    PendingImage draw;
    draw.image = image;
    draw.rect = rect;
    cairo_get_matrix(cr, &draw.userToDevice);
    draw.patternMatrix = imagePatternMatrix(cr, rect, image->width(), image->height());
    draw.filter = filter;
    return draw;
}

cairo_matrix_t imagePatternMatrix(cairo_t* cr, CGRect rect, size_t width, size_t height)
{
    cairo_matrix_t imageToUser;
    cairo_matrix_init(&imageToUser, rect.size.width / double(width), 0, 0, -rect.size.height / double(height), rect.origin.x, rect.origin.y + rect.size.height);
    cairo_matrix_t userToDevice;
    cairo_get_matrix(cr, &userToDevice);
    cairo_matrix_t imageToDevice;
    cairo_matrix_multiply(&imageToDevice, &imageToUser, &userToDevice);
    cairo_matrix_invert(&imageToDevice);
    return imageToDevice;
}

cairo_surface_t* createMaskSurface(const CGImage& image)
{
    int width = int(image.width()), height = int(image.height());
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    if (image.hasAlpha()) {
        cairo_t* cr = cairo_create(mask);
        cairo_set_source_surface(cr, image.surface(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        return mask;
    }
    // An opaque picture masks by its brightness: white lets through, black stops.
    cairo_surface_flush(mask);
    uint8_t* out = cairo_image_surface_get_data(mask);
    int outStride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(image.data() + size_t(y) * image.bytesPerRow());
        for (int x = 0; x < width; ++x) {
            uint32_t p = row[x];
            unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            out[size_t(y) * outStride + x] = uint8_t((r * 77 + g * 150 + b * 29 + 128) >> 8);
        }
    }
    cairo_surface_mark_dirty(mask);
    return mask;
}

void CGContextDrawImage(const CGContextRef& c, CGRect rect, const CGImageRef& image)
{
    auto* i = implOf(c);
    if (!i || !image || CGRectIsEmpty(rect) || image->width() == 0 || image->height() == 0)
        return;
    rect = CGRectStandardize(rect);
    cairo_filter_t filter = i->state().antialias ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST;
    // The one picture of a fresh transparency layer is held back: if nothing
    // else is drawn into the layer, it is composited straight at the layer's
    // alpha with no intermediate surface (the frame renderer's hot path).
    if (!i->layers.empty()) {
        TransparencyLayer& top = i->layers.back();
        if (!top.pushed && !top.hasPending && isSimple(i->state())) {
            top.pending = imageDraw(i->cr, rect, image, filter);
            top.hasPending = true;
            return;
        }
    }
    PendingImage draw = imageDraw(i->cairo(), rect, image, filter);
    drawWithEffects(*i, [&](cairo_t* cr, double alpha) { paintImage(cr, draw, alpha); });
}

void CGContextClipToMask(const CGContextRef& c, CGRect rect, const CGImageRef& mask)
{
    auto* i = implOf(c);
    if (!i)
        return;
    cairo_t* cr = i->cairo();
    rect = CGRectIsNull(rect) ? CGRectZero : CGRectStandardize(rect);
    cairo_matrix_t userToDevice;
    cairo_get_matrix(cr, &userToDevice);
    cairo_path_t* saved = cairo_copy_path(cr);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    addDeviceRect(cr, userToDevice, rect);
    cairo_restore(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
    cairo_append_path(cr, saved);
    cairo_path_destroy(saved);
    if (!mask || mask->width() == 0 || mask->height() == 0 || i->deviceWidth() == 0 || i->deviceHeight() == 0)
        return;

    cairo_surface_t* imageMask = createMaskSurface(*mask);
    cairo_surface_t* deviceMask = cairo_image_surface_create(CAIRO_FORMAT_A8, i->deviceWidth(), i->deviceHeight());
    cairo_t* mcr = cairo_create(deviceMask);
    cairo_set_source_surface(mcr, imageMask, 0, 0);
    cairo_matrix_t deviceToImage = imagePatternMatrix(cr, rect, mask->width(), mask->height());
    cairo_pattern_set_matrix(cairo_get_source(mcr), &deviceToImage);
    cairo_pattern_set_filter(cairo_get_source(mcr), CAIRO_FILTER_GOOD);
    cairo_paint(mcr);
    if (i->state().clipMask) {
        // Masks combine by multiplying.
        cairo_set_operator(mcr, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source_surface(mcr, i->state().clipMask.get(), 0, 0);
        cairo_paint(mcr);
    }
    cairo_destroy(mcr);
    cairo_surface_destroy(imageMask);
    i->state().clipMask = shareSurface(deviceMask);
}

void CGContextBeginTransparencyLayer(const CGContextRef& c, const void*)
{
    auto* i = implOf(c);
    if (!i)
        return;
    cairo_t* cr = i->cairo();
    TransparencyLayer layer;
    layer.outer = i->state();
    cairo_save(cr);
    CGContextGState inner = i->state();
    inner.alpha = 1;
    inner.blendMode = CGBlendMode::Normal;
    inner.shadowColor = nullptr;
    inner.clipMask = nullptr; // applied once, when the layer is composited
    i->states.push_back(inner);
    i->layers.push_back(std::move(layer));
}

void endTransparencyLayer(CGContext::Impl& c)
{
    TransparencyLayer layer = std::move(c.layers.back());
    c.layers.pop_back();
    cairo_pattern_t* group = nullptr;
    if (layer.pushed) {
        group = cairo_pop_group(c.cr);
        cairo_matrix_t identity;
        cairo_matrix_init_identity(&identity);
        cairo_pattern_set_matrix(group, &identity);
    }
    cairo_restore(c.cr);
    c.states.pop_back();
    if (!group && !layer.hasPending)
        return;
    CGContextGState saved = c.state();
    c.state() = layer.outer;
    drawWithEffects(c, [&](cairo_t* cr, double alpha) {
        if (group) {
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_set_source(cr, group);
            cairo_paint_with_alpha(cr, alpha);
            cairo_restore(cr);
        } else {
            paintImage(cr, layer.pending, alpha);
        }
    });
    c.state() = saved;
    if (group)
        cairo_pattern_destroy(group);
}

void CGContextEndTransparencyLayer(const CGContextRef& c)
{
    auto* i = implOf(c);
    if (i && !i->layers.empty())
        endTransparencyLayer(*i);
}
