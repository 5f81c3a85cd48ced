#include "platform/quartz/CACompositor.h"

#include "platform/quartz/CALayer.h"
#include "platform/quartz/CAShadowRenderer.h"
#include "platform/quartz/CAShapeLayer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace {

// A layer as it shows now: the model when nothing animates, else its
// presentation copy (kept alive here for the drawing).
class Shown {
public:
    explicit Shown(CALayer& model)
        : model_(model)
    {
        if (model.hasAnimations())
            presentation_ = model.presentationLayer();
    }
    const CALayer& operator*() const { return presentation_ ? *presentation_ : model_; }
    const CALayer* operator->() const { return &**this; }
    CALayer& model() const { return model_; }
    bool isVisible() const { return !(*this)->isHidden() && (*this)->opacity() > 0; }

private:
    CALayer& model_;
    std::shared_ptr<CALayer> presentation_;
};

cairo_matrix_t toCairo(const CGAffineTransform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

bool isInvertible(const CGAffineTransform& t) { return std::fabs(t.a * t.d - t.b * t.c) > 1e-12; }

void setSource(cairo_t* cr, const CGColorRef& color)
{
    CGColor::RGBA rgba = color->rgba();
    cairo_set_source_rgba(cr, rgba.red, rgba.green, rgba.blue, rgba.alpha);
}

bool isVisibleColor(const CGColorRef& color) { return color && color->alpha() > 0; }

void addRoundedRect(cairo_t* cr, CGRect rect, double radius)
{
    radius = std::clamp(radius, 0.0, std::min(rect.size.width, rect.size.height) / 2);
    double x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    if (radius <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Where the contents picture goes in the bounds.
CGRect placeContents(const CALayer& layer, double imageWidth, double imageHeight)
{
    CGRect bounds = layer.bounds();
    double width = imageWidth / layer.contentsScale();
    double height = imageHeight / layer.contentsScale();
    double bx = bounds.origin.x, by = bounds.origin.y, bw = bounds.size.width, bh = bounds.size.height;
    switch (layer.contentsGravity()) {
    case CAContentsGravity::Resize:
        return bounds;
    case CAContentsGravity::ResizeAspect:
    case CAContentsGravity::ResizeAspectFill: {
        double sx = bw / width, sy = bh / height;
        double s = layer.contentsGravity() == CAContentsGravity::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
        return { { bx + (bw - width * s) / 2, by + (bh - height * s) / 2 }, { width * s, height * s } };
    }
    default:
        break;
    }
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

// Whether the user space maps one unit to one device pixel, unturned, on
// whole-pixel positions: a picture drawn there needs no filtering.
bool landsPixelForPixel(cairo_t* cr)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    constexpr double slack = 1e-6;
    auto whole = [](double v) { return std::fabs(v - std::round(v)) < slack; };
    return std::fabs(m.xx - 1) < slack && std::fabs(m.yy - 1) < slack && std::fabs(m.xy) < slack && std::fabs(m.yx) < slack && whole(m.x0) && whole(m.y0);
}

void drawContents(cairo_t* cr, const CALayer& layer)
{
    const CGImageRef& image = layer.contents();
    if (!image || image->width() == 0 || image->height() == 0)
        return;
    double iw = double(image->width()), ih = double(image->height());
    CGRect place = placeContents(layer, iw, ih);
    if (place.size.width <= 0 || place.size.height <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, place.origin.x, place.origin.y);
    cairo_scale(cr, place.size.width / iw, place.size.height / ih);
    cairo_set_source_surface(cr, image->surface(), 0, 0);
    if (!image->hasAlpha() && landsPixelForPixel(cr)) {
        // A movie frame decoded at its on-screen size: a plain copy, which
        // pixman does far faster than even an identity-filtered blend.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        if (cairo_get_operator(cr) == CAIRO_OPERATOR_OVER)
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    } else {
        // Padding keeps scaled edges crisp instead of fading into transparency.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    }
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
    if (inner.size.width > 0 && inner.size.height > 0)
        addRoundedRect(cr, inner, std::max(0.0, layer.cornerRadius() - width));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    setSource(cr, layer.borderColor());
    cairo_fill(cr);
}

void drawTree(cairo_t* cr, CALayer& model, bool placeInSuperlayer);

// Everything the layer draws in its own bounds coordinates, sublayers included.
void drawContent(cairo_t* cr, const Shown& shown)
{
    const CALayer& layer = *shown;
    if (isVisibleColor(layer.backgroundColor())) {
        cairo_new_path(cr);
        addRoundedRect(cr, layer.bounds(), layer.cornerRadius());
        setSource(cr, layer.backgroundColor());
        cairo_fill(cr);
    }
    cairo_save(cr);
    if (layer.masksToBounds()) {
        cairo_new_path(cr);
        addRoundedRect(cr, layer.bounds(), layer.cornerRadius());
        cairo_clip(cr);
    }
    drawContents(cr, layer);
    if (auto* shape = dynamic_cast<const CAShapeLayer*>(&layer))
        drawShape(cr, *shape);
    // Sublayers may leave their own list while drawing (a delegate that
    // rearranges); walk a copy.
    auto sublayers = shown.model().sublayers();
    for (auto& sublayer : sublayers)
        drawTree(cr, *sublayer, true);
    cairo_restore(cr);
    drawBorder(cr, layer);
}

// The box, in the layer's bounds coordinates, that holds everything the layer
// and its sublayers draw.
CGRect contentExtents(const Shown& shown)
{
    const CALayer& layer = *shown;
    CGRect extents = CGRectNull;
    // A layer still to be drawn by its delegate will fill its bounds.
    if (isVisibleColor(layer.backgroundColor()) || layer.contents() || layer.borderWidth() > 0 || shown.model().needsDisplay())
        extents = layer.bounds();
    if (auto* shape = dynamic_cast<const CAShapeLayer*>(&layer); shape && shape->path() && !shape->path()->isEmpty()) {
        double reach = shape->lineWidth() / 2 * (shape->lineJoin() == CALineJoin::Miter ? std::max(1.0, shape->miterLimit()) : 1.0);
        extents = CGRectUnion(extents, CGRectInset(CGPathGetBoundingBox(shape->path()), -reach - 1, -reach - 1));
    }
    CGRect children = CGRectNull;
    for (auto& sublayer : shown.model().sublayers()) {
        Shown child(*sublayer);
        if (!child.isVisible())
            continue;
        CGRect inner = contentExtents(child);
        if (CGRectIsNull(inner))
            continue;
        if (child->shadowOpacity() > 0) {
            double spread = 3 * child->shadowRadius() + 1;
            CGRect cast = CGRectOffset(CGRectInset(inner, -spread, -spread), child->shadowOffset().width, child->shadowOffset().height);
            inner = CGRectUnion(inner, cast);
        }
        children = CGRectUnion(children, CGRectApplyAffineTransform(inner, child->transformToSuperlayer()));
    }
    if (layer.masksToBounds() && !CGRectIsNull(children))
        children = CGRectIntersection(children, layer.bounds());
    return CGRectUnion(extents, children);
}

CAShadowRenderer::Shadow shadowOf(const CALayer& layer)
{
    return { layer.shadowColor(), layer.shadowOpacity(), layer.shadowOffset(), layer.shadowRadius() };
}

// Draws the content into a picture in device pixels, casts its shadow and
// then lays the picture itself down.
void drawContentWithShadow(cairo_t* cr, const Shown& shown)
{
    CGRect extents = contentExtents(shown);
    if (CGRectIsNull(extents) || CGRectIsEmpty(extents))
        return;
    CAShadowRenderer::Shadow shadow = shadowOf(*shown);
    auto area = CAShadowRenderer::deviceArea(cr, extents, CAShadowRenderer::deviceReach(cr, shadow));
    if (!area)
        return;
    int px = area->x, py = area->y, pw = area->width, ph = area->height;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* pictureContext = cairo_create(picture);
    cairo_translate(pictureContext, -px, -py);
    cairo_transform(pictureContext, &m);
    drawContent(pictureContext, shown);
    cairo_destroy(pictureContext);
    cairo_surface_flush(picture);

    CAShadowRenderer::paintShadowOfSurface(cr, picture, px, py, shadow);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, picture, px, py);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(picture);
}

void drawLayer(cairo_t* cr, const Shown& shown)
{
    const CALayer& layer = *shown;
    bool group = layer.opacity() < 1;
    if (group)
        cairo_push_group(cr);
    bool castsShadow = layer.shadowOpacity() > 0 && isVisibleColor(layer.shadowColor());
    if (castsShadow && layer.shadowPath()) {
        CAShadowRenderer::paintShadowOfPath(cr, layer.shadowPath(), shadowOf(layer));
        drawContent(cr, shown);
    } else if (castsShadow) {
        drawContentWithShadow(cr, shown);
    } else {
        drawContent(cr, shown);
    }
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, layer.opacity());
    }
}

void drawTree(cairo_t* cr, CALayer& model, bool placeInSuperlayer)
{
    // Hidden is not animated, so the model decides before anything is drawn.
    if (model.isHidden())
        return;
    model.displayIfNeeded();
    Shown shown(model);
    if (!shown.isVisible())
        return;
    CGAffineTransform place = placeInSuperlayer
        ? shown->transformToSuperlayer()
        : CGAffineTransformMakeTranslation(-shown->bounds().origin.x, -shown->bounds().origin.y);
    // A layer scaled to nothing draws nothing (and would break the cairo context).
    if (!isInvertible(place))
        return;
    cairo_save(cr);
    cairo_matrix_t m = toCairo(place);
    cairo_transform(cr, &m);
    drawLayer(cr, shown);
    cairo_restore(cr);
}

// Where the layer's own shadow reaches, in its bounds coordinates, around
// what it draws.
CGRect withOwnShadow(const CALayer& layer, CGRect drawn)
{
    if (layer.shadowOpacity() <= 0 || !isVisibleColor(layer.shadowColor()))
        return drawn;
    CGRect caster = drawn;
    if (layer.shadowPath())
        caster = CGRectUnion(caster, CGPathGetBoundingBox(layer.shadowPath()));
    if (CGRectIsNull(caster))
        return drawn;
    double spread = 3 * layer.shadowRadius() + 1;
    CGRect cast = CGRectOffset(CGRectInset(caster, -spread, -spread), layer.shadowOffset().width, layer.shadowOffset().height);
    return CGRectUnion(drawn, cast);
}

// Walks what drawTree draws, with each layer's place in the root's
// superlayer; a shown layer that animates counts with all it draws, and its
// sublayers are not looked at again.
void addAnimatedAreas(CALayer& model, const CGAffineTransform& superlayerPlace, std::vector<CGRect>& areas)
{
    if (model.isHidden())
        return;
    Shown shown(model);
    if (!shown.isVisible())
        return;
    CGAffineTransform place = CGAffineTransformConcat(shown->transformToSuperlayer(), superlayerPlace);
    if (model.hasAnimations()) {
        CGRect drawn = withOwnShadow(*shown, contentExtents(shown));
        if (!CGRectIsNull(drawn))
            areas.push_back(CGRectApplyAffineTransform(drawn, place));
        return;
    }
    for (auto& sublayer : model.sublayers())
        addAnimatedAreas(*sublayer, place, areas);
}

void drawTreeInto(CALayer& root, cairo_surface_t* surface, double scale, const CACompositor::Pixels* pixels)
{
    cairo_t* cr = cairo_create(surface);
    if (pixels) {
        cairo_rectangle(cr, pixels->x, pixels->y, pixels->width, pixels->height);
        cairo_clip(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_scale(cr, scale, scale);
    drawTree(cr, root, true);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

}

void CACompositor::renderTreeIntoSurface(CALayer& root, cairo_surface_t* surface, double scale)
{
    drawTreeInto(root, surface, scale, nullptr);
}

void CACompositor::renderTreeIntoSurface(CALayer& root, cairo_surface_t* surface, double scale, const Pixels& pixels)
{
    drawTreeInto(root, surface, scale, &pixels);
}

std::vector<CGRect> CACompositor::animatedAreas(CALayer& root)
{
    std::vector<CGRect> areas;
    addAnimatedAreas(root, CGAffineTransformIdentity, areas);
    return areas;
}

std::optional<CACompositor::Pixels> CACompositor::pixelsOf(CGRect area, double scale, int width, int height)
{
    if (CGRectIsNull(area) || CGRectIsEmpty(area))
        return std::nullopt;
    // A pixel or two more on each side for the edges that antialiasing and
    // picture filtering soften.
    constexpr int margin = 2;
    int x1 = std::max(0, int(std::floor(CGRectGetMinX(area) * scale)) - margin);
    int y1 = std::max(0, int(std::floor(CGRectGetMinY(area) * scale)) - margin);
    int x2 = std::min(width, int(std::ceil(CGRectGetMaxX(area) * scale)) + margin);
    int y2 = std::min(height, int(std::ceil(CGRectGetMaxY(area) * scale)) + margin);
    if (x2 <= x1 || y2 <= y1)
        return std::nullopt;
    return Pixels { x1, y1, x2 - x1, y2 - y1 };
}

CGImageRef CACompositor::snapshot(CALayer& root, CGSize size, double scale)
{
    int width = static_cast<int>(std::ceil(std::max(0.0, size.width) * scale));
    int height = static_cast<int>(std::ceil(std::max(0.0, size.height) * scale));
    if (width <= 0 || height <= 0)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    renderTreeIntoSurface(root, surface, scale);
    CGImageRef image = CGImage::createWithSurface(surface, true);
    cairo_surface_destroy(surface);
    return image;
}

void CACompositor::renderLayer(CALayer& layer, cairo_t* cr)
{
    cairo_save(cr);
    drawTree(cr, layer, false);
    cairo_restore(cr);
}

void CACompositor::renderLayerInContext(CALayer& layer, const CGContextRef& context)
{
    if (!context)
        return;
    if (cairo_t* cr = context->cairo())
        renderLayer(layer, cr);
}
