#pragma once

#include "platform/graphics/CGAffineTransform.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/CGGeometry.h"

#include <optional>

typedef struct _cairo cairo_t;
typedef struct _cairo_matrix cairo_matrix_t;
class CALayer;
class CAShapeLayer;
class CGImage;

// The pieces of a layer's own drawing, shared by the compositor and the
// pictures it keeps of layers: each draws in the layer's bounds coordinates at
// the context's matrix, over what is there.
namespace CALayerDrawing {

cairo_matrix_t toCairo(const CGAffineTransform& t);
bool isInvertible(const CGAffineTransform& t);
bool isVisibleColor(const CGColorRef& color);
void setSource(cairo_t* cr, const CGColorRef& color);
void addRoundedRect(cairo_t* cr, CGRect rect, double radius);
// Where the contents picture goes in the bounds: the layer's own place for
// it, or where the contents gravity puts a picture of that size.
CGRect placeContents(const CALayer& layer, double imageWidth, double imageHeight);
// Whether the user space maps one unit to one device pixel, unturned, on
// whole-pixel positions: a picture drawn there needs no filtering.
bool landsPixelForPixel(const cairo_matrix_t& m);
// The box the clip holds, in device pixels.
CGRect deviceClip(cairo_t* cr);
// The device pixel (whole numbers) where the contents' top left lands when
// they are laid pixel for pixel at cr's matrix: their place maps them one
// for one onto whole pixels; or the picture is opaque and its place,
// upright, is within half a pixel of its own size (a picture decoded at the
// size it covers, as a movie's frames are, is copied to the nearest whole
// pixels rather than resampled for a fraction of one). None otherwise.
std::optional<CGPoint> contentsPixelOrigin(cairo_t* cr, const CALayer& layer);
// Lays a picture whose pixels land one for one on the device's at cr's
// matrix, its top left at the user-space origin, at `opacity`: only its
// inked part, copied rather than blended when that is opaque.
void layPixelForPixel(cairo_t* cr, const CGImage& image, double opacity = 1);
void drawBackground(cairo_t* cr, const CALayer& layer);
void drawContents(cairo_t* cr, const CALayer& layer);
void drawShape(cairo_t* cr, const CAShapeLayer& shape);
void drawBorder(cairo_t* cr, const CALayer& layer);
// What the layer draws below its sublayers (background, contents and shape,
// the contents within rounded bounds when it masks to them) and, with
// `border`, what it draws above them.
void drawOwn(cairo_t* cr, const CALayer& layer, bool border);

}
