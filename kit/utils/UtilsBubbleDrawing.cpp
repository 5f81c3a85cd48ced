// The speech-bubble outlines and pictures of Utils, and the glossy popover
// drawn into a given context.
#include "kit/utils/Utils.h"

#include <algorithm>

#include "platform/graphics/CGColor.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

namespace {

// Applied by the overloads that take no height, except the path overload with a pointer, which
// uses its width as given.
constexpr int kMinimumBubbleWidth = 98;
constexpr int kBubblePathHeight = 52;
constexpr int kBubblePictureHeight = 58;

UIColorRef defaultBubbleColor()
{
    return UIColor::colorWithRed(0, 0, 0, 0.7);
}

// The requested size as the drawing reads it: whole width made even, whole height.
struct BubbleMetrics {
    int evenWidth;
    int height;
    // The body stops nine points short of the even width, which leaves room on the right for the
    // shadow: an even width of 100 puts the edge at 91.
    CGFloat right() const { return evenWidth - 9; }

    explicit BubbleMetrics(CGSize size)
    {
        int width = static_cast<int>(size.width);
        // The fraction is dropped first and an odd result then goes up by one, so 99.7 becomes 99
        // and then 100. An even width keeps the halved pointer positions below whole.
        evenWidth = width % 2 == 1 ? width + 1 : width;
        height = static_cast<int>(size.height);
    }
};

// Where the pointer sits along the bottom edge: its base from `left` to
// left + width, its tip `depth` below the edge; the outline starts at `start`.
struct PointerPlace {
    CGFloat start;
    CGFloat left;
    CGFloat width;
    CGFloat depth;
    bool drawn;
};

// The body with corners of radius 5 from x 1 (2 at the lower left of the fill)
// to the right edge, the bottom edge at `bottom`, and the pointer hanging below.
void addBubbleOutline(const CGMutablePathRef& path, const BubbleMetrics& m, const PointerPlace& pointer, CGFloat top, CGFloat bottom, CGFloat lowerLeftX)
{
    CGFloat right = m.right();
    // The path starts at the right end of the pointer's base, runs right along the bottom, up,
    // left across the top and down again to the pointer. It is never closed explicitly, so start
    // must equal left + width when the pointer is drawn, and left when it is not; otherwise the
    // stroked border shows a gap.
    CGPathMoveToPoint(path, nullptr, pointer.start, bottom);
    CGPathAddArcToPoint(path, nullptr, right, bottom, right + 5, top, 5);
    CGPathAddArcToPoint(path, nullptr, right, top, 6, top, 5);
    CGPathAddArcToPoint(path, nullptr, 1, top, 1, top + 5, 5);
    CGPathAddArcToPoint(path, nullptr, lowerLeftX, bottom, lowerLeftX + 5, bottom, 5);
    CGPathAddLineToPoint(path, nullptr, pointer.left, bottom);
    if (pointer.drawn) {
        CGPathAddLineToPoint(path, nullptr, pointer.left + pointer.width / 2, bottom + pointer.depth);
        CGPathAddLineToPoint(path, nullptr, pointer.left + pointer.width, bottom);
    }
}

// Fills the outline first and strokes a slightly shifted one over it, so the inner half of the
// border covers the edge of the fill. A null colour means the default translucent black, and the
// result is null when there is no context to draw in.
UIImageRef drawBubblePicture(CGSize size, const UIColorRef& backgroundColor, const PointerPlace& pointer)
{
    BubbleMetrics m(size);
    // The picture keeps the requested size at one pixel per point; only the outline uses the
    // evened width.
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (!context)
        return nullptr;

    auto fill = CGPathCreateMutable();
    // The bottom edge leaves 17 points below it for the pointer and the shadow: at height 58 the
    // fill ends at 41, and a pointer 6 deep reaches 47.
    addBubbleOutline(fill, m, pointer, 1.5, m.height - 17, 2);
    // Any colour is read as red, green, blue and alpha (a grey spreads over the three).
    CGColor::RGBA rgba = (backgroundColor ? backgroundColor : defaultBubbleColor())->CGColor()->rgba();
    CGContextSetRGBFillColor(context, rgba.red, rgba.green, rgba.blue, rgba.alpha);
    // The shadow stays in the graphics state, so the border stroked later casts one too.
    CGContextSetShadowWithColor(context, CGSizeMake(4, 4), 4, UIColor::colorWithRed(0, 0, 0, 0.7)->CGColor());
    CGContextAddPath(context, fill);
    CGContextFillPath(context);

    auto border = CGPathCreateMutable();
    addBubbleOutline(border, m, pointer, 0.5, m.height - 17.5, 1);
    CGContextSetLineWidth(context, 1.5);
    const CGFloat borderColor[] = { 0.8, 0.8, 0.8, 1.0 };
    CGContextSetStrokeColor(context, borderColor);
    CGContextAddPath(context, border);
    CGContextStrokePath(context);

    UIImageRef picture = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return picture;
}

}

// Here the pointer is an x coordinate, the right end of the pointer's base, and not one of the
// kinds the picture methods take. With pointer 40 and height 52 the bottom edge is at 34.5, the
// base runs from 32 to 40 and the tip is at (36, 40.5). The colour has no effect on the path.
CGPathRef Utils::createBubblePathWithSize(CGSize size, const UIColorRef&, int pointer)
{
    BubbleMetrics m(size);
    CGFloat bottom = m.height - 17.5;
    CGFloat right = m.right();
    auto path = CGPathCreateMutable();
    CGPathMoveToPoint(path, nullptr, pointer, bottom);
    // The first arc aims 5 points right of the edge, so the right side leans slightly.
    CGPathAddArcToPoint(path, nullptr, right, bottom, right + 5, 0.5, 5);
    CGPathAddArcToPoint(path, nullptr, right, 0.5, 6, 0.5, 5);
    CGPathAddArcToPoint(path, nullptr, 1, 0.5, 1, 5.5, 5);
    CGPathAddArcToPoint(path, nullptr, 1, bottom, 6, bottom, 5);
    CGPathAddLineToPoint(path, nullptr, pointer - 8, bottom);
    CGPathAddLineToPoint(path, nullptr, pointer - 4, bottom + 6);
    CGPathAddLineToPoint(path, nullptr, pointer, bottom);
    CGPathCloseSubpath(path);
    return path;
}

CGPathRef Utils::createBubblePathWithWidth(int width, int pointer)
{
    return createBubblePathWithSize(CGSizeMake(width, kBubblePathHeight), defaultBubbleColor(), pointer);
}

CGPathRef Utils::createBubblePathWithWidth(int width)
{
    return createBubblePathWithSize(CGSizeMake(std::max(width, kMinimumBubbleWidth), kBubblePathHeight), defaultBubbleColor(), 0);
}

UIImageRef Utils::createBubbleWithSize(CGSize size, const UIColorRef& backgroundColor, int pointer)
{
    BubbleMetrics m(size);
    // Each case must keep start at the right end of the base, left + 8, as the outline relies on
    // it. For an even width of 100 the body spans 1 to 91, and the base runs from 23 to 31 for
    // kind 1, 65 to 73 for kind 2 and 45 to 53 for the centre.
    PointerPlace place { 0, 0, 8, 6, true };
    switch (pointer) {
    case 1:
        place.left = 23;
        place.start = 31;
        break;
    case 2:
        place.left = m.evenWidth - 35;
        place.start = m.evenWidth - 27;
        break;
    case 3:
        // With no pointer, left and start are the same spot on the bottom edge, so the last line
        // closes the outline there.
        place.left = place.start = (m.evenWidth - 10) / 2;
        place.drawn = false;
        break;
    // Unknown kinds get the centre pointer as well as 0.
    default:
        place.left = (m.evenWidth - 10) / 2;
        place.start = place.left + 8;
        break;
    }
    return drawBubblePicture(size, backgroundColor, place);
}

UIImageRef Utils::createBubbleWithSizePointerOffsetX(CGSize size, const UIColorRef& backgroundColor, int pointerOffsetX)
{
    // The offset is the right end of a base 7 wide, used without clamping: 50 gives a base from 43
    // to 50 with its tip at 46.5, 5 points below the edge.
    PointerPlace place { CGFloat(pointerOffsetX), CGFloat(pointerOffsetX - 7), 7, 5, true };
    return drawBubblePicture(size, backgroundColor, place);
}

UIImageRef Utils::createBubbleWithWidth(int width, int height, int pointer)
{
    return createBubbleWithSize(CGSizeMake(width, height), defaultBubbleColor(), pointer);
}

UIImageRef Utils::createBubbleWithWidth(int width, int height)
{
    return createBubbleWithWidth(width, height, 0);
}

UIImageRef Utils::createBubbleWithoutPointerWithWidth(int width, int height)
{
    return createBubbleWithWidth(width, height, 3);
}

UIImageRef Utils::createBubbleWithWidthPointer(int width, int pointer)
{
    return createBubbleWithWidth(std::max(width, kMinimumBubbleWidth), kBubblePictureHeight, pointer);
}

UIImageRef Utils::createBubbleWithWidth(int width)
{
    return createBubbleWithWidth(std::max(width, kMinimumBubbleWidth), kBubblePictureHeight);
}

UIImageRef Utils::createBubbleWithWidthPointerOffset(int, int)
{
    return nullptr;
}

// Builds one closed outline for the body and its pointer, then uses it three times: to fill a dark
// shape with a shadow, to clip the gloss and to stroke the border. Only the size of the bounds
// shapes the outline, which is laid out from zero. The clip and the changed line width and stroke
// colour remain in the context on return, so a caller that goes on drawing must save and restore
// the state around this call.
void Utils::drawPopoverInContext(const CGContextRef& context, int pointerPosition, CGRect bounds)
{
    const CGFloat base[] = { 27 / 255.0, 27 / 255.0, 27 / 255.0, 0.7 };
    CGFloat boundsWidth = bounds.size.width;
    CGFloat boundsHeight = bounds.size.height;
    CGFloat middle = boundsHeight / 2;

    CGFloat x = 2;
    CGFloat y = 0;
    CGFloat w = 0;
    CGFloat h = 0;
    auto outline = CGPathCreateMutable();
    // The arc call also draws the straight edge from the current point to where the curve begins,
    // so the sides need no lines of their own.
    auto arc = [&](CGFloat cornerX, CGFloat cornerY, CGFloat nextX, CGFloat nextY) {
        CGPathAddArcToPoint(outline, nullptr, cornerX, cornerY, nextX, nextY, 6);
    };
    switch (pointerPosition) {
    case 0:
        y = middle + 15;
        w = boundsWidth - 25;
        h = boundsHeight - 7;
        CGPathMoveToPoint(outline, nullptr, boundsWidth, middle);
        CGPathAddLineToPoint(outline, nullptr, boundsWidth + 15, middle + 15);
        arc(x + w, y, x + w, y + 6);
        arc(x + w, y + h, x + w - 6, y + h);
        arc(x, y + h, x, y + h - 6);
        arc(x, y, x + 6, y);
        CGPathAddLineToPoint(outline, nullptr, boundsWidth - 15, middle + 15);
        CGPathCloseSubpath(outline);
        break;
    case 1:
        h = boundsHeight - 7;
        // Measured upward from the pointer's base, so that the body's bottom edge, y + h, lies
        // exactly on it.
        y = middle - 15 - h;
        w = boundsWidth - 25;
        CGPathMoveToPoint(outline, nullptr, boundsWidth, middle);
        CGPathAddLineToPoint(outline, nullptr, boundsWidth - 15, middle - 15);
        arc(x, y + h, x, y + h - 6);
        arc(x, y, x + 6, y);
        arc(x + w, y, x + w, y + 6);
        arc(x + w, y + h, x + w - 6, y + h);
        CGPathAddLineToPoint(outline, nullptr, boundsWidth + 15, middle - 15);
        CGPathCloseSubpath(outline);
        break;
    case 2:
        y = 2;
        // Since x is 2, the right edge lands at boundsWidth - 15, on the pointer's base. Bounds of
        // 200 x 100 give a body from (2, 2) to (185, 95), with the pointer leaving it between y 35
        // and 65 and its tip at (200, 50).
        w = boundsWidth - 17;
        h = boundsHeight - 7;
        CGPathMoveToPoint(outline, nullptr, boundsWidth, middle);
        CGPathAddLineToPoint(outline, nullptr, boundsWidth - 15, middle + 15);
        arc(x + w, y + h, x + w - 6, y + h);
        arc(x, y + h, x, y + h - 6);
        arc(x, y, x + 6, y);
        arc(x + w, y, x + w, y + 6);
        CGPathAddLineToPoint(outline, nullptr, boundsWidth - 15, middle - 15);
        CGPathCloseSubpath(outline);
        break;
    default:
        break;
    }

    CGContextSetLineWidth(context, 2);
    // The saved state confines the shadow to this fill; without the restore the gloss and the
    // border would cast shadows too.
    CGContextSaveGState(context);
    CGContextSetShadow(context, CGSizeMake(0, 3), 5);
    CGContextSetRGBFillColor(context, 0, 0, 0, 0.9);
    CGContextAddPath(context, outline);
    CGContextFillPath(context);
    CGContextRestoreGState(context);

    // Filling used up the context's current path, so the outline is added again before clipping,
    // and once more before the stroke.
    CGContextAddPath(context, outline);
    CGContextClip(context);

    // A gloss: lighter above the body's middle, the base colour below it.
    CGFloat glossEdge = boundsHeight > 0 ? (y + h / 2) / boundsHeight : 0;
    // Only the colour is scaled and the alpha stays 0.7: a component of 27 becomes about 31 at
    // 1.16 and 29 at 1.08.
    auto scaled = [&](CGFloat factor, CGFloat* out) {
        out[0] = base[0] * factor;
        out[1] = base[1] * factor;
        out[2] = base[2] * factor;
        out[3] = base[3];
    };
    CGFloat components[20];
    scaled(1.16, components);
    scaled(1.16, components + 4);
    scaled(1.08, components + 8);
    scaled(1.0, components + 12);
    scaled(1.0, components + 16);
    // The shade changes within three hundredths of the height on either side of the edge. In the
    // 200 x 100 example the edge is (2 + 46.5) / 100 = 0.485, so the stops around it are 0.455 and
    // 0.515.
    const CGFloat locations[] = { 0, glossEdge - 0.03, glossEdge, glossEdge + 0.03, 1 };
    CGGradientRef gradient = CGGradientCreateWithColorComponents(CGColorSpaceCreateDeviceRGB(), components, locations, 5);
    // The stops are fractions of the height while the gradient ends at the bottom of the rect, so
    // the two agree when the bounds start at y 0.
    CGContextDrawLinearGradient(context, gradient, CGPointMake(0, 0), CGPointMake(0, CGRectGetMaxY(bounds)), 0);

    CGContextSetRGBStrokeColor(context, 0.4, 0.4, 0.4, 1);
    CGContextSetLineWidth(context, 2);
    CGContextAddPath(context, outline);
    // The clip still holds, so only the inner half of the 2-point line shows.
    CGContextStrokePath(context);
}
