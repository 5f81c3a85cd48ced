#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/graphics/CGColor.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/CGPath.h"
#include "platform/quartz/CATransform3D.h"
#include "platform/quartz/CAValue.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

class CAAnimation;
class CALayerDelegate;
class CATransactionGroup;

// How a contents picture is placed in the bounds.
enum class CAContentsGravity { Resize, ResizeAspect, ResizeAspectFill, Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight };
inline constexpr CAContentsGravity kCAGravityResize = CAContentsGravity::Resize;
inline constexpr CAContentsGravity kCAGravityResizeAspect = CAContentsGravity::ResizeAspect;
inline constexpr CAContentsGravity kCAGravityResizeAspectFill = CAContentsGravity::ResizeAspectFill;
inline constexpr CAContentsGravity kCAGravityCenter = CAContentsGravity::Center;
inline constexpr CAContentsGravity kCAGravityTop = CAContentsGravity::Top;
inline constexpr CAContentsGravity kCAGravityBottom = CAContentsGravity::Bottom;
inline constexpr CAContentsGravity kCAGravityLeft = CAContentsGravity::Left;
inline constexpr CAContentsGravity kCAGravityRight = CAContentsGravity::Right;
inline constexpr CAContentsGravity kCAGravityTopLeft = CAContentsGravity::TopLeft;
inline constexpr CAContentsGravity kCAGravityTopRight = CAContentsGravity::TopRight;
inline constexpr CAContentsGravity kCAGravityBottomLeft = CAContentsGravity::BottomLeft;
inline constexpr CAContentsGravity kCAGravityBottomRight = CAContentsGravity::BottomRight;

// The clock time the layer animations read: the main run loop's clock.
double CACurrentMediaTime();

// A rectangle of content in a tree of layers, y growing downward. Each layer
// holds model values, which change at once when set; its presentation layer
// shows what is on screen at the clock's time, the model values with the
// running animations applied. Main thread only.
//
// A property change on a layer without a delegate that has been in a layer
// tree since an earlier transaction animates implicitly (0.25 s, or as
// CATransaction says); CATransaction::setDisableActions(true) prevents it.
class CALayer : public NSObject {
public:
    static std::shared_ptr<CALayer> layer();
    ~CALayer() override;

    // Geometry. The frame is derived from bounds, position, anchor point and
    // transform (the box around the transformed bounds); setting it sets
    // position and bounds size.
    CGRect bounds() const { return bounds_; }
    void setBounds(CGRect bounds);
    CGPoint position() const { return position_; }
    void setPosition(CGPoint position);
    // In units of the bounds size; (0.5, 0.5) is the middle.
    CGPoint anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(CGPoint anchorPoint);
    CGRect frame() const;
    void setFrame(CGRect frame);
    const CATransform3D& transform() const { return transform_; }
    void setTransform(const CATransform3D& transform);
    CGAffineTransform affineTransform() const { return CATransform3DGetAffineTransform(transform_); }
    void setAffineTransform(CGAffineTransform transform) { setTransform(CATransform3DMakeAffineTransform(transform)); }

    // Appearance
    float opacity() const { return opacity_; }
    void setOpacity(float opacity);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { changeField(hidden_, hidden, true); }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) { changeField(masksToBounds_, masks); }
    CGFloat cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(CGFloat radius);
    CGFloat borderWidth() const { return borderWidth_; }
    void setBorderWidth(CGFloat width);
    const CGColorRef& borderColor() const { return borderColor_; }
    void setBorderColor(const CGColorRef& color);
    const CGColorRef& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const CGColorRef& color);

    // Shadow: cast by what the layer and its sublayers draw, or by shadowPath
    // when one is set. shadowRadius is the blur (a Gaussian of that standard
    // deviation); defaults are the phone's: opacity 0, offset (0, -3), radius 3, black.
    float shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(float opacity);
    CGSize shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(CGSize offset);
    CGFloat shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(CGFloat radius);
    const CGColorRef& shadowColor() const { return shadowColor_; }
    void setShadowColor(const CGColorRef& color);
    const CGPathRef& shadowPath() const { return shadowPath_; }
    void setShadowPath(const CGPathRef& path);

    // Contents: a picture shown in the bounds as contentsGravity places it;
    // contentsScale is its pixels per point (for the gravities that keep its size).
    const CGImageRef& contents() const { return contents_; }
    // Placed by resizing, clipped to the bounds or in the layer's own place,
    // a new picture draws where the one before did.
    void setContents(const CGImageRef& image)
    {
        bool placed = !CGRectIsNull(contentsPlace());
        changeField(contents_, image, masksToBounds_ || contentsGravity_ == CAContentsGravity::Resize || placed, placed);
    }
    // Where the contents go in the bounds whatever their size, for a layer
    // that places its pictures itself (a player's video); null: as
    // contentsGravity places them.
    virtual CGRect contentsPlace() const { return CGRectNull; }
    CAContentsGravity contentsGravity() const { return contentsGravity_; }
    void setContentsGravity(CAContentsGravity gravity) { changeField(contentsGravity_, gravity); }
    CGFloat contentsScale() const { return contentsScale_; }
    void setContentsScale(CGFloat scale) { changeField(contentsScale_, scale > 0 ? scale : 1); }

    // Drawing through the delegate. setNeedsDisplay marks the layer; display
    // (run by displayIfNeeded and by the compositor before drawing) makes a
    // picture of bounds size x contentsScale pixels, lets drawInContext fill it
    // and makes it the contents. Only layers marked by setNeedsDisplay draw, so
    // contents set directly stay.
    std::shared_ptr<CALayerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<CALayerDelegate>& delegate) { delegate_ = delegate; }
    void setNeedsDisplay() { changeField(needsDisplay_, true, true); }
    bool needsDisplay() const { return needsDisplay_; }
    void displayIfNeeded();
    virtual void display();
    // Asks the delegate to draw; subclasses may draw themselves.
    virtual void drawInContext(const CGContextRef& context);

    // The tree. A layer keeps its sublayers (first drawn first); the
    // superlayer is a back pointer, cleared on removal.
    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
    CALayer* superlayer() const { return superlayer_; }
    void addSublayer(const std::shared_ptr<CALayer>& layer);
    // A layer already in the list moves to the index (counted without it).
    void insertSublayer(const std::shared_ptr<CALayer>& layer, size_t index);
    void removeFromSuperlayer();

    // Maps this layer's coordinates into its superlayer's.
    CGAffineTransform transformToSuperlayer() const;

    // Animations, by key. Adding under a key in use replaces that animation
    // (its delegate hears finished = false). Keys list in the order added;
    // animations added without a key run but are not listed.
    void addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key);
    std::shared_ptr<CAAnimation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    bool hasAnimations() const { return !animations_.empty(); }
    // Whether every animation of the layer animates one of `keyPaths`.
    bool animatesOnly(std::initializer_list<std::string_view> keyPaths) const;

    // A copy of the layer's values as they show at the clock's time (no
    // sublayers of its own: the tree is the model's). On a presentation layer
    // it answers itself.
    std::shared_ptr<CALayer> presentationLayer() { return presentationLayerAt(CACurrentMediaTime()); }
    // The same at `time` (a frame draws every layer at the one time it read).
    std::shared_ptr<CALayer> presentationLayerAt(double time);

    // Properties by key path, as animations name them. set goes through the
    // same path as the setter (implicit animation included); both answer
    // false / nil for an unknown key path.
    CAValue valueForKeyPath(const std::string& keyPath) const;
    bool setValueForKeyPath(const std::string& keyPath, const CAValue& value);
    // Stores a value with no action (how animations write into presentation layers).
    bool applyPresentationValue(const std::string& keyPath, const CAValue& value) { return writeValue(keyPath, value); }

    // Draws the layer and its sublayers, as they show now, into the context at
    // its current transform, the layer's bounds origin at the user-space origin.
    void renderInContext(const CGContextRef& context);

    // Counts every change of any layer's model in the process: a value, the
    // sublayers, a request to draw, an animation added, ended or removed. A
    // host compares it between frames to leave an unchanged screen undrawn.
    static uint64_t modelChanges() { return modelChanges_.load(std::memory_order_relaxed); }
    // Counts the changes that may move or resize what a layer draws, or
    // change the tree: every change but those of what a layer shows within
    // the place it draws in (colours, opacity, hiding, a picture in its
    // bounds, a request to draw, animations, whose areas a host finds by
    // itself). While it stays as it is, a host composes again only where the
    // layers whose model changed draw.
    static uint64_t areaChanges() { return areaChanges_.load(std::memory_order_relaxed); }
    // modelChanges() as it was right after this layer's own last change.
    uint64_t lastChange() const { return lastChange_; }
    // The same for the last change of this layer or of any layer in its
    // subtree (never older than any of them): a host looking for what
    // changed since a frame passes over the subtrees where nothing did.
    uint64_t lastChangeWithin() const { return lastChangeWithin_; }
    // modelChanges() right after this layer's last change that may move or
    // resize what it draws (as areaChanges counts them).
    uint64_t lastAreaChange() const { return lastAreaChange_; }
    // modelChanges() right after this layer's last change other than a new
    // picture in its own contents place: while older than a frame, only
    // that place changed on the layer since.
    uint64_t lastChangeBeyondPicture() const { return lastChangeBeyondPicture_; }
    // An animation of this layer still changes what it shows at `time` (it
    // has not ended, or has not started yet).
    bool isAnimatingAt(double time) const;
    // Every layer that holds animations (on the main thread, as animations
    // are), in the order they came to hold them: a frame finds what animates
    // without walking the whole tree.
    static const std::vector<CALayer*>& layersWithAnimations();

protected:
    // A new, empty layer of the same kind; subclasses with values of their own
    // override it together with copyValuesFrom, readValue and writeValue.
    virtual std::shared_ptr<CALayer> makeEmptyCopy() const;
    virtual void copyValuesFrom(const CALayer& other);
    virtual bool readValue(const std::string& keyPath, CAValue& value) const;
    virtual bool writeValue(const std::string& keyPath, const CAValue& value);
    // The setters' common road: asks for an action, stores, runs the action.
    void changeValue(const std::string& key, const CAValue& value);
    // Whether a change of the value under `key` leaves where the layer draws
    // as it was (see areaChanges).
    virtual bool keepsArea(const std::string& key) const;
    // Plain fields: stores and counts the change when the value differs.
    // `onlyPicture`: the change is a new picture in the layer's own contents
    // place (see lastChangeBeyondPicture).
    template<typename T, typename U>
    void changeField(T& field, const U& value, bool keepsArea = false, bool onlyPicture = false)
    {
        if (field == value)
            return;
        field = value;
        noteModelChange(keepsArea, onlyPicture);
    }
    void noteModelChange(bool keepsArea = false, bool onlyPicture = false)
    {
        lastChange_ = modelChanges_.fetch_add(1, std::memory_order_relaxed) + 1;
        for (CALayer* layer = this; layer; layer = layer->superlayer_)
            layer->lastChangeWithin_ = lastChange_;
        if (!onlyPicture)
            lastChangeBeyondPicture_ = lastChange_;
        if (!keepsArea) {
            lastAreaChange_ = lastChange_;
            areaChanges_.fetch_add(1, std::memory_order_relaxed);
        }
    }

private:
    struct AttachedAnimation {
        std::string key;
        std::shared_ptr<CAAnimation> animation;
        std::vector<std::shared_ptr<CATransactionGroup>> groups;
    };

    std::shared_ptr<CAAnimation> actionForKey(const std::string& key);
    bool mayAnimateImplicitly() const;
    void detachSublayer(const CALayer* layer);
    void attachSublayer(const std::shared_ptr<CALayer>& layer, size_t index);
    void animationEnded(const CAAnimation* animation);
    void stopAnimation(AttachedAnimation attached);
    // Keeps layersWithAnimations in step with animations_.
    void listAnimations();

    CGRect bounds_ {};
    CGPoint position_ {};
    CGPoint anchorPoint_ { 0.5, 0.5 };
    CATransform3D transform_ {};
    float opacity_ { 1 };
    bool hidden_ { false };
    bool masksToBounds_ { false };
    CGFloat cornerRadius_ { 0 };
    CGFloat borderWidth_ { 0 };
    CGColorRef borderColor_;
    CGColorRef backgroundColor_;
    float shadowOpacity_ { 0 };
    CGSize shadowOffset_ { 0, -3 };
    CGFloat shadowRadius_ { 3 };
    CGColorRef shadowColor_ { CGColorCreateGenericGray(0, 1) };
    CGPathRef shadowPath_;
    CGImageRef contents_;
    CAContentsGravity contentsGravity_ { CAContentsGravity::Resize };
    CGFloat contentsScale_ { 1 };

    std::weak_ptr<CALayerDelegate> delegate_;
    bool needsDisplay_ { false };
    std::vector<std::shared_ptr<CALayer>> sublayers_;
    CALayer* superlayer_ { nullptr };
    // The transaction in which the layer joined a tree; it animates implicitly
    // only in later ones, as a new layer has nothing on screen to animate from.
    uint64_t attachedInTransaction_ { 0 };
    std::vector<AttachedAnimation> animations_;
    bool listedAsAnimated_ { false };
    // Set on presentation copies: the model they show.
    std::shared_ptr<CALayer> model_;

    uint64_t lastChange_ { 0 };
    uint64_t lastChangeWithin_ { 0 };
    uint64_t lastAreaChange_ { 0 };
    uint64_t lastChangeBeyondPicture_ { 0 };

    static inline std::atomic<uint64_t> modelChanges_ { 0 };
    static inline std::atomic<uint64_t> areaChanges_ { 0 };
};
