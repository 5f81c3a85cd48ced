/*
 * Builds gradients from packed colour components and paints them along a line through cairo.
 * Creation turns each stop into RGBA and sorts the stops by location, so the drawing side copies
 * them into a cairo pattern as they stand. The pattern then goes through drawWithEffects, which
 * supplies the cairo context and the alpha to paint with.
 */
#include "platform/graphics/CGGradient.h"

#include "platform/graphics/CGContextImpl.h"

#include <algorithm>

CGGradientRef CGGradientCreateWithColorComponents(const CGColorSpaceRef& space, const CGFloat* components, const CGFloat* locations, size_t count)
{
    if (!space || !components || count == 0)
        return nullptr;
    // Each stop holds its colour components and then an alpha, so a three-component space uses 4
    // values per stop and the stop with k = 2 starts at components + 8.
    size_t perStop = space->numberOfComponents() + 1;
    std::vector<CGGradient::Stop> stops;
    for (size_t k = 0; k < count; ++k) {
        // Without locations the stops spread evenly from 0 to 1.
        CGFloat location = locations ? locations[k] : (count == 1 ? 0 : CGFloat(k) / CGFloat(count - 1));
        CGColor color(space->model(), components + k * perStop);
        stops.push_back({ location, color.rgba() });
    }
    // Stable, so stops that share a location keep the caller's order, which decides the colour on
    // each side of a hard edge.
    std::stable_sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.location < b.location; });
    return std::make_shared<const CGGradient>(std::move(stops));
}

namespace {

void drawGradient(const CGContextRef& c, const CGGradientRef& gradient, cairo_pattern_t* pattern, uint32_t options)
{
    for (const CGGradient::Stop& s : gradient->stops())
        cairo_pattern_add_color_stop_rgba(pattern, s.location, s.color.red, s.color.green, s.color.blue, s.color.alpha);
    bool before = options & kCGGradientDrawsBeforeStartLocation;
    bool after = options & kCGGradientDrawsAfterEndLocation;
    // Cairo extends both ends or neither: a one-sided request extends both.
    cairo_pattern_set_extend(pattern, (before || after) ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    CGContext::Impl& i = c->impl();
    drawWithEffects(i, [&](cairo_t* cr, double alpha) {
        cairo_set_source(cr, pattern);
        cairo_paint_with_alpha(cr, alpha);
    });
}

}

void CGContextDrawLinearGradient(const CGContextRef& c, const CGGradientRef& gradient, CGPoint start, CGPoint end, uint32_t options)
{
    if (!c || !gradient)
        return;
    c->cairo();
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    drawGradient(c, gradient, pattern, options);
    cairo_pattern_destroy(pattern);
}
