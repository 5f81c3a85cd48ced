#pragma once

#include "platform/graphics/CGColor.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGPath.h"

#include <optional>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// Paints a layer's soft shadow under what the layer draws. The blur is a
// Gaussian whose standard deviation is the layer's shadow radius, made of
// three box blurs in device pixels.
class CAShadowRenderer {
public:
    struct Shadow {
        CGColorRef color;
        double opacity { 0 };
        CGSize offset {};
        double radius { 0 };
    };

    // How far the blur of a shadow of `radius` spreads past what casts it,
    // in the unit of `radius`: three deviations (the three box blurs reach
    // no further, and a Gaussian past them is too faint to show) and one
    // more for rounding. Where a layer's shadow reaches (CALayerReach) and
    // the margins of the pictures blurred here both take it.
    static constexpr double blurSpread(double radius) { return 3 * radius + 1; }

    struct PixelArea {
        int x { 0 }, y { 0 }, width { 0 }, height { 0 };
    };
    // The device pixels a rectangle of cr's user space covers, cut down to
    // what can matter: the clip grown by `reach` (a shadow falls into the clip
    // from that far away). Nothing when that is empty.
    static std::optional<PixelArea> deviceArea(cairo_t* cr, CGRect rect, double reach);
    // The box in device space around a rectangle of cr's user space.
    static CGRect deviceBox(cairo_t* cr, CGRect rect);
    // Device pixels per point of cr's user space.
    static double deviceScale(cairo_t* cr);
    // How far a shadow reaches beyond what casts it, in device pixels.
    static double deviceReach(cairo_t* cr, const Shadow& shadow);

    // The shadow of a filled path given in the user space of cr.
    static void paintShadowOfPath(cairo_t* cr, const CGPathRef& path, const Shadow& shadow);
    // The shadow of an ARGB32 picture lying at device position (x, y) of cr's target.
    static void paintShadowOfSurface(cairo_t* cr, cairo_surface_t* picture, int x, int y, const Shadow& shadow);
    // Blurs an A8 surface in place.
    static void blurAlpha(cairo_surface_t* alpha, double sigma);
};
