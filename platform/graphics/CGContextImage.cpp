/*
 * Paints pictures into a cairo context, turns pictures into clip masks, and brackets transparency
 * layers. A draw is first captured as a PendingImage with its own matrices, so it can be painted
 * at once or held in the innermost layer until that layer ends. Painting tries the cheapest route
 * first: a copy that also settles a put-off clearing, then a direct pixel loop, then cairo's own
 * compositing under drawWithEffects. These routes share the clearPending and surfaceClear flags,
 * the state stack and the layer stack. Each layer begin pushes a cairo save, a state and a layer,
 * and the matching end must undo all three.
 */
#include "platform/graphics/CGContextImpl.h"
#include "platform/graphics/PixelBlend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

CGContext::Impl* implOf(const CGContextRef& c) { return c ? &c->impl() : nullptr; }

// The rectangle's outline in device space, for clipping with an identity matrix.
void addDeviceRect(cairo_t* cr, const cairo_matrix_t& userToDevice, CGRect rect)
{
    // The corners run round the perimeter, so the outline never crosses itself. Each is
    // transformed on its own, which lets a rotated or skewed matrix give a proper slanted
    // quadrilateral.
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

// The normal blend with no shadow and no mask, at any alpha.
bool isPlainOver(const CGContextGState& s)
{
    // A shadow colour with zero alpha counts as no shadow.
    return s.blendMode == CGBlendMode::Normal && !(s.shadowColor && s.shadowColor->alpha() > 0) && !s.clipMask;
}

bool isSimple(const CGContextGState& s)
{
    // Demands full alpha too, because a picture held back in a layer is later composited with the
    // layer's outer state alone; any effect set inside the layer would be lost.
    return s.alpha == 1 && isPlainOver(s);
}

}

// A picture laid pixel for pixel (whole-pixel offset, no scaling) with the
// normal operator into an image surface, through rectangular clips: blended
// by a straight loop. Anything else answers false and goes through cairo.
// Called with an identity matrix and the picture's rectangle already clipped.
// With `clearAround` the target's clearing is still to be done: the pixels
// outside the picture's place are cleared in the same pass (one clip
// rectangle on the surface itself only).
static bool blendDirectly(cairo_t* cr, const PendingImage& draw, double alpha, bool destinationClear, bool clearAround = false)
{
    // The matrix maps device to picture pixels, so its offsets are the negated device position.
    // With user y flipped over a 100-pixel-high surface, a 30x40 picture in the rectangle (10, 20,
    // 30, 40) has its top at user y 60, device y 40. That gives x0 = -10 and y0 = -40, hence
    // imageX = 10 and imageY = 40.
    const cairo_matrix_t& m = draw.patternMatrix;
    if (m.xx != 1 || m.yy != 1 || m.xy != 0 || m.yx != 0 || m.x0 != std::floor(m.x0) || m.y0 != std::floor(m.y0))
        return false;
    if (cairo_get_operator(cr) != CAIRO_OPERATOR_OVER)
        return false;
    // Inside a pushed group this is the group's surface, not the bitmap underneath.
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE || cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    // cairo reports an error status when the clip can't be expressed as rectangles. Fractional
    // edges are refused as well, since the loops below write whole pixels and have no partial
    // coverage. The list is owned here and must be destroyed on each way out.
    cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
    bool whole = clips->status == CAIRO_STATUS_SUCCESS;
    for (int k = 0; whole && k < clips->num_rectangles; ++k) {
        const cairo_rectangle_t& r = clips->rectangles[k];
        whole = r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) && r.height == std::floor(r.height);
    }
    double offsetX, offsetY;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    if (!whole || (clearAround && (clips->num_rectangles != 1 || offsetX != 0 || offsetY != 0))) {
        cairo_rectangle_list_destroy(clips);
        return false;
    }
    long width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    long stride = cairo_image_surface_get_stride(target);
    // cairo has to finish its own pending drawing before the pixels are touched directly, and be
    // told afterwards that they changed.
    cairo_surface_flush(target);
    uint8_t* pixels = cairo_image_surface_get_data(target);
    const uint8_t* source = draw.image->data();
    long sourceStride = long(draw.image->bytesPerRow());
    // The picture's top-left corner in device space.
    long imageX = long(-m.x0), imageY = long(-m.y0);
    long imageRight = imageX + long(draw.image->width()), imageBottom = imageY + long(draw.image->height());
    // Alpha becomes an integer from 0 to 255, rounded: 0.5 gives 127.5, which becomes 128.
    uint32_t a = uint32_t(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
    if (clearAround) {
        const cairo_rectangle_t& r = clips->rectangles[0];
        // The right edge is clamped from x0 upward, so the span can be empty but never negative.
        // On a surface 100 wide, a picture starting at 120 gives x0 = 100 and x1 = 100, and every
        // row is then simply cleared.
        long x0 = std::clamp(std::max(long(r.x), imageX), 0L, width), x1 = std::clamp(std::min(long(r.x + r.width), imageRight), x0, width);
        long y0 = std::clamp(std::max(long(r.y), imageY), 0L, height), y1 = std::clamp(std::min(long(r.y + r.height), imageBottom), y0, height);
        // Runs over all rows of the surface, not just those in the clip, because the put-off
        // clearing covers the whole bitmap. Each row is zeros, then picture, then zeros, so no
        // pixel is written twice.
        for (long y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(pixels + y * stride);
            if (y < y0 || y >= y1 || x1 == x0) {
                std::memset(row, 0, size_t(width) * 4);
                continue;
            }
            std::memset(row, 0, size_t(x0) * 4);
            PixelBlend::copyWithAlpha(row + x0, reinterpret_cast<const uint32_t*>(source + (y - imageY) * sourceStride) + (x0 - imageX), size_t(x1 - x0), a);
            std::memset(row + x1, 0, size_t(width - x1) * 4);
        }
        cairo_surface_mark_dirty(target);
        cairo_rectangle_list_destroy(clips);
        return true;
    }
    // Clip, picture and surface bounds are intersected in device space; adding the device offset
    // turns a device position into a surface pixel. For a group surface that begins at device x 40
    // the offset is -40, so x0 is at least 40 and device column 40 lands in pixel column 0.
    for (int k = 0; k < clips->num_rectangles; ++k) {
        const cairo_rectangle_t& r = clips->rectangles[k];
        long x0 = std::max({ long(r.x), imageX, long(-offsetX) });
        long y0 = std::max({ long(r.y), imageY, long(-offsetY) });
        long x1 = std::min({ long(r.x + r.width), imageRight, long(width - offsetX) });
        long y1 = std::min({ long(r.y + r.height), imageBottom, long(height - offsetY) });
        if (x1 <= x0 || y1 <= y0)
            continue;
        for (long y = y0; y < y1; ++y) {
            auto* out = reinterpret_cast<uint32_t*>(pixels + (y + long(offsetY)) * stride) + (x0 + long(offsetX));
            auto* in = reinterpret_cast<const uint32_t*>(source + (y - imageY) * sourceStride) + (x0 - imageX);
            // Over zero pixels the normal operator yields just the source scaled by alpha, so the
            // destination need not be read.
            if (destinationClear)
                PixelBlend::copyWithAlpha(out, in, size_t(x1 - x0), a);
            else
                PixelBlend::overWithAlpha(out, in, size_t(x1 - x0), a);
        }
        cairo_surface_mark_dirty_rectangle(target, int(x0 + long(offsetX)), int(y0 + long(offsetY)), int(x1 - x0), int(y1 - y0));
    }
    cairo_rectangle_list_destroy(clips);
    return true;
}

// Paints the picture inside its rectangle. Edge pixels are padded outward so
// that a scaled picture keeps crisp edges instead of fading at its border.
void paintImage(cairo_t* cr, const PendingImage& draw, double alpha, bool destinationClear)
{
    // Works from the matrix recorded in the draw, not the current one, which may have changed
    // since the picture was held back. The save and restore keep the clip, matrix and source from
    // leaking to the caller.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    addDeviceRect(cr, draw.userToDevice, draw.rect);
    cairo_clip(cr);
    if (blendDirectly(cr, draw, alpha, destinationClear)) {
        cairo_restore(cr);
        return;
    }
    // The source is set while the matrix is identity, so cairo takes patternMatrix as a plain
    // device-to-picture mapping. The pattern belongs to the context and isn't destroyed here.
    cairo_set_source_surface(cr, draw.image->surface(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_matrix(pattern, &draw.patternMatrix);
    cairo_pattern_set_filter(pattern, draw.filter);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// The first picture on a bitmap whose clearing was put off, when it can be
// laid pixel for pixel: copied, with the rest cleared in the same pass.
static bool layOverPendingClear(CGContext::Impl& c, const PendingImage& draw)
{
    const CGContextGState& s = c.state();
    // An open layer rules this out, as its drawing must not reach the bitmap yet. Alpha may be
    // below 1, because the copy scales by it.
    if (!c.clearPending || !c.layers.empty() || !isPlainOver(s))
        return false;
    cairo_t* cr = c.cr;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    addDeviceRect(cr, draw.userToDevice, draw.rect);
    cairo_clip(cr);
    // blendDirectly accepts only this operator; the state's blend mode was already found to be
    // normal.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    bool laid = blendDirectly(cr, draw, s.alpha, true, true);
    cairo_restore(cr);
    // On failure both flags stay as they were, so the ordinary route still finds the clearing
    // outstanding. On success the bitmap holds a picture, so it can no longer count as clear.
    if (laid) {
        c.clearPending = false;
        c.surfaceClear = false;
    }
    return laid;
}

// Records the current user matrix and keeps a reference to the picture, so the result stays usable
// after a later cairo_restore.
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
    // Scales picture pixels to the rectangle and flips them, then applies the user matrix and
    // inverts the whole. A 200x100 picture in (10, 20, 100, 50) puts pixel (0, 0) at user (10, 70)
    // and its far corner (200, 100) at (110, 20). Width and height must not be zero, as both are
    // divisors; the callers check this first.
    cairo_matrix_t imageToUser;
    cairo_matrix_init(&imageToUser, rect.size.width / double(width), 0, 0, -rect.size.height / double(height), rect.origin.x, rect.origin.y + rect.size.height);
    cairo_matrix_t userToDevice;
    cairo_get_matrix(cr, &userToDevice);
    cairo_matrix_t imageToDevice;
    cairo_matrix_multiply(&imageToDevice, &imageToUser, &userToDevice);
    cairo_matrix_invert(&imageToDevice);
    return imageToDevice;
}

// Returns a new surface the caller must destroy. When the picture has alpha, painting it into an
// A8 target keeps the alpha channel alone.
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
            // The weights add up to 256, so the shift brings the sum back to 0 to 255, with 128
            // added for rounding. White gives 65408 >> 8 = 255, black gives 0, and pure green
            // gives 38378 >> 8 = 149.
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
    // Negative sizes pass the emptiness test above and are turned positive here, so the picture
    // isn't mirrored by them.
    rect = CGRectStandardize(rect);
    cairo_filter_t filter = i->state().imageFilter;
    // The one picture of a fresh transparency layer is held back: if nothing
    // else is drawn into the layer, it is composited straight at the layer's
    // alpha with no intermediate surface (the frame renderer's hot path).
    if (!i->layers.empty()) {
        TransparencyLayer& top = i->layers.back();
        // A second picture must not overwrite the one already held, and a layer that has its own
        // group must be drawn into directly.
        if (!top.pushed && !top.hasPending && isSimple(i->state())) {
            top.pending = imageDraw(i->cr, rect, image, filter);
            top.hasPending = true;
            return;
        }
    }
    PendingImage draw = imageDraw(i->cr, rect, image, filter);
    if (layOverPendingClear(*i, draw))
        return;
    // surfaceClear describes the bitmap, not a layer's group, so it may be used only with no layer
    // open.
    bool clear = i->surfaceClear && i->layers.empty();
    drawWithEffects(*i, [&](cairo_t* cr, double alpha) { paintImage(cr, draw, alpha, clear); });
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
    // cairo_clip consumes the current path, so the caller's path is copied first and appended
    // again once the same user matrix is back.
    cairo_path_t* saved = cairo_copy_path(cr);
    // cairo's save covers the matrix and the clip but not the path. The outline built here
    // therefore survives the restore, while a clip made before it would be undone.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    addDeviceRect(cr, userToDevice, rect);
    cairo_restore(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
    cairo_append_path(cr, saved);
    cairo_path_destroy(saved);
    // Without a usable mask the rectangular clip alone stays in force.
    if (!mask || mask->width() == 0 || mask->height() == 0 || i->deviceWidth() == 0 || i->deviceHeight() == 0)
        return;

    cairo_surface_t* imageMask = createMaskSurface(*mask);
    // A new surface is built instead of altering the old mask, which saved states and layers may
    // still share. Device pixels outside the picture stay zero and so block drawing.
    cairo_surface_t* deviceMask = cairo_image_surface_create(CAIRO_FORMAT_A8, i->deviceWidth(), i->deviceHeight());
    cairo_t* mcr = cairo_create(deviceMask);
    cairo_set_source_surface(mcr, imageMask, 0, 0);
    cairo_matrix_t deviceToImage = imagePatternMatrix(cr, rect, mask->width(), mask->height());
    cairo_pattern_set_matrix(cairo_get_source(mcr), &deviceToImage);
    cairo_pattern_set_filter(cairo_get_source(mcr), CAIRO_FILTER_GOOD);
    cairo_paint(mcr);
    // Half coverage in both masks leaves 0.5 x 0.5 = 0.25.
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
    // Keeps the effects for the finished layer, while the inner state starts without them. Two
    // overlapping opaque squares in a layer at alpha 0.5 are thus combined first and faded once,
    // with no darker overlap.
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
    // Requires an open layer. It leaves the stack before compositing, so the result goes into the
    // enclosing layer, or the bitmap if there is none.
    TransparencyLayer layer = std::move(c.layers.back());
    c.layers.pop_back();
    cairo_pattern_t* group = nullptr;
    if (layer.pushed) {
        // The group was pushed after the layer's cairo_save, so it has to be popped before the
        // matching restore.
        group = cairo_pop_group(c.cr);
        cairo_matrix_t identity;
        cairo_matrix_init_identity(&identity);
        // The group is painted under an identity matrix below, so its pattern must not carry the
        // user matrix; its pixels then land one to one.
        cairo_pattern_set_matrix(group, &identity);
    }
    cairo_restore(c.cr);
    c.states.pop_back();
    if (!group && !layer.hasPending)
        return;
    // Compositing runs with the effects captured at the layer's start. The state on top of the
    // stack is put back on both ways out.
    CGContextGState saved = c.state();
    c.state() = layer.outer;
    if (!group && layOverPendingClear(c, layer.pending)) {
        c.state() = saved;
        return;
    }
    bool clear = c.surfaceClear && c.layers.empty();
    drawWithEffects(c, [&](cairo_t* cr, double alpha) {
        if (group) {
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_set_source(cr, group);
            cairo_paint_with_alpha(cr, alpha);
            cairo_restore(cr);
        } else {
            paintImage(cr, layer.pending, alpha, clear);
        }
    });
    c.state() = saved;
    if (group)
        cairo_pattern_destroy(group);
}

void CGContextEndTransparencyLayer(const CGContextRef& c)
{
    auto* i = implOf(c);
    // An end without a matching begin is ignored.
    if (i && !i->layers.empty())
        endTransparencyLayer(*i);
}
