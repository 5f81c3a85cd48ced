/*
 * Holds a layer's model values, its place in the layer tree and its animations, and works out what
 * shows at a given time. Animatable setters go through changeValue, which asks actionForKey for an
 * animation, stores the value with writeValue and attaches the animation. addAnimation schedules
 * the start and end reports on the main run loop; an animation ends through animationEnded or is
 * cut short through stopAnimation. presentationLayerAt lets the animations write into a copy, so
 * the model keeps its own values. The shared list of animated layers has to follow animations_,
 * which is what listAnimations is for.
 */
#include "platform/quartz/CALayer.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/quartz/CAAnimationDelegate.h"
#include "platform/quartz/CABasicAnimation.h"
#include "platform/quartz/CACompositor.h"
#include "platform/quartz/CALayerDelegate.h"
#include "platform/quartz/CATransaction.h"

#include <algorithm>
#include <cmath>

namespace {

// The properties a layer without a delegate animates by itself when they change.
bool isImplicitlyAnimatable(const std::string& key)
{
    // Keys are matched whole: position.x is not listed, so setting it through setValueForKeyPath
    // starts no implicit animation. The last four are not values readValue knows in this class;
    // they count only for a subclass that adds them.
    static const char* const keys[] = { "bounds", "position", "anchorPoint", "transform", "opacity",
        "cornerRadius", "borderWidth", "borderColor", "backgroundColor", "shadowOpacity", "shadowOffset",
        "shadowRadius", "shadowColor", "shadowPath", "path", "fillColor", "strokeColor", "lineWidth" };
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// Takes the value only if it holds exactly the field's type; otherwise the field stays as it was
// and the answer is false.
template<class T>
bool store(T& field, const CAValue& value)
{
    auto* typed = std::get_if<T>(&value);
    if (!typed)
        return false;
    field = *typed;
    return true;
}

// A CAValue carries these numbers as double, so a float field such as opacity_ is read as a double
// and narrowed here.
template<class T>
bool storeNumber(T& field, const CAValue& value)
{
    auto* number = std::get_if<double>(&value);
    if (!number)
        return false;
    field = static_cast<T>(*number);
    return true;
}

}

double CACurrentMediaTime() { return NSRunLoop::mainRunLoop().now(); }

namespace {

std::vector<CALayer*>& animatedLayers()
{
    // Never destroyed: a layer that outlives the program's end (one held by
    // a static, or by work still pending at exit) still leaves the list as
    // it goes, however late that is.
    static auto* layers = new std::vector<CALayer*>;
    return *layers;
}

}

const std::vector<CALayer*>& CALayer::layersWithAnimations() { return animatedLayers(); }

// Acts only when the layer goes from no animations to some, or back. So a layer is in the list at
// most once, and the erase finds its entry. Call it after animations_ has changed, not before.
void CALayer::listAnimations()
{
    bool animated = !animations_.empty();
    if (animated == listedAsAnimated_)
        return;
    listedAsAnimated_ = animated;
    auto& layers = animatedLayers();
    if (animated)
        layers.push_back(this);
    else
        layers.erase(std::find(layers.begin(), layers.end(), this));
}

std::shared_ptr<CALayer> CALayer::layer() { return alloc_init<CALayer>(); }

// Clearing the animations first makes listAnimations take this raw pointer out of the shared list,
// where it would dangle. Sublayers held elsewhere can outlive the layer, so their back pointers
// are cleared too.
CALayer::~CALayer()
{
    animations_.clear();
    listAnimations();
    for (auto& sublayer : sublayers_)
        sublayer->superlayer_ = nullptr;
}

// Geometry

void CALayer::setBounds(CGRect bounds) { changeValue("bounds", bounds); }
void CALayer::setPosition(CGPoint position) { changeValue("position", position); }
// The position stays, so the frame moves: a layer 100 wide at position x 50 has its left edge at 0
// with anchor x 0.5, and at 50 with anchor x 0.
void CALayer::setAnchorPoint(CGPoint anchorPoint) { changeValue("anchorPoint", anchorPoint); }
void CALayer::setTransform(const CATransform3D& transform) { changeValue("transform", transform); }

CGRect CALayer::frame() const
{
    // Without a transform no box has to be computed: position (50, 40), anchor (0.5, 0.5) and size
    // 100 x 60 give the origin (0, 10).
    if (CATransform3DIsIdentity(transform_)) {
        return { { position_.x - anchorPoint_.x * bounds_.size.width, position_.y - anchorPoint_.y * bounds_.size.height },
            bounds_.size };
    }
    return CGRectApplyAffineTransform(bounds_, transformToSuperlayer());
}

void CALayer::setFrame(CGRect frame)
{
    // A negative width or height becomes the same rectangle with positive sizes, which the anchor
    // arithmetic below and the bounds size count on.
    frame = CGRectStandardize(frame);
    CGRect bounds = bounds_;
    bounds.size = frame.size;
    // The frame (10, 20, 100, 50) with the anchor in the middle gives position (60, 45). Position
    // and bounds are two separate changes, each with its own action; the bounds origin is kept.
    changeValue("position", CGPoint { frame.origin.x + anchorPoint_.x * frame.size.width, frame.origin.y + anchorPoint_.y * frame.size.height });
    changeValue("bounds", bounds);
}

// The order matters: the anchor point goes to the origin first, so that the transform scales and
// turns about it, and only then to the position. For size 100 x 60, a middle anchor, scale 2 and
// position (50, 40), the corner (0, 0) goes to (-50, -30), then (-100, -60), then (-50, -20).
CGAffineTransform CALayer::transformToSuperlayer() const
{
    CGAffineTransform t = CGAffineTransformMakeTranslation(-bounds_.origin.x - anchorPoint_.x * bounds_.size.width,
        -bounds_.origin.y - anchorPoint_.y * bounds_.size.height);
    if (!CATransform3DIsIdentity(transform_))
        t = CGAffineTransformConcat(t, CATransform3DGetAffineTransform(transform_));
    return CGAffineTransformConcat(t, CGAffineTransformMakeTranslation(position_.x, position_.y));
}

// Appearance

void CALayer::setOpacity(float opacity) { changeValue("opacity", double(opacity)); }
void CALayer::setCornerRadius(CGFloat radius) { changeValue("cornerRadius", radius); }
void CALayer::setBorderWidth(CGFloat width) { changeValue("borderWidth", width); }
void CALayer::setBorderColor(const CGColorRef& color) { changeValue("borderColor", color); }
void CALayer::setBackgroundColor(const CGColorRef& color) { changeValue("backgroundColor", color); }
void CALayer::setShadowOpacity(float opacity) { changeValue("shadowOpacity", double(opacity)); }
void CALayer::setShadowOffset(CGSize offset) { changeValue("shadowOffset", offset); }
void CALayer::setShadowRadius(CGFloat radius) { changeValue("shadowRadius", radius); }
void CALayer::setShadowColor(const CGColorRef& color) { changeValue("shadowColor", color); }
void CALayer::setShadowPath(const CGPathRef& path) { changeValue("shadowPath", path); }

// Drawing

void CALayer::displayIfNeeded()
{
    if (needsDisplay_)
        display();
}

void CALayer::display()
{
    // Cleared before drawing, so that a setNeedsDisplay made while the layer draws marks it again
    // instead of being lost.
    needsDisplay_ = false;
    // Rounded up so that a part of a pixel at the edge still has room: 10.2 points at scale 2 are
    // 20.4 pixels, which makes 21.
    double width = std::ceil(bounds_.size.width * contentsScale_);
    double height = std::ceil(bounds_.size.height * contentsScale_);
    // The negated test also catches a NaN size. Such a layer loses its contents, as there is no
    // pixel to draw.
    if (!(width >= 1 && height >= 1)) {
        contents_ = nullptr;
        return;
    }
    // Cairo's largest picture; a larger layer keeps its old contents.
    constexpr double largest = 32767;
    if (width > largest || height > largest)
        return;
    CGContextRef context = CGContext::createImageContext(size_t(width), size_t(height), contentsScale_, false);
    if (!context)
        return;
    // Drawing code works in bounds coordinates; this puts the bounds origin at the picture's
    // corner.
    CGContextTranslateCTM(context, -bounds_.origin.x, -bounds_.origin.y);
    drawInContext(context);
    // Stored directly rather than through setContents, so drawing does not count as another model
    // change; setNeedsDisplay already counted the request.
    contents_ = CGBitmapContextCreateImage(context);
}

void CALayer::drawInContext(const CGContextRef& context)
{
    if (auto delegate = delegate_.lock())
        delegate->drawLayer(*this, context);
}

void CALayer::renderInContext(const CGContextRef& context) { CACompositor::renderLayerInContext(*this, context); }

// The tree

void CALayer::attachSublayer(const std::shared_ptr<CALayer>& layer, size_t index)
{
    if (!layer || layer.get() == this)
        return;
    // An ancestor cannot become a sublayer: the ring would keep its own layers alive, and the walk
    // up the superlayers in noteModelChange would never end.
    for (const CALayer* ancestor = superlayer_; ancestor; ancestor = ancestor->superlayer_)
        if (ancestor == layer.get())
            return;
    // The reference passed in may be the very entry in the old superlayer's list that
    // detachSublayer erases. This copy keeps the layer alive through the move and is the one used
    // afterwards.
    std::shared_ptr<CALayer> keep = layer;
    if (layer->superlayer_)
        layer->superlayer_->detachSublayer(layer.get());
    // Clamped only after the detach, which shortens the list when the layer moves within the same
    // superlayer: adding A again to A, B, C asks for index 3, gets 2 and leaves B, C, A.
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->superlayer_ = this;
    keep->attachedInTransaction_ = CATransaction::currentTransaction();
    CATransaction::touch();
    noteModelChange();
}

void CALayer::detachSublayer(const CALayer* layer)
{
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](const auto& sublayer) { return sublayer.get() == layer; });
    if (it == sublayers_.end())
        return;
    (*it)->superlayer_ = nullptr;
    // This may drop the last reference and destroy the layer, so its back pointer is cleared
    // beforehand and the pointer passed in is not used afterwards.
    sublayers_.erase(it);
    noteModelChange();
}

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) { attachSublayer(layer, sublayers_.size()); }

void CALayer::insertSublayer(const std::shared_ptr<CALayer>& layer, size_t index) { attachSublayer(layer, index); }

void CALayer::removeFromSuperlayer()
{
    if (!superlayer_)
        return;
    // The superlayer's entry may be the last reference; without this one the layer could be
    // destroyed while its own method still runs.
    auto keep = self<CALayer>();
    superlayer_->detachSublayer(this);
}

// Key paths

CAValue CALayer::valueForKeyPath(const std::string& keyPath) const
{
    CAValue value;
    readValue(keyPath, value);
    return value;
}

bool CALayer::setValueForKeyPath(const std::string& keyPath, const CAValue& value)
{
    CAValue current;
    if (!readValue(keyPath, current))
        return false;
    // Types have to match unless one side is nil, since a colour or path may go from nil to a
    // value or back.
    if (!CAValueIsNil(value) && !CAValueIsNil(current) && value.index() != current.index())
        return false;
    changeValue(keyPath, value);
    return true;
}

bool CALayer::readValue(const std::string& keyPath, CAValue& value) const
{
    if (keyPath.starts_with("transform.")) {
        // The parts are not stored anywhere; they are taken out of the matrix on each read. The 10
        // below is the length of the prefix.
        CATransform3DParts parts = CATransform3DDecompose(transform_);
        std::string part = keyPath.substr(10);
        // Reading and writing differ here: x scale 1 and y scale 3 read as 2, while writing 2 sets
        // x, y and z all to 2.
        if (part == "scale")
            value = (parts.scaleX + parts.scaleY) / 2;
        else if (part == "scale.x")
            value = parts.scaleX;
        else if (part == "scale.y")
            value = parts.scaleY;
        else if (part == "scale.z")
            value = parts.scaleZ;
        else if (part == "rotation" || part == "rotation.z")
            value = parts.rotation;
        else if (part == "translation.x")
            value = parts.translationX;
        else if (part == "translation.y")
            value = parts.translationY;
        else
            return false;
        return true;
    }
    if (keyPath == "bounds")
        value = bounds_;
    else if (keyPath == "bounds.size")
        value = bounds_.size;
    else if (keyPath == "bounds.origin")
        value = bounds_.origin;
    else if (keyPath == "position")
        value = position_;
    else if (keyPath == "position.x")
        value = position_.x;
    else if (keyPath == "position.y")
        value = position_.y;
    else if (keyPath == "anchorPoint")
        value = anchorPoint_;
    else if (keyPath == "transform")
        value = transform_;
    else if (keyPath == "opacity")
        value = double(opacity_);
    else if (keyPath == "cornerRadius")
        value = cornerRadius_;
    else if (keyPath == "borderWidth")
        value = borderWidth_;
    else if (keyPath == "borderColor")
        value = borderColor_;
    else if (keyPath == "backgroundColor")
        value = backgroundColor_;
    else if (keyPath == "shadowOpacity")
        value = double(shadowOpacity_);
    else if (keyPath == "shadowOffset")
        value = shadowOffset_;
    else if (keyPath == "shadowRadius")
        value = shadowRadius_;
    else if (keyPath == "shadowColor")
        value = shadowColor_;
    else if (keyPath == "shadowPath")
        value = shadowPath_;
    else
        return false;
    return true;
}

// Only stores: it counts no change and asks for no action, which is why animations can write into
// presentation copies through it. changeValue adds both around it. A false answer means nothing
// was stored.
bool CALayer::writeValue(const std::string& keyPath, const CAValue& value)
{
    if (keyPath.starts_with("transform.")) {
        auto* number = std::get_if<double>(&value);
        if (!number)
            return false;
        // Takes the matrix apart, replaces one part and puts it together again, so that a new
        // rotation, say, leaves scale and translation in place.
        CATransform3DParts parts = CATransform3DDecompose(transform_);
        std::string part = keyPath.substr(10);
        if (part == "scale")
            parts.scaleX = parts.scaleY = parts.scaleZ = *number;
        else if (part == "scale.x")
            parts.scaleX = *number;
        else if (part == "scale.y")
            parts.scaleY = *number;
        else if (part == "scale.z")
            parts.scaleZ = *number;
        else if (part == "rotation" || part == "rotation.z")
            parts.rotation = *number;
        else if (part == "translation.x")
            parts.translationX = *number;
        else if (part == "translation.y")
            parts.translationY = *number;
        else
            return false;
        transform_ = CATransform3DRecompose(parts);
        return true;
    }
    if (keyPath == "bounds")
        return store(bounds_, value);
    if (keyPath == "bounds.size")
        return store(bounds_.size, value);
    if (keyPath == "bounds.origin")
        return store(bounds_.origin, value);
    if (keyPath == "position")
        return store(position_, value);
    if (keyPath == "position.x")
        return store(position_.x, value);
    if (keyPath == "position.y")
        return store(position_.y, value);
    if (keyPath == "anchorPoint")
        return store(anchorPoint_, value);
    if (keyPath == "transform")
        return store(transform_, value);
    if (keyPath == "opacity")
        return storeNumber(opacity_, value);
    if (keyPath == "cornerRadius")
        return store(cornerRadius_, value);
    if (keyPath == "borderWidth")
        return store(borderWidth_, value);
    if (keyPath == "shadowOpacity")
        return storeNumber(shadowOpacity_, value);
    if (keyPath == "shadowOffset")
        return store(shadowOffset_, value);
    if (keyPath == "shadowRadius")
        return store(shadowRadius_, value);
    // Colours and paths may be set to nil.
    if (keyPath == "borderColor" || keyPath == "backgroundColor" || keyPath == "shadowColor") {
        CGColorRef& field = keyPath == "borderColor" ? borderColor_ : keyPath == "backgroundColor" ? backgroundColor_ : shadowColor_;
        if (CAValueIsNil(value)) {
            field = nullptr;
            return true;
        }
        return store(field, value);
    }
    if (keyPath == "shadowPath") {
        if (CAValueIsNil(value)) {
            shadowPath_ = nullptr;
            return true;
        }
        return store(shadowPath_, value);
    }
    return false;
}

// shadowOpacity is not among these keys, because raising it from 0 makes a shadow appear outside
// the bounds.
bool CALayer::keepsArea(const std::string& key) const
{
    // A border lies inside the bounds; a shadow's colour leaves its reach.
    return key == "opacity" || key == "backgroundColor" || key == "borderColor" || key == "borderWidth" || key == "cornerRadius"
        || key == "shadowColor";
}

void CALayer::changeValue(const std::string& key, const CAValue& value)
{
    CAValue current;
    // An unknown key or an equal value ends here, so setting the same value again neither counts
    // as a change nor restarts an animation.
    if (!readValue(key, current) || CAValueEqual(current, value))
        return;
    // Asked for before the value is stored, so a delegate still finds the old value on the layer.
    std::shared_ptr<CAAnimation> action = actionForKey(key);
    CAValue shown;
    // Starts from what is on screen, not from the model. If opacity is animating from 0 to 1,
    // shows 0.5 and is set back to 0, the new animation starts at 0.5 instead of jumping to 1.
    // This too has to be read before the store and before the running animation is replaced.
    if (action)
        shown = hasAnimations() ? presentationLayer()->valueForKeyPath(key) : current;
    writeValue(key, value);
    noteModelChange(keepsArea(key));
    if (!action)
        return;
    if (auto* basic = dynamic_cast<CABasicAnimation*>(action.get())) {
        // An action that brings either end of its own keeps both as they are. The start has to be
        // filled in before addAnimation, which attaches a copy.
        if (CAValueIsNil(basic->fromValue()) && CAValueIsNil(basic->toValue()))
            basic->setFromValue(shown);
    }
    // The property's key is the animation's key, so the next change of the property replaces this
    // animation if it still runs.
    addAnimation(action, key);
}

bool CALayer::mayAnimateImplicitly() const
{
    // A layer attached in transaction 5 animates from transaction 6 on. A layer without a
    // superlayer and a presentation copy do not animate implicitly at all.
    return superlayer_ && !model_ && attachedInTransaction_ < CATransaction::currentTransaction();
}

std::shared_ptr<CAAnimation> CALayer::actionForKey(const std::string& key)
{
    if (model_ || CATransaction::disableActions())
        return nullptr;
    // A delegate decides alone: when it answers null, the change happens without animation and the
    // implicit one below is not tried.
    if (auto delegate = delegate_.lock())
        return delegate->actionForLayer(*this, key);
    if (!mayAnimateImplicitly() || !isImplicitlyAnimatable(key))
        return nullptr;
    auto animation = CABasicAnimation::animationWithKeyPath(key);
    animation->setDuration(CATransaction::animationDuration());
    auto timing = CATransaction::animationTimingFunction();
    animation->setTimingFunction(timing ? timing : CAMediaTimingFunction::functionWithName(kCAMediaTimingFunctionDefault));
    return animation;
}

// Presentation

std::shared_ptr<CALayer> CALayer::makeEmptyCopy() const { return alloc_init<CALayer>(); }

// The tree, delegate, animations, display mark and change counts stay behind, as the copy is only
// there to show values. A new visible field has to be added here, or presentation layers show its
// default.
void CALayer::copyValuesFrom(const CALayer& other)
{
    bounds_ = other.bounds_;
    position_ = other.position_;
    anchorPoint_ = other.anchorPoint_;
    transform_ = other.transform_;
    opacity_ = other.opacity_;
    hidden_ = other.hidden_;
    masksToBounds_ = other.masksToBounds_;
    cornerRadius_ = other.cornerRadius_;
    borderWidth_ = other.borderWidth_;
    borderColor_ = other.borderColor_;
    backgroundColor_ = other.backgroundColor_;
    shadowOpacity_ = other.shadowOpacity_;
    shadowOffset_ = other.shadowOffset_;
    shadowRadius_ = other.shadowRadius_;
    shadowColor_ = other.shadowColor_;
    shadowPath_ = other.shadowPath_;
    contents_ = other.contents_;
    contentsGravity_ = other.contentsGravity_;
    contentsScale_ = other.contentsScale_;
}

std::shared_ptr<CALayer> CALayer::presentationLayerAt(double time)
{
    if (model_)
        return self<CALayer>();
    auto copy = makeEmptyCopy();
    copy->copyValuesFrom(*this);
    // Keeps the model alive as long as the copy, and makes actionForKey and addAnimation refuse to
    // animate the copy.
    copy->model_ = self<CALayer>();
    // Applied in the order they were added, so a later animation of the same key path works on top
    // of what an earlier one wrote.
    for (const auto& attached : animations_)
        attached.animation->applyAt(time, *copy);
    return copy;
}

// Animations

void CALayer::addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key)
{
    if (!animation || model_)
        return;
    // The layer runs its own copy: later changes to the caller's object do not reach it, and
    // animationForKey answers this copy, not the object passed in.
    auto copy = animation->copy();
    double now = CACurrentMediaTime();
    // A begin time of 0 stands for now; any other is taken as a time on the CACurrentMediaTime
    // clock and may lie ahead.
    if (copy->beginTime() == 0)
        copy->setBeginTime(now);
    if (!key.empty()) {
        auto it = std::find_if(animations_.begin(), animations_.end(), [&](const auto& attached) { return attached.key == key; });
        if (it != animations_.end()) {
            // listAnimations is not called between this removal and the addition below, so a layer
            // whose only animation is replaced keeps its place in the shared list.
            AttachedAnimation replaced = std::move(*it);
            animations_.erase(it);
            stopAnimation(std::move(replaced));
        }
    }
    // Each transaction group open now hears of the addition here and of the end once, from
    // animationEnded or stopAnimation. The two have to balance.
    AttachedAnimation attached { key, copy, CATransaction::openGroups() };
    for (auto& group : attached.groups)
        group->animationAdded();
    CATransaction::touch();
    animations_.push_back(std::move(attached));
    listAnimations();
    noteModelChange(true);

    // The scheduled ends hold the layer and the animation (and so its
    // delegate) until they have run.
    auto self = this->self<CALayer>();
    auto& loop = NSRunLoop::mainRunLoop();
    if (copy->delegate()) {
        // A begin time already past gives a delay of 0. The tolerance makes the report run
        // slightly early rather than late.
        loop.dispatchAfter(std::max(0.0, copy->beginTime() - now - kCAAnimationTimeTolerance), [self, copy] {
            // The animation may have been removed or replaced while it waited to begin; then no
            // start is reported.
            bool attached = std::any_of(self->animations_.begin(), self->animations_.end(),
                [&](const auto& entry) { return entry.animation == copy; });
            if (attached && copy->delegate())
                copy->delegate()->animationDidStart(copy);
        });
    }
    double end = copy->beginTime() + copy->activeDuration();
    // An animation that goes on without end has no finite end time. Nothing is scheduled for it,
    // and it stays until it is removed or replaced.
    if (std::isfinite(end))
        loop.dispatchAfter(std::max(0.0, end - now - kCAAnimationTimeTolerance), [self, copy] { self->animationEnded(copy.get()); });
}

void CALayer::animationEnded(const CAAnimation* animation)
{
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](const auto& attached) { return attached.animation.get() == animation; });
    // The scheduled end also runs for an animation removed earlier. It is no longer in the list
    // then, and stopAnimation has seen to its reports.
    if (it == animations_.end())
        return;
    // Erasing the entry drops the layer's reference, and the delegate call below still needs the
    // animation.
    std::shared_ptr<CAAnimation> ended = it->animation;
    // Taken out of the entry because an animation that is not removed on completion stays
    // attached; removing it later must not tell the groups a second time.
    auto groups = std::move(it->groups);
    it->groups.clear();
    if (ended->isRemovedOnCompletion()) {
        animations_.erase(it);
        listAnimations();
    }
    noteModelChange(true);
    // From here on only local copies are used: a group or delegate may add or remove animations,
    // which would invalidate the iterator.
    for (auto& group : groups)
        group->animationStopped();
    if (auto delegate = ended->delegate()) {
        delegate->animationDidStop(ended, true);
        // A stopped animation never reports again. Letting go of its delegate
        // keeps a delegate that holds the animation (or the layer) from living forever.
        ended->setDelegate(nullptr);
    }
}

// Expects an entry already taken out of animations_. The groups hear at once; the delegate hears
// later, with finished = false.
void CALayer::stopAnimation(AttachedAnimation attached)
{
    noteModelChange(true);
    for (auto& group : attached.groups)
        group->animationStopped();
    std::shared_ptr<CAAnimation> stopped = attached.animation;
    if (!stopped->delegate())
        return;
    // Reported on the run loop, after the code that removed it has finished.
    NSRunLoop::mainRunLoop().post([stopped] {
        // Asked again when the block runs, because the delegate may have been cleared since it was
        // posted.
        if (auto delegate = stopped->delegate()) {
            delegate->animationDidStop(stopped, false);
            stopped->setDelegate(nullptr);
        }
    });
}

bool CALayer::animatesOnly(std::initializer_list<std::string_view> keyPaths) const
{
    // A layer without animations answers true. An animation that is not a CAPropertyAnimation has
    // no key path to compare and makes the answer false.
    return std::all_of(animations_.begin(), animations_.end(), [&](const auto& attached) {
        auto* property = dynamic_cast<const CAPropertyAnimation*>(attached.animation.get());
        return property && std::find(keyPaths.begin(), keyPaths.end(), property->keyPath()) != keyPaths.end();
    });
}

bool CALayer::isAnimatingAt(double time) const
{
    return std::any_of(animations_.begin(), animations_.end(), [time](const auto& attached) {
        // Only the end is compared. One that begins at 10 and lasts 2 counts until the tolerance
        // before 12, the moment its end is scheduled for; if it stays attached after that, it no
        // longer counts.
        return time < attached.animation->beginTime() + attached.animation->activeDuration() - kCAAnimationTimeTolerance;
    });
}

std::shared_ptr<CAAnimation> CALayer::animationForKey(const std::string& key) const
{
    if (key.empty())
        return nullptr;
    for (const auto& attached : animations_)
        if (attached.key == key)
            return attached.animation;
    return nullptr;
}

std::vector<std::string> CALayer::animationKeys() const
{
    std::vector<std::string> keys;
    for (const auto& attached : animations_)
        if (!attached.key.empty())
            keys.push_back(attached.key);
    return keys;
}

void CALayer::removeAnimationForKey(const std::string& key)
{
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](const auto& attached) { return attached.key == key; });
    // An empty key removes nothing, although the search may have matched an animation added
    // without a key.
    if (key.empty() || it == animations_.end())
        return;
    AttachedAnimation removed = std::move(*it);
    animations_.erase(it);
    listAnimations();
    stopAnimation(std::move(removed));
}

void CALayer::removeAllAnimations()
{
    // The whole list is taken out before any group is told, so code that runs in response finds
    // the layer already without these animations.
    auto removed = std::move(animations_);
    animations_.clear();
    listAnimations();
    for (auto& attached : removed)
        stopAnimation(std::move(attached));
}
