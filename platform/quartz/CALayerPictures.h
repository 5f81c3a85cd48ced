#pragma once

#include "platform/graphics/CGColor.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/CGPath.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
class CALayer;
class CAShownLayer;

// What each layer draws itself (background, contents, shape, border), kept as
// drawn at the device's pixels, as a retained-mode compositor keeps its
// layers: a frame blends the kept picture, pixel for pixel, instead of
// scaling the organ picture or filling rounded paths anew. A picture is drawn
// again only when what it depends on changed: the layer's values that show in
// it, its size, and the device transform but for whole-pixel moves. A
// presentation copy (an animated layer) uses its model's picture while the
// animation leaves those values alone (opacity, position, an upright move).
//
// A layer drawn apart from the rest (one that casts a shadow, fades as a
// group or clips its sublayers to rounded corners) is kept flattened: one
// picture of all it draws with its sublayers and its shadow, drawn again
// only when something in it changed or animates.
//
// Only drawings worth keeping are kept: a plain background and contents that
// already lie pixel for pixel cost no more to draw than to blend, and a
// drawing that changed a moment ago (a movie's pictures) is drawn directly
// until it has stood a while: a picture made for one frame would cost a
// fresh buffer and a pass over its pixels at each. Pictures of
// layers a whole frame did not draw (gone from the tree, hidden) are dropped
// at its end, so what is kept stays within what the screen shows.
class CALayerPictures {
public:
    CALayerPictures();
    ~CALayerPictures();
    CALayerPictures(const CALayerPictures&) = delete;
    CALayerPictures& operator=(const CALayerPictures&) = delete;

    // Draws what `shown` (the layer as it shows at the frame's moment)
    // draws itself at cr's matrix over what is there, at `opacity`: only
    // what lies below its sublayers, or, with `whole`, its border too.
    // Answers false, drawing nothing, when the drawing is not worth keeping.
    bool draw(cairo_t* cr, const CAShownLayer& shown, bool whole, double opacity);

    // Draws at `opacity` everything a layer drawn apart draws, its sublayers
    // and shadow with it, from its flattened picture: `paint` draws it all at
    // cr's matrix (a shadow cast from beyond cr's clip included), and
    // `extents` holds it in the layer's bounds coordinates. `version` is the
    // last change among the layer and what shows under it, none while an
    // animation runs there. Drawing takes time only when that changes: the
    // picture is kept once a frame finds the layer as the frame before it did
    // (a layer that changes at each frame is never worth keeping); until then
    // only what the clip needs is drawn, and not kept.
    void drawFlattened(cairo_t* cr, const CALayer& model, std::optional<uint64_t> version, CGRect extents, double opacity,
        const std::function<void(cairo_t*)>& paint);

    // The device pixels over the window's backdrop that something opaque
    // covers, as a whole frame found them, and the frame they hold for: the
    // layer model as it was then (CALayer::modelChanges), the surface's size
    // and the scale.
    struct BackdropCover {
        uint64_t modelChanges { 0 };
        int width { 0 }, height { 0 };
        double scale { 0 };
        bool operator==(const BackdropCover&) const = default;
    };
    void keepBackdropCover(const BackdropCover& frame, CGRect pixels)
    {
        coverFrame_ = frame;
        coverPixels_ = pixels;
    }
    // What a frame composed in part may take of it: nothing unless the frame is the same.
    CGRect backdropCover(const BackdropCover& frame) const { return coverFrame_ == frame ? coverPixels_ : CGRectNull; }

    // A frame that composes the whole tree begins and ends.
    void beginWholeFrame() { ++frame_; }
    void endWholeFrame();

    size_t count() const;
    // How many pictures have been drawn, anew or again, since the start.
    uint64_t picturesDrawn() const { return picturesDrawn_; }
    // Memory held by the kept pictures.
    size_t bytes() const;

private:
    struct Key {
        // What shows in the picture.
        CGRect bounds {};
        CGImageRef contents;
        int gravity { 0 };
        double contentsScale { 1 };
        CGColor::RGBA background {}, border {}, fill {}, stroke {};
        bool hasBackground { false }, hasBorder { false }, hasFill { false }, hasStroke { false };
        double cornerRadius { 0 }, borderWidth { 0 };
        bool masksToBounds { false };
        CGPathRef path;
        double lineWidth { 0 }, miterLimit { 0 };
        int fillRule { 0 }, lineCap { 0 }, lineJoin { 0 };
        bool whole { false };
        // The device transform but for its whole-pixel move.
        double xx { 0 }, yx { 0 }, xy { 0 }, yy { 0 }, fractionX { 0 }, fractionY { 0 };
        bool operator==(const Key&) const;
    };
    // A layer as it was last found, and its picture once kept.
    struct Entry {
        Key key;
        double changedAt { 0 }; // the moment of the frame that found it changed
        CGImageRef picture;
        // Where the picture lies from the device transform's whole-pixel move.
        int x { 0 }, y { 0 };
        uint64_t usedInFrame { 0 };
    };

    // A flattened layer as it was last found, and its picture once kept.
    struct Flattened {
        struct Key {
            uint64_t version { 0 };
            double xx { 0 }, yx { 0 }, xy { 0 }, yy { 0 }, fractionX { 0 }, fractionY { 0 };
            bool operator==(const Key&) const = default;
        };
        std::optional<Key> found;
        CGImageRef picture;
        int x { 0 }, y { 0 };
        uint64_t usedInFrame { 0 };
    };

    std::unordered_map<const CALayer*, Entry> entries_;
    std::unordered_map<const CALayer*, Flattened> flattened_;
    uint64_t frame_ { 0 };
    uint64_t picturesDrawn_ { 0 };
    BackdropCover coverFrame_;
    CGRect coverPixels_ { CGRectNull };
};
