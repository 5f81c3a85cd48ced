#include "platform/quartz/CACompositor.h"

#include "platform/graphics/CGImage.h"

#include "platform/quartz/CALayer.h"
#include "platform/quartz/CALayerDrawing.h"
#include "platform/quartz/CALayerPictures.h"
#include "platform/quartz/CALayerReach.h"
#include "platform/quartz/CAShadowRenderer.h"
#include "platform/quartz/CAShapeLayer.h"
#include "platform/quartz/CAShownLayer.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

using namespace CALayerDrawing;

// What a drawing of the tree carries along: the time every layer shows
// at, the pictures kept for a window's frames (none for a plain drawing),
// and the layer whose opaque background the frame laid down before the
// tree, around what covers it.
struct Frame {
    double time { 0 };
    CALayerPictures* pictures { nullptr };
    const CALayer* backdrop { nullptr };
    // The device pixels composed, a pixel more around for softened edges.
    CGRect clip { CGRectNull };
};

void drawTree(cairo_t* cr, CALayer& model, bool placeInSuperlayer, const Frame& frame);

// The frame as a drawing into a picture of its own (`cr`) carries it on:
// the picture's device pixels are not the window's.
Frame drawnInto(cairo_t* cr, const Frame& frame)
{
    Frame inner = frame;
    inner.clip = CGRectInset(deviceClip(cr), -1, -1);
    return inner;
}

bool anySublayerShown(const CALayer& model)
{
    for (auto& sublayer : model.sublayers())
        if (!sublayer->isHidden() && (sublayer->opacity() > 0 || sublayer->hasAnimations()))
            return true;
    return false;
}

// Everything the layer draws in its own bounds coordinates, sublayers included.
void drawContent(cairo_t* cr, const CAShownLayer& shown, const Frame& frame)
{
    const CALayer& layer = *shown;
    bool kept = frame.pictures && frame.pictures->draw(cr, shown, false, 1);
    if (!kept && &shown.model() != frame.backdrop)
        drawBackground(cr, layer);
    // Only a clip needs the context's state kept aside: each drawing sets
    // what it uses, and drawTree puts the matrix back.
    bool clips = layer.masksToBounds();
    if (clips) {
        cairo_save(cr);
        cairo_new_path(cr);
        addRoundedRect(cr, layer.bounds(), layer.cornerRadius());
        cairo_clip(cr);
    }
    if (!kept) {
        drawContents(cr, layer);
        if (auto* shape = dynamic_cast<const CAShapeLayer*>(&layer))
            drawShape(cr, *shape);
    }
    // Sublayers may leave their own list while drawing (a delegate that
    // rearranges); walk a copy.
    auto sublayers = shown.model().sublayers();
    for (auto& sublayer : sublayers)
        drawTree(cr, *sublayer, true, frame);
    if (clips)
        cairo_restore(cr);
    drawBorder(cr, layer);
}

CAShadowRenderer::Shadow shadowOf(const CALayer& layer)
{
    return { layer.shadowColor(), layer.shadowOpacity(), layer.shadowOffset(), layer.shadowRadius() };
}

// Draws the content into a picture in device pixels, casts its shadow and
// then lays the picture itself down.
void drawContentWithShadow(cairo_t* cr, const CAShownLayer& shown, const Frame& frame)
{
    CGRect extents = CALayerReach::withSublayers(shown);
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
    drawContent(pictureContext, shown, drawnInto(pictureContext, frame));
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

// Whether the layer's shadow shows: cast, in a colour that is seen. A
// shadow cast in a clear colour draws nothing but still counts where the
// layer reaches (CALayerReach::castsShadow).
bool drawsShadow(const CALayer& layer) { return CALayerReach::castsShadow(layer) && isVisibleColor(layer.shadowColor()); }

// Whether anything the layer and its sublayers draw, laid on the device by
// `toDevice`, may fall inside `clip` (device pixels).
bool reachesIntoClip(const CGAffineTransform& toDevice, const CAShownLayer& shown, CGRect clip)
{
    auto meetsClip = [&](CGRect drawn) {
        return !CGRectIsNull(drawn) && !CGRectIsEmpty(drawn) && CGRectIntersectsRect(CGRectApplyAffineTransform(drawn, toDevice), clip);
    };
    // Most layers draw within their bounds: a layer whose bounds meet the
    // clip is drawn without walking its sublayers for the box of it all.
    const CALayer& layer = *shown;
    if (meetsClip(layer.bounds()))
        return true;
    // A layer that casts no shadow and draws its sublayers straight onto
    // the frame leaves each of them to tell for itself, so a frame walks
    // the tree once rather than each subtree again at every layer above it.
    bool castsShadow = CALayerReach::castsShadow(layer);
    if (!castsShadow && layer.masksToBounds())
        return false;
    if (!castsShadow && (layer.opacity() >= 1 || !anySublayerShown(shown.model())))
        return meetsClip(CALayerReach::own(layer, shown.model())) || anySublayerShown(shown.model());
    return meetsClip(CALayerReach::whole(shown));
}

// Casts the layer's shadow, if any, and draws its content over it.
void drawWithShadow(cairo_t* cr, const CAShownLayer& shown, const Frame& frame)
{
    const CALayer& layer = *shown;
    bool shadowShows = drawsShadow(layer);
    if (shadowShows && layer.shadowPath()) {
        CAShadowRenderer::paintShadowOfPath(cr, layer.shadowPath(), shadowOf(layer));
        drawContent(cr, shown, frame);
    } else if (shadowShows) {
        drawContentWithShadow(cr, shown, frame);
    } else {
        drawContent(cr, shown, frame);
    }
}

// Readies what the layer and the sublayers it shows draw (their delegates
// draw first) and answers the last change among them: none while an
// animation runs there, as what shows then changes with the clock, but for
// the layer's own fade and move (its picture is blended at the opacity and
// in the place it shows).
std::optional<uint64_t> lastChangeShown(CALayer& model, bool top = true)
{
    model.displayIfNeeded();
    if (model.hasAnimations() && !(top && model.animatesOnly({ "opacity", "position" })))
        return std::nullopt;
    uint64_t last = model.lastChange();
    if (!model.hasAnimations() && model.opacity() <= 0)
        return last;
    auto sublayers = model.sublayers();
    for (auto& sublayer : sublayers) {
        if (sublayer->isHidden()) {
            last = std::max(last, sublayer->lastChange());
            continue;
        }
        auto changed = lastChangeShown(*sublayer, false);
        if (!changed)
            return std::nullopt;
        last = std::max(last, *changed);
    }
    return last;
}

void drawLayer(cairo_t* cr, const CAShownLayer& shown, const Frame& frame)
{
    const CALayer& layer = *shown;
    CALayerPictures* pictures = frame.pictures;
    bool shadowShows = drawsShadow(layer);
    bool sublayersShown = anySublayerShown(shown.model());
    // A layer without sublayers in sight is its own picture, blended at its
    // opacity: no group the size of the clip to fade it.
    if (pictures && !shadowShows && !sublayersShown) {
        if (pictures->draw(cr, shown, true, layer.opacity()))
            return;
        if (layer.opacity() >= 1) {
            drawOwn(cr, layer, true);
            return;
        }
    }
    // What is drawn apart from the rest (a shadow cast from what the layer
    // and its sublayers draw, a group that fades, sublayers clipped to
    // rounded corners) is kept flattened in one picture.
    bool fades = sublayersShown && layer.opacity() < 1;
    bool drawnApart = shadowShows || fades || (sublayersShown && layer.masksToBounds() && layer.cornerRadius() > 0);
    std::optional<uint64_t> version = drawnApart && pictures ? lastChangeShown(shown.model()) : std::nullopt;
    // Rounded clipping alone costs no more drawn straight than into a
    // picture: while something in it animates, it is.
    if (pictures && drawnApart && (shadowShows || fades || version)) {
        CGRect extents = CALayerReach::whole(shown);
        if (CGRectIsNull(extents) || CGRectIsEmpty(extents))
            return;
        pictures->drawFlattened(cr, shown.model(), version, extents, layer.opacity(),
            [&](cairo_t* pictureContext) { drawWithShadow(pictureContext, shown, drawnInto(pictureContext, frame)); });
        return;
    }
    bool group = layer.opacity() < 1;
    if (group) {
        cairo_save(cr);
        // The group takes the clip's size: held to the whole pixels of what
        // the layer draws, a fading button is not a window-sized picture (and
        // its softened edges are not cut).
        CGRect extents = CALayerReach::whole(shown);
        if (!CGRectIsNull(extents)) {
            CGRect device = CAShadowRenderer::deviceBox(cr, extents);
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_new_path(cr);
            double x1 = std::floor(CGRectGetMinX(device)), y1 = std::floor(CGRectGetMinY(device));
            cairo_rectangle(cr, x1, y1, std::ceil(CGRectGetMaxX(device)) - x1, std::ceil(CGRectGetMaxY(device)) - y1);
            cairo_restore(cr);
            cairo_clip(cr);
        }
        cairo_push_group(cr);
    }
    drawWithShadow(cr, shown, frame);
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, layer.opacity());
        cairo_restore(cr);
    }
}

void drawTree(cairo_t* cr, CALayer& model, bool placeInSuperlayer, const Frame& frame)
{
    // Hidden is not animated, so the model decides before anything is drawn.
    if (model.isHidden())
        return;
    model.displayIfNeeded();
    CAShownLayer shown(model, frame.time);
    if (!shown.isVisible())
        return;
    CGAffineTransform place = placeInSuperlayer
        ? shown->transformToSuperlayer()
        : CGAffineTransformMakeTranslation(-shown->bounds().origin.x, -shown->bounds().origin.y);
    // A layer scaled to nothing draws nothing (and would break the cairo context).
    if (!isInvertible(place))
        return;
    // A window's frame composed in part passes over what lies outside it:
    // its layers cost no drawing, however many there are.
    cairo_matrix_t device;
    cairo_get_matrix(cr, &device);
    if (frame.pictures) {
        CGAffineTransform toDevice = CGAffineTransformConcat(place, { device.xx, device.yx, device.xy, device.yy, device.x0, device.y0 });
        if (!reachesIntoClip(toDevice, shown, frame.clip))
            return;
    }
    cairo_matrix_t m = toCairo(place);
    cairo_transform(cr, &m);
    drawLayer(cr, shown, frame);
    cairo_set_matrix(cr, &device);
}

// Carries `area`, drawn by `layer` and given in its superlayer's
// coordinates, up to the root's superlayer's, with the shadow each layer
// above casts from it: a card sliding in a shadowed panel moves the panel's
// shadow too. None when the tree under `root` does not hold the layer.
std::optional<CGRect> reachAbove(CGRect area, const CALayer& layer, const CALayer& root, double time)
{
    // The transforms are joined between shadows, so a turned tree's box
    // is not widened at each level.
    CGAffineTransform place = CGAffineTransformIdentity;
    for (const CALayer* below = &layer; below != &root;) {
        CALayer* above = below->superlayer();
        if (!above)
            return std::nullopt;
        CAShownLayer shown(*above, time);
        if (CALayerReach::shadowFollowsContent(*shown)) {
            area = CALayerReach::throughShadow(*shown, CGRectApplyAffineTransform(area, place));
            place = CGAffineTransformIdentity;
        }
        place = CGAffineTransformConcat(place, shown->transformToSuperlayer());
        below = above;
    }
    return CGRectApplyAffineTransform(area, place);
}

// Where a layer that animates draws, all its sublayers with it, in the
// root's superlayer's coordinates: nowhere when the tree under `root` does
// not hold it, when drawTree would not draw it (it or a layer above it is
// hidden or wholly transparent), or when a layer above it animates too, as
// that one's area holds it.
std::optional<CGRect> animatedArea(CALayer& animated, const CALayer& root, double time)
{
    if (animated.isHidden())
        return std::nullopt;
    CAShownLayer shown(animated, time);
    if (!shown.isVisible())
        return std::nullopt;
    for (CALayer* layer = &animated; layer != &root;) {
        layer = layer->superlayer();
        if (!layer || layer->hasAnimations() || layer->isHidden() || layer->opacity() <= 0)
            return std::nullopt;
    }
    CGRect drawn = CALayerReach::whole(shown);
    if (CGRectIsNull(drawn))
        return std::nullopt;
    return reachAbove(CGRectApplyAffineTransform(drawn, shown->transformToSuperlayer()), animated, root, time);
}

// Where any picture of a layer that places its pictures itself lands, the
// one it shows now or the one before.
CGRect picturePlace(const CALayer& layer)
{
    CGRect place = layer.contentsPlace();
    return layer.masksToBounds() ? CGRectIntersection(place, layer.bounds()) : place;
}

// What changedAreas has cost so far, in layers looked at.
std::atomic<uint64_t> layersSearched { 0 };

// Walks the tree as drawTree does, down only into the subtrees where
// something changed; a layer hidden before and now hides its sublayers'
// changes.
void addChangedAreas(CALayer& model, const CALayer& root, uint64_t since, double time, std::vector<CGRect>& areas)
{
    layersSearched.fetch_add(1, std::memory_order_relaxed);
    if (model.lastChangeWithin() <= since)
        return;
    CAShownLayer shown(model, time);
    bool changed = model.lastChange() > since;
    if (!changed && !shown.isVisible())
        return;
    if (changed) {
        // A new picture in the layer's own place changes that place alone.
        bool onlyPicture = model.lastChangeBeyondPicture() <= since;
        CGRect content = onlyPicture ? CGRectNull : CALayerReach::withSublayers(shown);
        auto add = [&](const CALayer& placed) {
            CGRect changedHere = onlyPicture ? picturePlace(placed) : CGRectUnion(placed.bounds(), content);
            CGRect drawn = CALayerReach::withShadow(placed, changedHere);
            if (auto area = reachAbove(CGRectApplyAffineTransform(drawn, placed.transformToSuperlayer()), model, root, time))
                areas.push_back(*area);
        };
        add(*shown);
        // An animation just added moves the layer from where its model lay.
        if (model.hasAnimations())
            add(model);
    }
    for (auto& sublayer : model.sublayers())
        addChangedAreas(*sublayer, root, since, time, areas);
}

bool areaChangedWithin(CALayer& model, uint64_t since, double time)
{
    if (model.lastChangeWithin() <= since)
        return false;
    if (model.lastAreaChange() > since)
        return true;
    if (model.lastChange() <= since && !CAShownLayer(model, time).isVisible())
        return false;
    for (auto& sublayer : model.sublayers())
        if (areaChangedWithin(*sublayer, since, time))
            return true;
    return false;
}

// The tree's first drawing when it is an opaque background that covers all
// of `pixels` (the window's black backdrop): clearing them first would only
// be painted over at once. With the layer's place on the device.
struct Backdrop {
    CALayer* layer { nullptr };
    CGAffineTransform place {};
};

std::optional<Backdrop> openingBackdrop(CALayer& root, double scale, const CACompositor::Pixels& pixels)
{
    CGAffineTransform place = CGAffineTransformMakeScale(scale, scale);
    for (CALayer* layer = &root; layer;) {
        if (layer->isHidden() || layer->hasAnimations() || layer->opacity() < 1 || layer->shadowOpacity() > 0
            || (layer->masksToBounds() && layer->cornerRadius() > 0))
            return std::nullopt;
        place = CGAffineTransformConcat(layer->transformToSuperlayer(), place);
        if (place.b != 0 || place.c != 0)
            return std::nullopt;
        const CGColorRef& background = layer->backgroundColor();
        if (background && background->alpha() >= 1 && layer->cornerRadius() <= 0) {
            CGRect covered = CGRectApplyAffineTransform(layer->bounds(), place);
            if (CGRectGetMinX(covered) <= pixels.x && CGRectGetMinY(covered) <= pixels.y && CGRectGetMaxX(covered) >= pixels.x + pixels.width
                && CGRectGetMaxY(covered) >= pixels.y + pixels.height)
                return Backdrop { layer, place };
            return std::nullopt;
        }
        // Anything else the layer draws comes before its sublayers.
        if (isVisibleColor(background) || layer->contents() || layer->needsDisplay() || dynamic_cast<CAShapeLayer*>(layer))
            return std::nullopt;
        layer = layer->sublayers().empty() ? nullptr : layer->sublayers().front().get();
    }
    return std::nullopt;
}

// Whether every pixel of the picture is opaque.
bool isOpaquePicture(const CGImage& image)
{
    CGImage::Box inked = image.inkedBox();
    return inked.opaque && inked.x == 0 && inked.y == 0 && inked.width == image.width() && inked.height == image.height();
}

// Finds, among what the sublayers of `layer` draw, the largest rectangle of
// whole device pixels that one of them fills with opaque pixels (the organ's
// picture): laid over the backdrop, it hides it there. Only layers drawn at
// full strength, upright and unanimated, count, each with what it draws
// (an opaque background in square corners, an opaque picture) cut to the
// bounds of those above it that mask.
void findOpaqueCover(const CALayer& layer, const CGAffineTransform& place, CGRect clip, CGRect& cover)
{
    for (auto& sublayer : layer.sublayers()) {
        if (sublayer->isHidden() || sublayer->hasAnimations() || sublayer->opacity() < 1 || sublayer->shadowOpacity() > 0 || sublayer->needsDisplay())
            continue;
        CGAffineTransform subPlace = CGAffineTransformConcat(sublayer->transformToSuperlayer(), place);
        if (subPlace.b != 0 || subPlace.c != 0 || subPlace.a <= 0 || subPlace.d <= 0)
            continue;
        if (sublayer->masksToBounds() && sublayer->cornerRadius() > 0)
            continue;
        CGRect opaque = CGRectNull;
        const CGImageRef& contents = sublayer->contents();
        if (const CGColorRef& background = sublayer->backgroundColor(); background && background->alpha() >= 1 && sublayer->cornerRadius() <= 0)
            opaque = sublayer->bounds();
        else if (contents && !dynamic_cast<const CAShapeLayer*>(sublayer.get()) && isOpaquePicture(*contents))
            opaque = CALayerReach::contents(*sublayer);
        if (!CGRectIsNull(opaque)) {
            CGRect device = CGRectIntersection(CGRectApplyAffineTransform(opaque, subPlace), clip);
            // Only the pixels it covers whole.
            double x1 = std::ceil(CGRectGetMinX(device) - 1e-6), y1 = std::ceil(CGRectGetMinY(device) - 1e-6);
            double x2 = std::floor(CGRectGetMaxX(device) + 1e-6), y2 = std::floor(CGRectGetMaxY(device) + 1e-6);
            if (!CGRectIsNull(device) && x2 > x1 && y2 > y1 && (x2 - x1) * (y2 - y1) > cover.size.width * cover.size.height)
                cover = CGRectMake(x1, y1, x2 - x1, y2 - y1);
        }
        CGRect subClip = sublayer->masksToBounds() ? CGRectIntersection(clip, CGRectApplyAffineTransform(sublayer->bounds(), subPlace)) : clip;
        if (!CGRectIsNull(subClip) && !CGRectIsEmpty(subClip))
            findOpaqueCover(*sublayer, subPlace, subClip, cover);
    }
}

void drawTreeInto(CALayer& root, cairo_surface_t* surface, double scale, double time, const CACompositor::Pixels* pixels, CALayerPictures* pictures)
{
    cairo_t* cr = cairo_create(surface);
    CACompositor::Pixels all { 0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface) };
    const CACompositor::Pixels& drawn = pixels ? *pixels : all;
    if (pixels) {
        cairo_rectangle(cr, pixels->x, pixels->y, pixels->width, pixels->height);
        cairo_clip(cr);
    }
    Frame frame { time, pictures };
    frame.clip = CGRectInset(CGRectMake(drawn.x, drawn.y, drawn.width, drawn.height), -1, -1);
    auto backdrop = openingBackdrop(root, scale, drawn);
    if (!backdrop) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else if (pictures) {
        // The backdrop is laid here, but for where something opaque drawn
        // later covers it. A whole frame searches the tree for that; a frame
        // composed in part takes what the last whole one found while the
        // layer model stays as it was then.
        CGRect pixelsDrawn = CGRectMake(drawn.x, drawn.y, drawn.width, drawn.height);
        CALayerPictures::BackdropCover coverFrame { CALayer::modelChanges(), all.width, all.height, scale };
        CGRect cover { {}, CGSizeZero };
        if (!pixels) {
            findOpaqueCover(*backdrop->layer, backdrop->place, pixelsDrawn, cover);
            pictures->keepBackdropCover(coverFrame, cover);
        } else if (CGRect kept = CGRectIntersection(pictures->backdropCover(coverFrame), pixelsDrawn); !CGRectIsNull(kept)) {
            cover = kept;
        }
        if (cover.size.width > 0 && cover.size.height > 0) {
            cairo_new_path(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_rectangle(cr, drawn.x, drawn.y, drawn.width, drawn.height);
            cairo_rectangle(cr, cover.origin.x, cover.origin.y, cover.size.width, cover.size.height);
            setSource(cr, backdrop->layer->backgroundColor());
            cairo_fill(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            frame.backdrop = backdrop->layer;
        }
    }
    cairo_scale(cr, scale, scale);
    drawTree(cr, root, true, frame);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

}

void CACompositor::renderTreeIntoSurface(CALayer& root, cairo_surface_t* surface, double scale)
{
    drawTreeInto(root, surface, scale, CACurrentMediaTime(), nullptr, nullptr);
}

void CACompositor::composeTreeIntoSurface(CALayer& root, cairo_surface_t* surface, double scale, CALayerPictures& pictures, double time, const Pixels* pixels)
{
    if (!pixels)
        pictures.beginWholeFrame();
    drawTreeInto(root, surface, scale, time, pixels, &pictures);
    if (!pixels)
        pictures.endWholeFrame();
}

std::vector<CGRect> CACompositor::animatedAreas(CALayer& root, double time)
{
    std::vector<CGRect> areas;
    for (CALayer* layer : CALayer::layersWithAnimations())
        if (auto area = animatedArea(*layer, root, time))
            areas.push_back(*area);
    return areas;
}

std::vector<CGRect> CACompositor::changedAreas(CALayer& root, uint64_t since, double time)
{
    std::vector<CGRect> areas;
    addChangedAreas(root, root, since, time, areas);
    return areas;
}

bool CACompositor::areaChangedInSight(CALayer& root, uint64_t since, double time) { return areaChangedWithin(root, since, time); }

uint64_t CACompositor::layersSearchedForChanges() { return layersSearched.load(std::memory_order_relaxed); }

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
    drawTree(cr, layer, false, Frame { CACurrentMediaTime() });
    cairo_restore(cr);
}

void CACompositor::renderLayerInContext(CALayer& layer, const CGContextRef& context)
{
    if (!context)
        return;
    if (cairo_t* cr = context->cairo())
        renderLayer(layer, cr);
}
