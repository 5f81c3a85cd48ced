/*
 * Puts a CoreGraphics-style drawing interface on top of a cairo context. Cairo holds the matrix,
 * path, clip and line settings, while a parallel stack of states holds colours, alpha, blend mode
 * and shadow, which are applied at painting time. Paths are built in cairo and painted through
 * CGContextDrawPath, which hands a drawing step to drawWithEffects. Two flags, surfaceClear and
 * clearPending, let clearing be skipped or postponed, so code that touches pixels must settle a
 * postponed clear first. A null context makes the calls do nothing or return a neutral value.
 */
#include "platform/graphics/CGContext.h"

#include "platform/graphics/CGContextImpl.h"

#include <algorithm>
#include <cmath>

SharedSurface shareSurface(cairo_surface_t* surface) { return SharedSurface(surface, CairoSurfaceRelease {}); }

// Cairo names the same six numbers differently: its yx is b and its xy is c, so the middle pair
// must not be swapped.
CGAffineTransform fromCairo(const cairo_matrix_t& m) { return { m.xx, m.yx, m.xy, m.yy, m.x0, m.y0 }; }

cairo_matrix_t toCairo(const CGAffineTransform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

CGContext::CGContext(std::unique_ptr<Impl> impl)
    : impl_(std::move(impl))
{
}

// The order matters: open layers are ended first so their drawing reaches the surface, the client
// copy reads that surface next, and only then are the cairo objects released. A borrowed cairo
// context is left alone, since ownsCairo and surface are set only for contexts that made their
// own.
CGContext::~CGContext()
{
    Impl& c = *impl_;
    // Unbalanced layers still reach the pixels, as their drawing was made.
    while (!c.layers.empty())
        endTransparencyLayer(c);
    if (c.client) {
        // Caller memory gets the final picture; our own is simply dropped.
        if (c.client->ownsData)
            delete[] c.client->data;
        else if (c.client->data)
            c.exportClient();
    }
    if (c.ownsCairo)
        cairo_destroy(c.cr);
    if (c.surface)
        cairo_surface_destroy(c.surface);
}

CGContextRef CGContext::adopt(std::unique_ptr<Impl> impl) { return CGContextRef(new CGContext(std::move(impl))); }

// Borrows cr without taking a reference, so it must outlive the context. The matrix found on entry
// becomes the base, and CGContextGetCTM reports only what is added after it.
CGContextRef CGContext::createWithCairo(cairo_t* cr, CGFloat scale)
{
    auto impl = std::make_unique<Impl>();
    impl->cr = cr;
    impl->scale = scale;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    impl->base = fromCairo(m);
    cairo_surface_t* target = cairo_get_target(cr);
    // Only image targets have a pixel size to ask for. CGContextClearRect needs a positive width
    // before it tries its whole-surface shortcut.
    if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
        impl->pixelWidth = cairo_image_surface_get_width(target);
        impl->pixelHeight = cairo_image_surface_get_height(target);
    }
    return adopt(std::move(impl));
}

// The size is in pixels and is not multiplied by scale: 200 by 100 pixels at scale 2 gives a
// drawing area of 100 by 50 units. The origin stays at the top left, unlike that of
// CGBitmapContextCreate.
CGContextRef CGContext::createImageContext(size_t pixelWidth, size_t pixelHeight, CGFloat scale, bool opaque)
{
    cairo_surface_t* surface = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, int(pixelWidth), int(pixelHeight));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->surface = surface;
    impl->cr = cairo_create(surface);
    impl->ownsCairo = true;
    impl->scale = scale;
    impl->pixelWidth = pixelWidth;
    impl->pixelHeight = pixelHeight;
    impl->opaque = opaque;
    // Clear means transparent here, a state an opaque surface cannot be in.
    impl->surfaceClear = !opaque;
    cairo_scale(impl->cr, scale, scale);
    impl->base = CGAffineTransformMakeScale(scale, scale);
    return adopt(std::move(impl));
}

// Gives up the known-clear state and carries out a postponed clear before handing cairo over, or
// outside drawing would land on old pixels. Ask again for each round of drawing, since a kept
// pointer bypasses both steps.
cairo_t* CGContext::cairo()
{
    // The caller may draw anything with it.
    impl_->surfaceClear = false;
    cairo_t* cr = impl_->cairo();
    impl_->settlePendingClear();
    return cr;
}
CGFloat CGContext::scale() const { return impl_->scale; }
bool CGContext::isOpaque() const { return impl_->opaque; }
size_t CGContext::pixelWidth() const { return impl_->pixelWidth; }
size_t CGContext::pixelHeight() const { return impl_->pixelHeight; }
CGAffineTransform CGContext::base() const { return impl_->base; }

int CGContext::Impl::deviceWidth() const { return int(pixelWidth); }
int CGContext::Impl::deviceHeight() const { return int(pixelHeight); }

namespace {

CGContext::Impl* implOf(const CGContextRef& c) { return c ? &c->impl() : nullptr; }

CGColorRef colorFromComponents(CGColorSpaceModel model, const CGFloat* components)
{
    return std::make_shared<const CGColor>(model, components);
}

}

// State

void CGContextSaveGState(const CGContextRef& c)
{
    if (auto* i = implOf(c)) {
        // Cairo's stack and the state stack must grow and shrink together, as each holds half of
        // the graphics state. The new top starts as a copy of the current state.
        cairo_save(i->cairo());
        i->states.push_back(i->state());
    }
}

void CGContextRestoreGState(const CGContextRef& c)
{
    auto* i = implOf(c);
    // An unbalanced restore is ignored rather than undoing the context's own set-up.
    if (!i || i->states.size() <= 1)
        return;
    cairo_restore(i->cairo());
    i->states.pop_back();
}

void CGContextTranslateCTM(const CGContextRef& c, CGFloat tx, CGFloat ty)
{
    if (auto* i = implOf(c))
        cairo_translate(i->cairo(), tx, ty);
}

void CGContextScaleCTM(const CGContextRef& c, CGFloat sx, CGFloat sy)
{
    // cairo refuses a singular matrix and stops drawing for good; the platform
    // just draws nothing while the scale is zero. Keep a tiny scale instead.
    if (auto* i = implOf(c))
        cairo_scale(i->cairo(), sx == 0 ? 1e-9 : sx, sy == 0 ? 1e-9 : sy);
}

void CGContextRotateCTM(const CGContextRef& c, CGFloat angle)
{
    if (auto* i = implOf(c))
        cairo_rotate(i->cairo(), angle);
}

void CGContextConcatCTM(const CGContextRef& c, CGAffineTransform t)
{
    auto* i = implOf(c);
    // A singular matrix would put cairo into a lasting error state, so the whole call is dropped.
    // CGContextScaleCTM handles a zero scale differently, with a tiny factor.
    if (!i || t.a * t.d - t.b * t.c == 0)
        return;
    cairo_matrix_t m = toCairo(t);
    cairo_transform(i->cairo(), &m);
}

CGAffineTransform CGContextGetCTM(const CGContextRef& c)
{
    auto* i = implOf(c);
    if (!i)
        return CGAffineTransformIdentity;
    // With a base scale of 2 and a translation of 10, cairo's matrix has a = 2 and tx = 20; the
    // inverse base halves both, giving a = 1 and tx = 10.
    cairo_matrix_t m;
    cairo_get_matrix(i->cr, &m);
    // user -> device = ctm then base, so ctm = user -> device then inverse(base).
    return CGAffineTransformConcat(fromCairo(m), CGAffineTransformInvert(i->base));
}

void CGContextSetLineWidth(const CGContextRef& c, CGFloat width)
{
    if (auto* i = implOf(c))
        cairo_set_line_width(i->cairo(), std::max(0.0, width));
}

void CGContextSetLineCap(const CGContextRef& c, CGLineCap cap)
{
    // Indexed by the enum's value, so the entries must stay in the enum's order; the join table
    // below works the same way.
    static const cairo_line_cap_t caps[] = { CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE };
    if (auto* i = implOf(c))
        cairo_set_line_cap(i->cairo(), caps[int(cap)]);
}

void CGContextSetLineJoin(const CGContextRef& c, CGLineJoin join)
{
    static const cairo_line_join_t joins[] = { CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL };
    if (auto* i = implOf(c))
        cairo_set_line_join(i->cairo(), joins[int(join)]);
}

void CGContextSetMiterLimit(const CGContextRef& c, CGFloat limit)
{
    if (auto* i = implOf(c))
        cairo_set_miter_limit(i->cairo(), limit);
}

void CGContextSetLineDash(const CGContextRef& c, CGFloat phase, const CGFloat* lengths, size_t count)
{
    // Null lengths pass a count of zero, which turns dashing off in cairo.
    if (auto* i = implOf(c))
        cairo_set_dash(i->cairo(), lengths, lengths ? int(count) : 0, phase);
}

void CGContextSetAlpha(const CGContextRef& c, CGFloat alpha)
{
    // Kept out of cairo, which has no global alpha setting; painting multiplies it into the source
    // instead.
    if (auto* i = implOf(c))
        i->state().alpha = std::clamp(alpha, 0.0, 1.0);
}

void CGContextSetBlendMode(const CGContextRef& c, CGBlendMode mode)
{
    if (auto* i = implOf(c))
        i->state().blendMode = mode;
}

void CGContextSetShouldAntialias(const CGContextRef& c, bool antialias)
{
    if (auto* i = implOf(c)) {
        i->state().antialias = antialias;
        // Cairo's setting is saved and restored with its own stack, matching the copy in the
        // state.
        cairo_set_antialias(i->cairo(), antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    }
}

void CGContextSetInterpolationQuality(const CGContextRef& c, CGInterpolationQuality quality)
{
    // Anything other than none or low, including the default and high, gets cairo's good filter.
    if (auto* i = implOf(c))
        i->state().imageFilter = quality == kCGInterpolationNone ? CAIRO_FILTER_NEAREST : quality == kCGInterpolationLow ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_GOOD;
}

// Colours

void CGContextSetFillColorWithColor(const CGContextRef& c, const CGColorRef& color)
{
    if (auto* i = implOf(c)) {
        // A null colour is stored too and paints as opaque black. The fill space then keeps its
        // former model, so a later CGContextSetFillColor still knows how many components to read.
        i->state().fillColor = color;
        if (color)
            i->state().fillSpace = color->model();
    }
}

void CGContextSetStrokeColorWithColor(const CGContextRef& c, const CGColorRef& color)
{
    if (auto* i = implOf(c)) {
        i->state().strokeColor = color;
        if (color)
            i->state().strokeSpace = color->model();
    }
}

void CGContextSetRGBFillColor(const CGContextRef& c, CGFloat r, CGFloat g, CGFloat b, CGFloat a) { CGContextSetFillColorWithColor(c, CGColorCreateGenericRGB(r, g, b, a)); }
void CGContextSetRGBStrokeColor(const CGContextRef& c, CGFloat r, CGFloat g, CGFloat b, CGFloat a) { CGContextSetStrokeColorWithColor(c, CGColorCreateGenericRGB(r, g, b, a)); }
void CGContextSetGrayFillColor(const CGContextRef& c, CGFloat gray, CGFloat a) { CGContextSetFillColorWithColor(c, CGColorCreateGenericGray(gray, a)); }
void CGContextSetGrayStrokeColor(const CGContextRef& c, CGFloat gray, CGFloat a) { CGContextSetStrokeColorWithColor(c, CGColorCreateGenericGray(gray, a)); }

void CGContextSetFillColorSpace(const CGContextRef& c, const CGColorSpaceRef& space)
{
    if (auto* i = implOf(c); i && space) {
        i->state().fillSpace = space->model();
        const CGFloat black[4] = { 0, 0, 0, 1 };
        // Choosing a space resets the colour to opaque black. The offset of 2 skips to { 0, 1 },
        // which is grey 0 with alpha 1; passing the start of the array would give a grey with
        // alpha 0.
        i->state().fillColor = colorFromComponents(space->model(), space->model() == CGColorSpaceModel::RGB ? black : black + 2);
    }
}

void CGContextSetStrokeColorSpace(const CGContextRef& c, const CGColorSpaceRef& space)
{
    if (auto* i = implOf(c); i && space) {
        i->state().strokeSpace = space->model();
        const CGFloat black[4] = { 0, 0, 0, 1 };
        i->state().strokeColor = colorFromComponents(space->model(), space->model() == CGColorSpaceModel::RGB ? black : black + 2);
    }
}

// The array carries no length: four values are read when the fill space is RGB and two when it is
// grey. The space must therefore be set before the components.
void CGContextSetFillColor(const CGContextRef& c, const CGFloat* components)
{
    if (auto* i = implOf(c); i && components)
        i->state().fillColor = colorFromComponents(i->state().fillSpace, components);
}

void CGContextSetStrokeColor(const CGContextRef& c, const CGFloat* components)
{
    if (auto* i = implOf(c); i && components)
        i->state().strokeColor = colorFromComponents(i->state().strokeSpace, components);
}

void CGContextSetShadow(const CGContextRef& c, CGSize offset, CGFloat blur)
{
    // The default shadow is black at one third opacity.
    CGContextSetShadowWithColor(c, offset, blur, CGColorCreateGenericGray(0, 1.0 / 3.0));
}

void CGContextSetShadowWithColor(const CGContextRef& c, CGSize offset, CGFloat blur, const CGColorRef& color)
{
    if (auto* i = implOf(c)) {
        i->state().shadowOffset = offset;
        // A negative blur counts as a hard-edged shadow.
        i->state().shadowBlur = std::max(0.0, blur);
        i->state().shadowColor = color;
    }
}

// Current path

void CGContextBeginPath(const CGContextRef& c)
{
    if (auto* i = implOf(c))
        cairo_new_path(i->cairo());
}

// Cairo sends points through the matrix in force when they are added, so a later translate or
// scale does not move what is already in the path.
void CGContextMoveToPoint(const CGContextRef& c, CGFloat x, CGFloat y)
{
    if (auto* i = implOf(c))
        cairo_move_to(i->cairo(), x, y);
}

void CGContextAddLineToPoint(const CGContextRef& c, CGFloat x, CGFloat y)
{
    if (auto* i = implOf(c))
        cairo_line_to(i->cairo(), x, y);
}

void CGContextAddCurveToPoint(const CGContextRef& c, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y)
{
    if (auto* i = implOf(c))
        cairo_curve_to(i->cairo(), cp1x, cp1y, cp2x, cp2y, x, y);
}

// Cairo has only cubic curves, so each cubic control point is set two thirds of the way from an
// end point to the quadratic one. From (0, 0) through (30, 60) to (60, 0) they become (20, 40) and
// (40, 40).
void CGContextAddQuadCurveToPoint(const CGContextRef& c, CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y)
{
    auto* i = implOf(c);
    if (!i)
        return;
    cairo_t* cr = i->cairo();
    // Without a current point the curve starts at its control point, since reading the start would
    // otherwise give a meaningless origin.
    if (!cairo_has_current_point(cr))
        cairo_move_to(cr, cpx, cpy);
    double x0, y0;
    cairo_get_current_point(cr, &x0, &y0);
    cairo_curve_to(cr, x0 + (cpx - x0) * 2 / 3, y0 + (cpy - y0) * 2 / 3, x + (cpx - x) * 2 / 3, y + (cpy - y) * 2 / 3, x, y);
}

namespace {

// Runs a path-building step of CGPath on the context's current point, then
// hands the new elements to cairo.
template<typename Build>
void addWithPath(CGContext::Impl& i, Build build)
{
    cairo_t* cr = i.cairo();
    CGPath path;
    // The temporary path is seeded with cairo's current point because an arc joins on from it, and
    // a tangent arc cannot be worked out without it.
    if (cairo_has_current_point(cr)) {
        double x, y;
        cairo_get_current_point(cr, &x, &y);
        path.moveTo({ x, y });
    }
    // Leaves the seeding move out of the replay. Sending it to cairo as well would start a new
    // subpath and detach the arc from the line before it.
    size_t skip = path.elements().size();
    build(path);
    for (size_t k = skip; k < path.elements().size(); ++k) {
        const CGPathElement& e = path.elements()[k];
        switch (e.type) {
        case CGPathElementType::MoveToPoint:
            cairo_move_to(cr, e.points[0].x, e.points[0].y);
            break;
        case CGPathElementType::AddLineToPoint:
            cairo_line_to(cr, e.points[0].x, e.points[0].y);
            break;
        case CGPathElementType::AddCurveToPoint:
            cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
            break;
        case CGPathElementType::AddQuadCurveToPoint:
        case CGPathElementType::CloseSubpath:
            cairo_close_path(cr);
            break;
        }
    }
}

}

void CGContextAddArc(const CGContextRef& c, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, int clockwise)
{
    if (auto* i = implOf(c))
        addWithPath(*i, [&](CGPath& p) { p.addArc(nullptr, { x, y }, radius, startAngle, endAngle, clockwise != 0); });
}

void CGContextAddArcToPoint(const CGContextRef& c, CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius)
{
    if (auto* i = implOf(c))
        addWithPath(*i, [&](CGPath& p) { p.addArcToPoint(nullptr, { x1, y1 }, { x2, y2 }, radius); });
}

void CGContextAddRect(const CGContextRef& c, CGRect rect)
{
    if (auto* i = implOf(c); i && !CGRectIsNull(rect)) {
        // Negative sizes are turned round first: x 10 with width -5 becomes x 5 with width 5. A
        // null rectangle adds nothing at all.
        rect = CGRectStandardize(rect);
        cairo_rectangle(i->cairo(), rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    }
}

void CGContextAddEllipseInRect(const CGContextRef& c, CGRect rect)
{
    if (auto* i = implOf(c)) {
        // The ellipse is built without a transform because appending to cairo already applies the
        // current matrix.
        CGMutablePathRef path = CGPathCreateMutable();
        CGPathAddEllipseInRect(path, nullptr, rect);
        path->appendToCairo(i->cairo());
    }
}

void CGContextAddLines(const CGContextRef& c, const CGPoint* points, size_t count)
{
    auto* i = implOf(c);
    if (!i || count == 0)
        return;
    cairo_t* cr = i->cairo();
    // Starts a new subpath rather than joining the current one, so a single point only moves the
    // current point.
    cairo_move_to(cr, points[0].x, points[0].y);
    for (size_t k = 1; k < count; ++k)
        cairo_line_to(cr, points[k].x, points[k].y);
}

void CGContextAddPath(const CGContextRef& c, const CGPathRef& path)
{
    if (auto* i = implOf(c); i && path)
        path->appendToCairo(i->cairo());
}

void CGContextClosePath(const CGContextRef& c)
{
    if (auto* i = implOf(c))
        cairo_close_path(i->cairo());
}

bool CGContextIsPathEmpty(const CGContextRef& c)
{
    auto* i = implOf(c);
    if (!i)
        return true;
    // The copy is allocated by cairo and has to be destroyed on the way out.
    cairo_path_t* path = cairo_copy_path(i->cairo());
    bool empty = path->num_data == 0;
    cairo_path_destroy(path);
    return empty;
}

CGPoint CGContextGetPathCurrentPoint(const CGContextRef& c)
{
    auto* i = implOf(c);
    // No current point reads as (0, 0), the same as a real point at the origin; use
    // CGContextIsPathEmpty to tell an empty path apart.
    if (!i || !cairo_has_current_point(i->cairo()))
        return CGPointZero;
    double x, y;
    cairo_get_current_point(i->cr, &x, &y);
    return { x, y };
}

// Painting

void setSourceColor(cairo_t* cr, const CGColorRef& color, double alpha)
{
    // A missing colour paints opaque black. The colour's alpha is clamped before the context's is
    // multiplied in, so 0.5 with a context alpha of 0.5 gives 0.25, and an alpha of 2 counts as 1.
    CGColor::RGBA c = color ? color->rgba() : CGColor::RGBA { 0, 0, 0, 1 };
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, std::clamp(c.alpha, 0.0, 1.0) * alpha);
}

void CGContextDrawPath(const CGContextRef& c, CGPathDrawingMode mode)
{
    auto* i = implOf(c);
    if (!i)
        return;
    cairo_t* cr = i->cairo();
    // Every mode except plain Stroke fills; the two combined modes do both.
    bool fill = mode != CGPathDrawingMode::Stroke;
    bool stroke = mode == CGPathDrawingMode::Stroke || mode == CGPathDrawingMode::FillStroke || mode == CGPathDrawingMode::EOFillStroke;
    bool evenOdd = mode == CGPathDrawingMode::EOFill || mode == CGPathDrawingMode::EOFillStroke;
    // The path is taken out of the context because the drawing step may be given another cairo
    // context to draw on. Clearing it here also means painting uses up the current path, whatever
    // the effects do.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    const CGContextGState& s = i->state();
    // Fill and stroke of one call are one drawing: they cast one shadow.
    drawWithEffects(*i, [&](cairo_t* target, double alpha) {
        cairo_new_path(target);
        // The copy holds user-space coordinates, so the target must carry the same matrix for the
        // shape to land in the right place.
        cairo_append_path(target, path);
        if (fill) {
            cairo_set_fill_rule(target, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
            setSourceColor(target, s.fillColor, alpha);
            // A plain cairo_fill would consume the path and leave nothing to stroke. The stroke
            // comes second, so its inner half covers the edge of the fill.
            if (stroke)
                cairo_fill_preserve(target);
            else
                cairo_fill(target);
        }
        if (stroke) {
            setSourceColor(target, s.strokeColor, alpha);
            cairo_stroke(target);
        }
        cairo_new_path(target);
    });
    // The drawing step captures this pointer by reference, so it can be freed only after
    // drawWithEffects returns.
    cairo_path_destroy(path);
}

void CGContextFillPath(const CGContextRef& c) { CGContextDrawPath(c, CGPathDrawingMode::Fill); }
void CGContextEOFillPath(const CGContextRef& c) { CGContextDrawPath(c, CGPathDrawingMode::EOFill); }
void CGContextStrokePath(const CGContextRef& c) { CGContextDrawPath(c, CGPathDrawingMode::Stroke); }

void CGContextFillRect(const CGContextRef& c, CGRect rect)
{
    // Drops any path being built, so the rectangle is filled alone; painting then leaves the
    // current path empty. The other rectangle and ellipse shortcuts do the same.
    CGContextBeginPath(c);
    CGContextAddRect(c, rect);
    CGContextFillPath(c);
}

void CGContextFillEllipseInRect(const CGContextRef& c, CGRect rect)
{
    CGContextBeginPath(c);
    CGContextAddEllipseInRect(c, rect);
    CGContextFillPath(c);
}

void CGContextStrokeRect(const CGContextRef& c, CGRect rect)
{
    CGContextBeginPath(c);
    CGContextAddRect(c, rect);
    CGContextStrokePath(c);
}

void CGContextStrokeRectWithWidth(const CGContextRef& c, CGRect rect, CGFloat width)
{
    // The save and restore confine the width to this one stroke.
    CGContextSaveGState(c);
    CGContextSetLineWidth(c, width);
    CGContextStrokeRect(c, rect);
    CGContextRestoreGState(c);
}

void CGContextStrokeEllipseInRect(const CGContextRef& c, CGRect rect)
{
    CGContextBeginPath(c);
    CGContextAddEllipseInRect(c, rect);
    CGContextStrokePath(c);
}

void CGContextStrokeLineSegments(const CGContextRef& c, const CGPoint* points, size_t count)
{
    CGContextBeginPath(c);
    // Points are taken in pairs and an odd last one is ignored: five points give segments 0-1 and
    // 2-3. Testing k + 1 rather than count - 1 keeps a count of zero from wrapping round.
    for (size_t k = 0; k + 1 < count; k += 2) {
        CGContextMoveToPoint(c, points[k].x, points[k].y);
        CGContextAddLineToPoint(c, points[k + 1].x, points[k + 1].y);
    }
    // All segments are stroked in one call, so they share one shadow and their overlaps are not
    // blended twice.
    CGContextStrokePath(c);
}

void CGContextClearRect(const CGContextRef& c, CGRect rect)
{
    auto* i = implOf(c);
    // A surface known to be clear needs no work, but only while no layer is open, since a layer
    // may have its own drawing to clear.
    if (!i || CGRectIsNull(rect) || (i->surfaceClear && i->layers.empty()))
        return;
    // Only the clip is consulted until it is known what the clearing covers.
    cairo_t* cr = i->cr;
    rect = CGRectStandardize(rect);
    bool wholeSurface = false;
    // The shortcut is for plain transparent surfaces. Inside a layer only the layer is to be
    // cleared, an opaque surface clears to black, and a clip mask may hold back some pixels.
    if (i->layers.empty() && !i->opaque && !i->state().clipMask && i->pixelWidth > 0) {
        // Clearing everything the clip lets through, when that is the whole
        // surface, leaves a known-clear bitmap.
        double x1, y1, x2, y2;
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
        cairo_clip(cr);
        // The rectangle was added under the user matrix; switching to identity afterwards makes
        // the extents come back in device pixels, comparable with pixelWidth and pixelHeight.
        cairo_identity_matrix(cr);
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        cairo_rectangle_list_t* clips = cairo_copy_clip_rectangle_list(cr);
        // The extents are only a bounding box, so an L-shaped clip could span the surface without
        // covering it. Requiring exactly one clip rectangle rules that out; for 100 by 50 pixels
        // it must reach from (0, 0) to (100, 50).
        wholeSurface = clips->status == CAIRO_STATUS_SUCCESS && clips->num_rectangles == 1 && x1 <= 0 && y1 <= 0
            && x2 >= double(i->pixelWidth) && y2 >= double(i->pixelHeight);
        cairo_rectangle_list_destroy(clips);
        cairo_restore(cr);
    }
    // The clear can be postponed only on a surface the context holds itself. A borrowed one is
    // cleared now, as its owner may read it at any time.
    if (wholeSurface && i->surface) {
        // A frame cleared to be drawn again: its first picture clears around
        // itself, so the pixels are written once rather than twice.
        i->clearPending = true;
        i->surfaceClear = true;
        // What the caller wrote into its own memory is cleared with the rest.
        if (i->client)
            i->client->exposed = false;
        return;
    }
    // Real pixels change from here on, so an earlier postponed clear has to be carried out before
    // this smaller one.
    cr = i->cairo();
    i->settlePendingClear();
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    // Layers keep transparency even over an opaque context, so inside one the clear operator is
    // still used.
    if (i->opaque && !i->layers.size()) {
        // An opaque context has no transparency: clearing makes black.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr, 0, 0, 0);
    } else {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    }
    cairo_fill(cr);
    // Brings back the operator and source, which would otherwise affect the next drawing.
    cairo_restore(cr);
    if (wholeSurface)
        i->surfaceClear = true;
}

// Clipping

void CGContextClip(const CGContextRef& c)
{
    if (auto* i = implOf(c)) {
        // cairo_clip follows the current fill rule, which an earlier even-odd fill or clip may
        // have left set. The clip is intersected with the one in force and uses up the path, so
        // only a state restore can widen it again.
        cairo_set_fill_rule(i->cairo(), CAIRO_FILL_RULE_WINDING);
        cairo_clip(i->cr);
    }
}

void CGContextEOClip(const CGContextRef& c)
{
    if (auto* i = implOf(c)) {
        // Under this rule a rectangle inside another cuts a hole: drawing shows between the two
        // but not within the inner one.
        cairo_set_fill_rule(i->cairo(), CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(i->cr);
    }
}

void CGContextClipToRect(const CGContextRef& c, CGRect rect)
{
    auto* i = implOf(c);
    if (!i)
        return;
    cairo_t* cr = i->cairo();
    // cairo_clip would otherwise take the path being built into the clip and then discard it.
    cairo_path_t* saved = cairo_copy_path(cr);
    cairo_new_path(cr);
    // A null rectangle becomes an empty one, so nothing drawn afterwards shows until the state is
    // restored.
    if (CGRectIsNull(rect))
        rect = CGRectZero;
    rect = CGRectStandardize(rect);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
    // Clipping to a rectangle leaves the current path alone.
    cairo_append_path(cr, saved);
    cairo_path_destroy(saved);
}

CGRect CGContextGetClipBoundingBox(const CGContextRef& c)
{
    auto* i = implOf(c);
    if (!i)
        return CGRectZero;
    double x1, y1, x2, y2;
    // The extents are in user space, so they change with the matrix: an unclipped 200 by 100 pixel
    // context at scale 2 reports 100 by 50. Under a rotation the result is the box around the
    // clip, larger than the clip itself.
    cairo_clip_extents(i->cairo(), &x1, &y1, &x2, &y2);
    return CGRectMake(x1, y1, x2 - x1, y2 - y1);
}
