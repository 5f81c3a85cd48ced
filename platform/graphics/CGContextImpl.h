#pragma once

// The drawing code's private view of a context. Not for callers outside
// platform/graphics.

#include "platform/graphics/CGContext.h"

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct CairoSurfaceRelease {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SharedSurface = std::shared_ptr<cairo_surface_t>;
SharedSurface shareSurface(cairo_surface_t* surface);

// What CGContextSaveGState saves besides cairo's own state (matrix, clip, line).
struct CGContextGState {
    CGColorRef fillColor;
    CGColorRef strokeColor;
    CGColorSpaceModel fillSpace { CGColorSpaceModel::RGB };
    CGColorSpaceModel strokeSpace { CGColorSpaceModel::RGB };
    CGFloat alpha { 1 };
    CGBlendMode blendMode { CGBlendMode::Normal };
    CGSize shadowOffset {};
    CGFloat shadowBlur { 0 };
    CGColorRef shadowColor; // null: no shadow
    SharedSurface clipMask; // A8 in device pixels, null: none
    std::string fontName { "Helvetica" };
    CGFloat fontSize { 12 };
    CGTextDrawingMode textMode { CGTextDrawingMode::Fill };
    bool antialias { true };
    cairo_filter_t imageFilter { CAIRO_FILTER_GOOD };
};

// Caller memory of a bitmap context whose byte layout cairo cannot draw into.
struct ClientBitmap {
    uint8_t* data { nullptr };
    size_t bytesPerRow { 0 };
    int alphaIndex { -1 }; // byte positions within a pixel; -1: skipped byte set to 255
    int redIndex { 0 };
    int greenIndex { 1 };
    int blueIndex { 2 };
    int skipIndex { -1 };
    bool ownsData { false };
    bool exposed { false }; // the caller may have written since the last export
};

// A draw of one picture, held back while it is all that a transparency layer holds.
struct PendingImage {
    CGImageRef image;
    CGRect rect {};
    cairo_matrix_t userToDevice; // when the draw was asked for
    cairo_matrix_t patternMatrix; // device -> image pixels
    cairo_filter_t filter { CAIRO_FILTER_GOOD };
};

struct TransparencyLayer {
    CGContextGState outer; // alpha, blend, shadow and mask to composite with
    bool pushed { false };
    bool hasPending { false };
    PendingImage pending;
};

struct CGContext::Impl {
    cairo_t* cr { nullptr };
    bool ownsCairo { false };
    cairo_surface_t* surface { nullptr }; // own pixels (image contexts, bitmap contexts)
    CGAffineTransform base;
    CGFloat scale { 1 };
    size_t pixelWidth { 0 };
    size_t pixelHeight { 0 };
    bool opaque { false };
    // Every pixel of the surface is known to be zero: a fresh or fully
    // cleared bitmap. The first picture laid on it is copied, not blended.
    bool surfaceClear { false };
    // A clearing of the whole bitmap not yet done to its pixels: the first
    // picture laid on it clears around itself in the same pass; anything
    // else that touches the pixels clears them first (settlePendingClear).
    bool clearPending { false };
    std::vector<CGContextGState> states { CGContextGState {} };
    std::vector<TransparencyLayer> layers;
    std::unique_ptr<ClientBitmap> client;
    CGAffineTransform textMatrix;

    CGContextGState& state() { return states.back(); }
    // Pushes held-back layers and takes in caller writes before cairo is touched.
    cairo_t* cairo();
    // Does a put-off clearing; before anything draws into or reads the pixels.
    void settlePendingClear();
    // Device size of the surface drawn into (for masks and shadows).
    int deviceWidth() const;
    int deviceHeight() const;
    void importClient();
    void exportClient();
};

// Runs draw with the state's alpha, blend mode, shadow and clip mask applied.
// draw receives the alpha to paint with.
void drawWithEffects(CGContext::Impl& c, const std::function<void(cairo_t*, double alpha)>& draw);
cairo_operator_t cairoOperator(CGBlendMode mode);
void setSourceColor(cairo_t* cr, const CGColorRef& color, double alpha);
// cairo's matrix as a CGAffineTransform and back.
CGAffineTransform fromCairo(const cairo_matrix_t& m);
cairo_matrix_t toCairo(const CGAffineTransform& t);
// The pattern matrix that places an image's top row at the rect's maximum y
// under the current user transform.
cairo_matrix_t imagePatternMatrix(cairo_t* cr, CGRect rect, size_t width, size_t height);
void endTransparencyLayer(CGContext::Impl& c);
// Paints one picture draw (device space, clipped to its rectangle).
// destinationClear: the pixels under the picture are known to be zero.
void paintImage(cairo_t* cr, const PendingImage& draw, double alpha, bool destinationClear = false);
// An A8 surface of the image's alpha (or luminance when it is opaque).
cairo_surface_t* createMaskSurface(const CGImage& image);
