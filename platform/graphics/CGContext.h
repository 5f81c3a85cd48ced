#pragma once

#include "platform/graphics/CGAffineTransform.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/CGPath.h"

#include <cstdint>
#include <memory>
#include <string>

typedef struct _cairo cairo_t;
class CGContext;
class CGGradient;
using CGContextRef = std::shared_ptr<CGContext>;
using CGGradientRef = std::shared_ptr<const CGGradient>;

enum class CGLineCap { Butt = 0, Round = 1, Square = 2 };
enum class CGLineJoin { Miter = 0, Round = 1, Bevel = 2 };
enum class CGPathDrawingMode { Fill = 0, EOFill = 1, Stroke = 2, FillStroke = 3, EOFillStroke = 4 };
enum class CGTextDrawingMode { Fill = 0, Stroke = 1, FillStroke = 2, Invisible = 3 };

// The platform's values. The separable and non-separable modes map onto
// Cairo's operators; PlusDarker has no Cairo twin and draws as Normal.
enum class CGBlendMode {
    Normal = 0, Multiply, Screen, Overlay, Darken, Lighten, ColorDodge, ColorBurn, SoftLight,
    HardLight, Difference, Exclusion, Hue, Saturation, Color /* 14 */, Luminosity, Clear, Copy,
    SourceIn, SourceOut, SourceAtop, DestinationOver, DestinationIn, DestinationOut,
    DestinationAtop, XOR, PlusDarker, PlusLighter,
};
inline constexpr CGBlendMode kCGBlendModeNormal = CGBlendMode::Normal;
inline constexpr CGBlendMode kCGBlendModeColor = CGBlendMode::Color;

// Bitmap layout, as the platform spells it: alpha info in the low bits, byte order above.
using CGBitmapInfo = uint32_t;
inline constexpr CGBitmapInfo kCGImageAlphaNone = 0;
inline constexpr CGBitmapInfo kCGImageAlphaPremultipliedLast = 1;  // bytes R G B A
inline constexpr CGBitmapInfo kCGImageAlphaPremultipliedFirst = 2; // bytes A R G B
inline constexpr CGBitmapInfo kCGImageAlphaNoneSkipLast = 5;
inline constexpr CGBitmapInfo kCGImageAlphaNoneSkipFirst = 6;
inline constexpr CGBitmapInfo kCGBitmapAlphaInfoMask = 0x1F;
inline constexpr CGBitmapInfo kCGBitmapByteOrderDefault = 0;
inline constexpr CGBitmapInfo kCGBitmapByteOrder32Little = 2 << 12; // with PremultipliedFirst: bytes B G R A
inline constexpr CGBitmapInfo kCGBitmapByteOrder32Big = 4 << 12;
inline constexpr CGBitmapInfo kCGBitmapByteOrderMask = 0x7000;

// How pictures are resampled when drawn scaled.
enum CGInterpolationQuality { kCGInterpolationDefault = 0, kCGInterpolationNone = 1, kCGInterpolationLow = 2, kCGInterpolationMedium = 4, kCGInterpolationHigh = 3 };

enum CGGradientDrawingOptions : uint32_t {
    kCGGradientDrawsBeforeStartLocation = 1,
    kCGGradientDrawsAfterEndLocation = 2,
};

// A drawing context over a cairo context. Coordinates are points; the base
// transform maps them to device pixels:
//  - top-left contexts (view drawing, UIGraphics image contexts, the compositor)
//    have y growing downward and a base scale, as the phone's UIKit drawing;
//  - bitmap contexts made by CGBitmapContextCreate keep the platform's own
//    bottom-left origin, y growing upward.
// CGContextDrawImage and CGContextClipToMask always place the picture's top row
// at the rectangle's maximum y, so a picture drawn into a top-left context comes
// out upside down, exactly as on the phone (mirroring code relies on it).
// A context is used by one thread at a time.
class CGContext {
public:
    // Wraps an existing cairo context (the compositor's, a view's). The cairo
    // context's current matrix is taken as the base; y grows downward. The
    // cairo context must outlive the CGContext.
    static CGContextRef createWithCairo(cairo_t* cr, CGFloat scale);
    // A context with its own premultiplied ARGB32 pixels of pixelWidth x
    // pixelHeight, cleared, top-left origin, drawing in points scaled by scale.
    static CGContextRef createImageContext(size_t pixelWidth, size_t pixelHeight, CGFloat scale, bool opaque);
    ~CGContext();
    CGContext(const CGContext&) = delete;
    CGContext& operator=(const CGContext&) = delete;

    // The cairo context, brought up to date (pending layers, caller memory).
    cairo_t* cairo();
    CGFloat scale() const;
    bool isOpaque() const;
    // Zero when wrapping a cairo context.
    size_t pixelWidth() const;
    size_t pixelHeight() const;
    // The base transform: default user space to device pixels.
    CGAffineTransform base() const;

    // The drawing code's private state (CGContextImpl.h).
    struct Impl;
    Impl& impl() { return *impl_; }
    static CGContextRef adopt(std::unique_ptr<Impl> impl);

private:
    explicit CGContext(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

// Every call on a null context does nothing (or answers zero), as on the phone.

// State
void CGContextSaveGState(const CGContextRef& c);
void CGContextRestoreGState(const CGContextRef& c);
void CGContextTranslateCTM(const CGContextRef& c, CGFloat tx, CGFloat ty);
void CGContextScaleCTM(const CGContextRef& c, CGFloat sx, CGFloat sy);
void CGContextRotateCTM(const CGContextRef& c, CGFloat angle);
void CGContextConcatCTM(const CGContextRef& c, CGAffineTransform t);
// Relative to the base: identity in a fresh bitmap context.
CGAffineTransform CGContextGetCTM(const CGContextRef& c);
void CGContextSetLineWidth(const CGContextRef& c, CGFloat width);
void CGContextSetLineCap(const CGContextRef& c, CGLineCap cap);
void CGContextSetLineJoin(const CGContextRef& c, CGLineJoin join);
void CGContextSetMiterLimit(const CGContextRef& c, CGFloat limit);
void CGContextSetLineDash(const CGContextRef& c, CGFloat phase, const CGFloat* lengths, size_t count);
void CGContextSetAlpha(const CGContextRef& c, CGFloat alpha);
void CGContextSetBlendMode(const CGContextRef& c, CGBlendMode mode);
void CGContextSetShouldAntialias(const CGContextRef& c, bool antialias);
void CGContextSetInterpolationQuality(const CGContextRef& c, CGInterpolationQuality quality);

// Colours
void CGContextSetFillColorWithColor(const CGContextRef& c, const CGColorRef& color);
void CGContextSetStrokeColorWithColor(const CGContextRef& c, const CGColorRef& color);
void CGContextSetRGBFillColor(const CGContextRef& c, CGFloat r, CGFloat g, CGFloat b, CGFloat a);
void CGContextSetRGBStrokeColor(const CGContextRef& c, CGFloat r, CGFloat g, CGFloat b, CGFloat a);
void CGContextSetGrayFillColor(const CGContextRef& c, CGFloat gray, CGFloat a);
void CGContextSetGrayStrokeColor(const CGContextRef& c, CGFloat gray, CGFloat a);
// Components in the current fill (stroke) colour space, alpha last; the space
// is device RGB unless set otherwise.
void CGContextSetFillColorSpace(const CGContextRef& c, const CGColorSpaceRef& space);
void CGContextSetStrokeColorSpace(const CGContextRef& c, const CGColorSpaceRef& space);
void CGContextSetFillColor(const CGContextRef& c, const CGFloat* components);
void CGContextSetStrokeColor(const CGContextRef& c, const CGFloat* components);

// Shadows: offset in base-space points (positive height moves down in
// top-left contexts, up in bottom-left bitmap contexts, as on the phone);
// blur is the platform's blur amount. A null colour switches shadows off.
// CGContextSetShadow uses black at alpha 1/3.
void CGContextSetShadow(const CGContextRef& c, CGSize offset, CGFloat blur);
void CGContextSetShadowWithColor(const CGContextRef& c, CGSize offset, CGFloat blur, const CGColorRef& color);

// Current path
void CGContextBeginPath(const CGContextRef& c);
void CGContextMoveToPoint(const CGContextRef& c, CGFloat x, CGFloat y);
void CGContextAddLineToPoint(const CGContextRef& c, CGFloat x, CGFloat y);
void CGContextAddCurveToPoint(const CGContextRef& c, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y);
void CGContextAddQuadCurveToPoint(const CGContextRef& c, CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y);
void CGContextAddArc(const CGContextRef& c, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, int clockwise);
void CGContextAddArcToPoint(const CGContextRef& c, CGFloat x1, CGFloat y1, CGFloat x2, CGFloat y2, CGFloat radius);
void CGContextAddRect(const CGContextRef& c, CGRect rect);
void CGContextAddEllipseInRect(const CGContextRef& c, CGRect rect);
void CGContextAddLines(const CGContextRef& c, const CGPoint* points, size_t count);
void CGContextAddPath(const CGContextRef& c, const CGPathRef& path);
void CGContextClosePath(const CGContextRef& c);
bool CGContextIsPathEmpty(const CGContextRef& c);
CGPoint CGContextGetPathCurrentPoint(const CGContextRef& c);

// Painting; each consumes the current path.
void CGContextFillPath(const CGContextRef& c);
void CGContextEOFillPath(const CGContextRef& c);
void CGContextStrokePath(const CGContextRef& c);
void CGContextDrawPath(const CGContextRef& c, CGPathDrawingMode mode);
void CGContextFillRect(const CGContextRef& c, CGRect rect);
void CGContextFillEllipseInRect(const CGContextRef& c, CGRect rect);
void CGContextStrokeRect(const CGContextRef& c, CGRect rect);
void CGContextStrokeRectWithWidth(const CGContextRef& c, CGRect rect, CGFloat width);
void CGContextStrokeEllipseInRect(const CGContextRef& c, CGRect rect);
void CGContextStrokeLineSegments(const CGContextRef& c, const CGPoint* points, size_t count);
// Makes the rectangle fully transparent, whatever the blend mode.
void CGContextClearRect(const CGContextRef& c, CGRect rect);

// Clipping (intersects with the current clip; saved and restored with the state)
void CGContextClip(const CGContextRef& c);
void CGContextEOClip(const CGContextRef& c);
void CGContextClipToRect(const CGContextRef& c, CGRect rect);
// The image's alpha (or, for an opaque image, its luminance) becomes a mask,
// placed like CGContextDrawImage places a picture.
void CGContextClipToMask(const CGContextRef& c, CGRect rect, const CGImageRef& mask);
CGRect CGContextGetClipBoundingBox(const CGContextRef& c);

// Images: the picture's top row lands at the rectangle's maximum y (see above).
void CGContextDrawImage(const CGContextRef& c, CGRect rect, const CGImageRef& image);

// Transparency layers: drawing between begin and end goes to a clear layer that
// is then composited with the context's alpha, blend mode and shadow as they
// were at begin. Inside, alpha is 1, shadow off and blend mode normal.
void CGContextBeginTransparencyLayer(const CGContextRef& c, const void* auxiliaryInfo);
void CGContextEndTransparencyLayer(const CGContextRef& c);

// Gradients
CGGradientRef CGGradientCreateWithColorComponents(const CGColorSpaceRef& space, const CGFloat* components, const CGFloat* locations, size_t count);
void CGContextDrawLinearGradient(const CGContextRef& c, const CGGradientRef& gradient, CGPoint start, CGPoint end, uint32_t options);

// Text with the platform's context calls: glyphs stand upright in the
// context's own y-up sense (upside down in a top-left context unless the text
// matrix flips them), baseline at the point. Fonts as UIFont::fontWithName.
void CGContextSelectFont(const CGContextRef& c, const std::string& name, CGFloat size, int encoding);
void CGContextSetFontSize(const CGContextRef& c, CGFloat size);
void CGContextSetTextDrawingMode(const CGContextRef& c, CGTextDrawingMode mode);
void CGContextSetTextMatrix(const CGContextRef& c, CGAffineTransform t);
CGAffineTransform CGContextGetTextMatrix(const CGContextRef& c);
void CGContextShowTextAtPoint(const CGContextRef& c, CGFloat x, CGFloat y, const std::string& text);

// Bitmap contexts. data may be null (the context keeps its own pixels) or
// caller memory of height x bytesPerRow bytes (0: the context chooses), which
// must outlive the context. Supported: 8 bits per component, device RGB,
// premultiplied alpha first or last (or none-skip), either byte order.
// Pixels reach caller memory when CGBitmapContextGetData is called and when the
// context is released; caller writes made after GetData are seen by the next
// drawing. Null for any other layout.
CGContextRef CGBitmapContextCreate(void* data, size_t width, size_t height, size_t bitsPerComponent, size_t bytesPerRow, const CGColorSpaceRef& space, CGBitmapInfo bitmapInfo);
void* CGBitmapContextGetData(const CGContextRef& c);
size_t CGBitmapContextGetWidth(const CGContextRef& c);
size_t CGBitmapContextGetHeight(const CGContextRef& c);
size_t CGBitmapContextGetBytesPerRow(const CGContextRef& c);
// A snapshot of the pixels; later drawing does not change it.
CGImageRef CGBitmapContextCreateImage(const CGContextRef& c);
