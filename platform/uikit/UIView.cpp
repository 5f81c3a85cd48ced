/*
 * Puts a view tree on top of a matching layer tree. Geometry and most looks live in the layer and
 * are read back from it; the view adds the hierarchy, layout, touch handling and drawing through
 * drawRect. Setters that can animate tell the current animation block before they touch the layer.
 * Superviews own their subviews, while the pointer back up is a plain one, so the tree functions
 * keep a view alive while they move it. A view has to go through initWithFrame before use, since
 * that connects the layer to it.
 */
#include "platform/uikit/UIView.h"

#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIGestureRecognizer.h"
#include "platform/uikit/UIViewAnimationBlock.h"
#include "platform/uikit/UIViewController.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/UIViewLayout.h"
#include "platform/uikit/UIWindow.h"

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cmath>
#include <typeinfo>

UIView::UIView()
    : UIView(CALayer::layer())
{
}

// Stores the layer without connecting it. That waits for attachLayer(), because during
// construction the object does not yet have its subclass's type, which drawsWithDrawRect() depends
// on.
UIView::UIView(std::shared_ptr<CALayer> layer)
    : layer_(std::move(layer))
{
}

UIView::~UIView()
{
    // A subview can outlive this view when someone else holds it, so its plain pointer back has to
    // be cleared.
    for (auto& subview : subviews_)
        subview->superview_ = nullptr;
}

void UIView::initWithFrame(CGRect frame)
{
    attachLayer();
    // A new view shows where it is made, even inside an animation block.
    initializing_ = true;
    setFrame(frame);
    initializing_ = false;
}

void UIView::attachLayer()
{
    layer_->setDelegate(self<UIView>());
    layer_->setContentsScale(UIGraphicsGetScreenScale());
    if (drawsWithDrawRect())
        layer_->setNeedsDisplay();
}

// A plain UIView has nothing to draw, while a subclass is taken to draw until drawLayer() finds
// otherwise. A subclass that knows the answer can override this, as UIToolbar does.
bool UIView::drawsWithDrawRect() const
{
    return !drawsNothing_ && typeid(*this) != typeid(UIView);
}

// The flag tells drawLayer() that the base version ran, which means the subclass did not override
// it or called up to it.
void UIView::drawRect(CGRect) { baseDrawRectRan_ = true; }

namespace {

// Answers false whenever it can't tell, for a surface that is not an image or has no data, so that
// a real picture is not thrown away.
bool pictureIsEmpty(const CGContextRef& context)
{
    cairo_surface_t* target = cairo_get_target(context->cairo());
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    // Cairo may hold back drawing, so it has to be flushed before the pixels are read directly.
    cairo_surface_flush(target);
    const unsigned char* data = cairo_image_surface_get_data(target);
    int stride = cairo_image_surface_get_stride(target);
    int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    if (!data)
        return false;
    for (int y = 0; y < height; ++y) {
        // Rows are found by the stride, which can be longer than the visible width.
        auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        if (!std::all_of(row, row + width, [](uint32_t pixel) { return pixel == 0; }))
            return false;
    }
    return true;
}

} // namespace

void UIView::drawLayer(CALayer&, const CGContextRef& context)
{
    baseDrawRectRan_ = false;
    UIGraphicsPushContext(context);
    drawRect(bounds());
    UIGraphicsPopContext();
    // Both signs are needed: an override that doesn't call the base keeps its picture even when it
    // is blank, and a base call followed by real drawing keeps its picture too.
    if (!baseDrawRectRan_ || !pictureIsEmpty(context))
        return;
    // Nothing drawn: the view keeps no picture (the layer takes this one as
    // its contents when we return, so it is dropped on the next turn).
    drawsNothing_ = true;
    // A weak reference, so the queued work doesn't keep the view alive. drawsNothing_ is tested
    // again there because setNeedsDisplay() may have cleared it in the meantime.
    std::weak_ptr<UIView> weak = self<UIView>();
    NSRunLoop::mainRunLoop().post([weak] {
        if (auto view = weak.lock(); view && view->drawsNothing_)
            view->layer_->setContents(nullptr);
    });
}

// Geometry ---------------------------------------------------------------

CGRect UIView::frame() const
{
    // The frame isn't stored but worked out from bounds, centre and transform. A 100 by 40 view
    // centred at (200, 100) and scaled by 2 becomes (-100, -40, 200, 80) around the origin, then
    // (100, 60, 200, 80).
    CGRect bounds = layer_->bounds();
    CGPoint center = layer_->position();
    CGRect local = CGRectMake(-bounds.size.width / 2, -bounds.size.height / 2, bounds.size.width, bounds.size.height);
    CGRect turned = CGRectApplyAffineTransform(local, transform());
    return CGRectOffset(turned, center.x, center.y);
}

// setFrame, setBounds and setCenter each run only their own override: a
// subclass hooking setCenter does not hear frame changes twice.
void UIView::setFrame(CGRect frame)
{
    frame = CGRectStandardize(frame);
    CGAffineTransform t = transform();
    CGSize size = frame.size;
    // The frame is the size after the transform, so the scale is divided out: a frame 200 wide at
    // scale 2 gives bounds 100 wide. A flip has a negative factor, hence the absolute value.
    if (!CGAffineTransformIsIdentity(t)) {
        // Only a scale can be undone exactly; other transforms keep their size.
        if (t.b == 0 && t.c == 0 && t.a != 0 && t.d != 0)
            size = CGSizeMake(size.width / std::fabs(t.a), size.height / std::fabs(t.d));
        else
            size = bounds().size;
    }
    applyCenter(CGPointMake(CGRectGetMidX(frame), CGRectGetMidY(frame)));
    // Only the size is replaced. The bounds origin stays, so setting a frame does not shift the
    // content.
    CGRect b = bounds();
    b.size = size;
    applyBounds(b);
}

CGRect UIView::bounds() const { return layer_->bounds(); }

void UIView::setBounds(CGRect bounds) { applyBounds(bounds); }

void UIView::applyBounds(CGRect bounds)
{
    CGRect old = layer_->bounds();
    if (CGRectEqualToRect(old, bounds))
        return;
    // Told while the layer still holds the old value; after the next line that value would be
    // gone.
    recordChange(UIViewAnimationBlock::Bounds);
    layer_->setBounds(bounds);
    // A change of origin alone moves the content but needs no resizing, layout or redraw.
    if (!CGSizeEqualToSize(old.size, bounds.size)) {
        if (autoresizesSubviews_)
            resizeSubviews(old.size);
        setNeedsLayout();
        if (contentMode_ == UIViewContentModeRedraw)
            setNeedsDisplay();
        boundsSizeDidChange(old.size);
    }
}

CGPoint UIView::center() const { return layer_->position(); }

void UIView::setCenter(CGPoint center) { applyCenter(center); }

void UIView::applyCenter(CGPoint center)
{
    // Setting the same centre again returns here and so records nothing in an animation block.
    if (CGPointEqualToPoint(center, layer_->position()))
        return;
    recordChange(UIViewAnimationBlock::Position);
    layer_->setPosition(center);
}

CGAffineTransform UIView::transform() const { return layer_->affineTransform(); }

void UIView::setTransform(CGAffineTransform transform)
{
    if (CGAffineTransformEqualToTransform(transform, layer_->affineTransform()))
        return;
    recordChange(UIViewAnimationBlock::Transform);
    layer_->setAffineTransform(transform);
}

// Looks --------------------------------------------------------------------

CGFloat UIView::alpha() const { return layer_->opacity(); }

void UIView::setAlpha(CGFloat alpha)
{
    // Clamped before the comparison, so setting 1.5 on an opaque view counts as no change.
    alpha = std::clamp<CGFloat>(alpha, 0, 1);
    if (alpha == layer_->opacity())
        return;
    recordChange(UIViewAnimationBlock::Opacity);
    layer_->setOpacity(alpha);
}

bool UIView::isHidden() const { return layer_->isHidden(); }
void UIView::setHidden(bool hidden) { layer_->setHidden(hidden); }
bool UIView::clipsToBounds() const { return layer_->masksToBounds(); }
void UIView::setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }

void UIView::setBackgroundColor(UIColorRef color)
{
    // There is no test for an equal colour here, so each call is recorded, even one that sets the
    // same colour.
    recordChange(UIViewAnimationBlock::BackgroundColor);
    backgroundColor_ = std::move(color);
    layer_->setBackgroundColor(backgroundColor_ ? backgroundColor_->CGColor() : nullptr);
}

void UIView::setContentMode(UIViewContentMode mode)
{
    contentMode_ = mode;
    layer_->setContentsGravity(UIViewLayout::gravityForContentMode(mode));
}

void UIView::recordChange(int property)
{
    // Skipped while initWithFrame sets the first frame, so a view made inside an animation block
    // does not animate into place.
    if (!initializing_)
        UIViewAnimationBlock::willChange(*this, static_cast<UIViewAnimationBlock::Property>(property));
}

// Tags --------------------------------------------------------------------

UIView* UIView::viewWithTag(long tag) const
{
    // This view is tested first, then each subview's whole branch from back to front. When several
    // views share a tag, the first one met wins.
    if (tag_ == tag)
        return const_cast<UIView*>(this);
    for (auto& subview : subviews_)
        if (auto* found = subview->viewWithTag(tag))
            return found;
    return nullptr;
}

// Layout -------------------------------------------------------------------

void UIView::setNeedsLayout()
{
    // A set flag means a pass is already on its way, so repeated calls cost nothing.
    if (needsLayout_)
        return;
    needsLayout_ = true;
    UIViewLayout::scheduleLayoutPass(self<UIView>());
}

void UIView::layoutIfNeeded()
{
    if (needsLayout_) {
        // Cleared before the call, so a setNeedsLayout() made inside layoutSubviews() is kept and
        // not wiped out afterwards.
        needsLayout_ = false;
        layoutSubviews();
    }
    // A copy, because layout code may add or remove subviews while the loop runs. The walk goes on
    // even when this view itself needed no layout.
    auto subviews = subviews_;
    for (auto& subview : subviews)
        subview->layoutIfNeeded();
}

void UIView::sizeToFit()
{
    CGSize size = sizeThatFits(bounds().size);
    // Going through the frame keeps the top left corner in place; changing the bounds alone would
    // grow the view around its centre.
    CGRect f = frame();
    f.size = size;
    setFrame(f);
}

void UIView::resizeSubviews(CGSize oldSize)
{
    // applyBounds() has already changed the layer, so bounds() gives the new size and the old one
    // has to be passed in.
    CGSize newSize = bounds().size;
    auto subviews = subviews_;
    for (auto& subview : subviews)
        subview->autoresize(oldSize, newSize);
}

void UIView::autoresize(CGSize oldSuperSize, CGSize newSuperSize)
{
    if (autoresizingMask_ == UIViewAutoresizingNone)
        return;
    CGRect f = UIViewLayout::autoresizedFrame(frame(), autoresizingMask_, oldSuperSize, newSuperSize);
    setFrame(f);
}

// Tree -----------------------------------------------------------------------

UIWindow* UIView::window() const
{
    // Climbs to the top of the tree. The result is null when the topmost view is not a UIWindow,
    // that is, while the tree is not in a window.
    const UIView* top = this;
    while (top->superview_)
        top = top->superview_;
    return const_cast<UIWindow*>(dynamic_cast<const UIWindow*>(top));
}

void UIView::addSubview(const UIViewRef& view)
{
    insertSubview(view, static_cast<long>(subviews_.size()));
}

// The index counts from the back, and one out of range is clamped to the nearest end. A null view,
// or the view itself, is ignored.
void UIView::insertSubview(const UIViewRef& view, long index)
{
    if (!view || view.get() == this)
        return;
    UIWindow* newWindow = window();
    if (view->superview_ == this) {
        // Moving within the same superview keeps the window.
        auto& list = subviews_;
        auto at = std::find(list.begin(), list.end(), view);
        long from = at - list.begin();
        list.erase(at);
        // Taking the view out shifts the later ones down. Moving A to index 2 in [A, B, C] leaves
        // [B, C] and index 1, giving [B, A, C], so A still lands in front of B and behind C.
        if (index > from)
            index--;
        index = std::clamp<long>(index, 0, static_cast<long>(list.size()));
        list.insert(list.begin() + index, view);
        layer_->insertSublayer(view->layer_, static_cast<size_t>(index));
        // No move callbacks run on this path, since neither the superview nor the window has
        // changed.
        return;
    }
    // Detaching may drop the old superview's reference, which could be the last one, so the view
    // is held until the end.
    UIViewRef keep = view;
    // Compared before detaching, while the view can still find its old window. Moving between
    // superviews in one window sends no window callbacks.
    bool windowChanges = view->window() != newWindow;
    if (windowChanges)
        view->moveToWindowWill(newWindow);
    view->willMoveToSuperview(this);
    view->detachFromSuperview();
    // Clamped this late because the callbacks above may have changed the list.
    index = std::clamp<long>(index, 0, static_cast<long>(subviews_.size()));
    subviews_.insert(subviews_.begin() + index, view);
    view->superview_ = this;
    layer_->insertSublayer(view->layer_, static_cast<size_t>(index));
    view->setNeedsLayout();
    view->didMoveToSuperview();
    if (windowChanges)
        view->moveToWindowDid();
    didAddSubview(view.get());
}

void UIView::insertSubviewAbove(const UIViewRef& view, const UIView* sibling)
{
    // A sibling that is null or belongs to another superview puts the view at the front.
    long index = sibling && sibling->superview_ == this ? sibling->indexInSuperview() + 1 : static_cast<long>(subviews_.size());
    insertSubview(view, index);
}

void UIView::insertSubviewBelow(const UIViewRef& view, const UIView* sibling)
{
    // A sibling that is null or belongs to another superview puts the view at the back.
    long index = sibling && sibling->superview_ == this ? sibling->indexInSuperview() : 0;
    insertSubview(view, index);
}

// Cuts the links without sending this view's move callbacks, which the callers send around it. A
// caller that goes on using the view must hold a reference.
void UIView::detachFromSuperview()
{
    UIView* parent = superview_;
    if (!parent)
        return;
    // Runs while the view is still in the list, so the parent can still find it there.
    parent->willRemoveSubview(this);
    auto& list = parent->subviews_;
    auto at = std::find_if(list.begin(), list.end(), [this](const UIViewRef& v) { return v.get() == this; });
    superview_ = nullptr;
    layer_->removeFromSuperlayer();
    if (at != list.end())
        list.erase(at); // may release this view: nothing may touch it afterwards
}

void UIView::removeFromSuperview()
{
    if (!superview_)
        return;
    // The superview may hold the last reference, and the callbacks after the detach still need the
    // view.
    UIViewRef keep = self<UIView>();
    // Noted now, because after the detach window() can no longer tell.
    bool hadWindow = window() != nullptr;
    if (hadWindow)
        moveToWindowWill(nullptr);
    willMoveToSuperview(nullptr);
    detachFromSuperview();
    didMoveToSuperview();
    if (hadWindow)
        moveToWindowDid();
}

// Passes the news down the tree: this view, then its controller, then the subviews. It runs before
// the links change, so window() still gives the old window.
void UIView::moveToWindowWill(UIWindow* newWindow)
{
    willMoveToWindow(newWindow);
    if (auto controller = viewController_.lock())
        controller->viewWillMoveToWindow(newWindow);
    for (auto& subview : subviews_)
        subview->moveToWindowWill(newWindow);
}

void UIView::moveToWindowDid()
{
    didMoveToWindow();
    if (auto controller = viewController_.lock())
        controller->viewDidMoveToWindow();
    // A copy, because a callback may change the subviews while the loop runs.
    auto subviews = subviews_;
    for (auto& subview : subviews)
        subview->moveToWindowDid();
}

void UIView::bringSubviewToFront(const UIView* view)
{
    if (!view || view->superview_ != this)
        return;
    // Takes the same-superview path of insertSubview(), so the view only changes its place in the
    // order.
    insertSubview(const_cast<UIView*>(view)->self<UIView>(), static_cast<long>(subviews_.size()));
}

void UIView::sendSubviewToBack(const UIView* view)
{
    if (!view || view->superview_ != this)
        return;
    insertSubview(const_cast<UIView*>(view)->self<UIView>(), 0);
}

void UIView::exchangeSubviewAtIndex(long index1, long index2)
{
    long count = static_cast<long>(subviews_.size());
    if (index1 < 0 || index2 < 0 || index1 >= count || index2 >= count || index1 == index2)
        return;
    std::swap(subviews_[index1], subviews_[index2]);
    // Puts all the layers in again in list order, so that the sublayers follow the swapped views.
    for (long i = 0; i < count; ++i)
        layer_->insertSublayer(subviews_[i]->layer_, static_cast<size_t>(i));
}

bool UIView::isDescendantOfView(const UIView* view) const
{
    // Starts at this view, so a view counts as its own descendant. A null argument gives false.
    for (const UIView* v = this; v; v = v->superview_)
        if (v == view)
            return true;
    return false;
}

long UIView::indexInSuperview() const
{
    if (!superview_)
        return -1;
    auto& list = superview_->subviews_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this)
            return static_cast<long>(i);
    return -1;
}

// Drawing --------------------------------------------------------------------

void UIView::setNeedsDisplay()
{
    // Gives a view that drew nothing last time another chance. It has to come before the test,
    // which reads this flag.
    drawsNothing_ = false;
    if (drawsWithDrawRect())
        layer_->setNeedsDisplay();
}

// Coordinates ----------------------------------------------------------------

CGAffineTransform UIView::transformToSuperview() const
{
    // Moves the middle of the bounds to the origin, applies the transform, then moves to the
    // centre. With bounds (0, 50, 100, 100) and centre (50, 50), the point (10, 60) becomes (-40,
    // -40) and then (10, 10): the bounds origin acts as a scroll offset.
    CGRect b = bounds();
    CGPoint c = center();
    CGAffineTransform toCentre = CGAffineTransformMakeTranslation(-(b.origin.x + b.size.width / 2), -(b.origin.y + b.size.height / 2));
    return CGAffineTransformConcat(CGAffineTransformConcat(toCentre, transform()), CGAffineTransformMakeTranslation(c.x, c.y));
}

// Joins the steps from the view upwards, the topmost view's own step included, so the result is in
// the space that holds that topmost view.
static CGAffineTransform transformToRoot(const UIView* view)
{
    CGAffineTransform t = CGAffineTransformIdentity;
    for (const UIView* v = view; v; v = v->superview())
        t = CGAffineTransformConcat(t, v->transformToSuperview());
    return t;
}

// Goes up to the root's space and down again into the other view. A null view stops at the root's
// space.
CGPoint UIView::convertPointToView(CGPoint point, const UIView* view) const
{
    CGPoint inRoot = CGPointApplyAffineTransform(point, transformToRoot(this));
    if (!view)
        return inRoot;
    return CGPointApplyAffineTransform(inRoot, CGAffineTransformInvert(transformToRoot(view)));
}

CGPoint UIView::convertPointFromView(CGPoint point, const UIView* view) const
{
    // A null view means the point is already in the root's space, which is how UITouch passes its
    // window position.
    CGPoint inRoot = view ? CGPointApplyAffineTransform(point, transformToRoot(view)) : point;
    return CGPointApplyAffineTransform(inRoot, CGAffineTransformInvert(transformToRoot(this)));
}

CGRect UIView::convertRectToView(CGRect rect, const UIView* view) const
{
    CGAffineTransform t = transformToRoot(this);
    if (view)
        t = CGAffineTransformConcat(t, CGAffineTransformInvert(transformToRoot(view)));
    // Under a rotation the result is the upright box around the turned rectangle, so it can be
    // larger than the original.
    return CGRectApplyAffineTransform(rect, t);
}

CGRect UIView::convertRectFromView(CGRect rect, const UIView* view) const
{
    CGAffineTransform t = view ? transformToRoot(view) : CGAffineTransformIdentity;
    t = CGAffineTransformConcat(t, CGAffineTransformInvert(transformToRoot(this)));
    return CGRectApplyAffineTransform(rect, t);
}

// Touches --------------------------------------------------------------------

bool UIView::pointInside(CGPoint point, UIEvent*)
{
    return CGRectContainsPoint(bounds(), point);
}

UIView* UIView::hitTest(CGPoint point, UIEvent* event)
{
    // The layer keeps opacity in single precision, so the limit is compared there.
    if (isHidden() || !userInteractionEnabled_ || static_cast<float>(alpha()) < 0.01f || blockedAnimations_ > 0)
        return nullptr;
    // Subviews are not searched when the point lies outside this view, so a part that sticks out
    // gets no touches even where it is visible.
    if (!pointInside(point, event))
        return nullptr;
    auto subviews = subviews_;
    // Later subviews lie in front, so the search runs backwards and the frontmost hit wins.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        UIView* subview = it->get();
        // The inverse takes the point from this view's coordinates into the subview's, as hitTest
        // expects.
        CGPoint local = CGPointApplyAffineTransform(point, CGAffineTransformInvert(subview->transformToSuperview()));
        if (UIView* hit = subview->hitTest(local, event))
            return hit;
    }
    return this;
}

UIResponder* UIView::nextResponder() const
{
    // A controller comes between its view and the superview in the chain.
    if (auto controller = viewController_.lock())
        return controller.get();
    return superview_;
}

void UIView::setViewController(const std::shared_ptr<UIViewController>& controller)
{
    viewController_ = controller;
}

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer)
{
    if (!recognizer)
        return;
    // A recogniser belongs to one view at a time, so it is first taken off its old one.
    if (auto* old = recognizer->view(); old && old != this)
        old->removeGestureRecognizer(recognizer.get());
    // Adding the same recogniser twice keeps a single entry.
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) == gestureRecognizers_.end())
        gestureRecognizers_.push_back(recognizer);
    recognizer->setView(this);
}

void UIView::removeGestureRecognizer(const UIGestureRecognizer* recognizer)
{
    auto at = std::find_if(gestureRecognizers_.begin(), gestureRecognizers_.end(),
        [recognizer](const std::shared_ptr<UIGestureRecognizer>& r) { return r.get() == recognizer; });
    if (at == gestureRecognizers_.end())
        return;
    (*at)->setView(nullptr);
    // Erased last, since this may release the recogniser.
    gestureRecognizers_.erase(at);
}

// Animations -------------------------------------------------------------------

bool UIView::hasRunningAnimations() const { return !layer_->animationKeys().empty(); }

// The same sum as frame(), but taken from the values now on screen, which differ from the set ones
// while an animation runs. Without a presentation layer the set frame is returned.
CGRect UIView::presentationFrame() const
{
    auto shown = layer_->presentationLayer();
    if (!shown)
        return frame();
    CGRect b = shown->bounds();
    CGRect local = CGRectMake(-b.size.width / 2, -b.size.height / 2, b.size.width, b.size.height);
    CGRect turned = CGRectApplyAffineTransform(local, shown->affineTransform());
    return CGRectOffset(turned, shown->position().x, shown->position().y);
}

CGFloat UIView::presentationAlpha() const
{
    auto shown = layer_->presentationLayer();
    return shown ? shown->opacity() : alpha();
}

void UIView::animateWithDuration(double duration, std::function<void()> animations)
{
    // The two zeros are the delay and the options.
    animateWithDuration(duration, 0, 0, std::move(animations), nullptr);
}

void UIView::animateWithDuration(double duration, std::function<void()> animations, std::function<void(bool)> completion)
{
    animateWithDuration(duration, 0, 0, std::move(animations), std::move(completion));
}

void UIView::animateWithDuration(double duration, double delay, unsigned options, std::function<void()> animations,
    std::function<void(bool)> completion)
{
    UIViewAnimationBlock::runBlock(duration, delay, options, std::move(animations), std::move(completion));
}

// The settings functions below act on the block that is current, so they belong between this call
// and commitAnimations().
void UIView::beginAnimations(const std::string& animationID, void* context) { UIViewAnimationBlock::begin(animationID, context); }
void UIView::commitAnimations() { UIViewAnimationBlock::commit(); }

void UIView::setAnimationDuration(double duration)
{
    // Outside an animation block there is nothing to set, and the call is ignored; the other block
    // settings work the same way.
    if (auto* block = UIViewAnimationBlock::current())
        block->settings().duration = duration;
}

void UIView::setAnimationDelay(double delay)
{
    if (auto* block = UIViewAnimationBlock::current())
        block->settings().delay = delay;
}

void UIView::setAnimationCurve(UIViewAnimationCurve curve)
{
    if (auto* block = UIViewAnimationBlock::current())
        block->settings().curve = curve;
}

void UIView::setAnimationBeginsFromCurrentState(bool fromCurrentState)
{
    if (auto* block = UIViewAnimationBlock::current())
        block->settings().beginsFromCurrentState = fromCurrentState;
}

void UIView::setAnimationDelegate(const std::shared_ptr<NSObject>& delegate)
{
    if (auto* block = UIViewAnimationBlock::current())
        block->setDelegate(delegate);
}

void UIView::setWillStart(WillStartHandler handler)
{
    if (auto* block = UIViewAnimationBlock::current())
        block->setWillStart(std::move(handler));
}

void UIView::setDidStop(DidStopHandler handler)
{
    if (auto* block = UIViewAnimationBlock::current())
        block->setDidStop(std::move(handler));
}

void UIView::setAnimationsEnabled(bool enabled) { UIViewAnimationBlock::setAnimationsEnabled(enabled); }
bool UIView::areAnimationsEnabled() { return UIViewAnimationBlock::animationsEnabled(); }
