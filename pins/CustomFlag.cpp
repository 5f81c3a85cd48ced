/*
 * Handles one user pin's touches, pulse and saving. A touch on the selected pin lifts it above the
 * finger, moves drag it within fixed limits, and the release turns its centre back into an
 * unzoomed point, which is stored in the record and written to file. Centres on screen include the
 * zoom offset while oldCenter_ does not, so zoomOffset is added on the way to the screen and taken
 * off on the way back. The title bubble is moved along with the pin at each step.
 */
#include "pins/CustomFlag.h"

#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "content/ScreenGeometry.h"
#include "engine/MainTransitionView.h"
#include "content/Store.h"
#include "kit/categories/UIImageAdditional.h"
#include "pins/Pins.h"
#include "pins/UserPinRecords.h"
#include "platform/foundation/CFAbsoluteTime.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UITouch.h"

#include <algorithm>
#include <cmath>

namespace {

std::shared_ptr<MainViewController_Pad> mainScreen() { return MainViewController_Pad::fromStore(); }

// Cuts towards zero: 12.9 gives 12 and -12.9 gives -12.
int toWhole(double value) { return static_cast<int>(std::trunc(value)); }

// The title bubble and its info button follow a dragged pin, the button by
// the same whole-point distance as the bubble.
void moveBubbleAbove(CGPoint pinCentre)
{
    auto pins = Pins::center();
    auto bubble = pins->pinHint();
    if (!bubble)
        return;
    // Read before the bubble moves, because the button below is shifted by the difference between
    // the two centres.
    auto old = bubble->center();
    auto tip = pins->calculatePinPositionForBuuble(pinCentre);
    bubble->setCenter(CGPointMake(tip.x, tip.y - 4));
    auto frame = bubble->frame();
    bubble->setFrame(CGRectMake(toWhole(frame.origin.x), toWhole(frame.origin.y), toWhole(frame.size.width), toWhole(frame.size.height)));
    if (auto info = pins->infoButtonOfHint()) {
        auto c = info->center();
        info->setCenter(CGPointMake(c.x + toWhole(bubble->center().x - old.x), c.y + toWhole(bubble->center().y - old.y)));
    }
}

// How far the pins lie from their stored points at the picture's zoom now.
CGPoint offsetAtZoom(const MainViewController_Pad* main)
{
    auto* scroll = main ? main->scrollViewForMain().get() : nullptr;
    return scroll ? CustomFlag::zoomOffset(scroll->zoomScale(), scroll->maximumZoomScale()) : CGPointMake(0, 0);
}

bool bubbleOpen()
{
    // A bubble faded out to alpha 0 may still exist, and counts as closed.
    auto bubble = Pins::center()->pinHint();
    return bubble && bubble->alpha() != 0;
}

} // namespace

void CustomFlag::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    setUserInteractionEnabled(true);
    flagimg_ = alloc_init<UIImageView>(static_cast<void (UIImageView::*)(UIImageRef)>(&UIImageView::initWithImage), imageFromResource("flagscustom.png"));
    flagimg_->setFrame(CGRectMake(0, 0, 23.25, 30.75));
    flagimg_->setContentMode(UIViewContentModeScaleAspectFit);
    flagimg_->setCenter(CGPointMake(frame.size.width / 2, frame.size.height / 2));
    flagimg_->setUserInteractionEnabled(true);
    addSubview(flagimg_);
    // The clock starts at creation, so startanimation does nothing during the pin's first half
    // second.
    animatetimer_ = CFAbsoluteTimeGetCurrent();
}

void CustomFlag::fileUnder(std::string part, std::string view, std::string key)
{
    part_ = std::move(part);
    view_ = std::move(view);
    key_ = std::move(key);
}

Value* CustomFlag::dict() const
{
    return userPinRecordFiledUnder(part_, view_, key_);
}

void CustomFlag::removeRecord() const
{
    // Whatever lies under the id goes, a record or not.
    if (auto* records = userPinsFiledUnder(part_, view_))
        records->remove(key_);
}

CGPoint CustomFlag::zoomOffset(double z, double m)
{
    if (z <= 1)
        return CGPointMake(0, 0);
    // Zoom bouncing is off, so the picture never goes past its maximum.
    const float k = static_cast<float>(std::min(z, m)) - 1;
    return CGPointMake(k * -8.0f * 0.35f, k * 15.0f * 0.55f);
}

void CustomFlag::placeOnPicture(UIView& pin, CGPoint unzoomed, const UIScrollView& picture)
{
    // The maximum and the point are captured by value, so the callback needs no reference to the
    // picture or to this call's arguments.
    const double maximum = picture.maximumZoomScale();
    picture.placeAgainstZoom(pin, [unzoomed, maximum](CGFloat z) {
        const auto d = zoomOffset(z, maximum);
        return CGPointMake(unzoomed.x + d.x, unzoomed.y + d.y);
    });
}

void CustomFlag::startanimation()
{
    const double now = CFAbsoluteTimeGetCurrent();
    // Keeps a second call from starting another chain beside the running one. A step lasts 0.6
    // seconds, so the call made when it completes gets past this limit.
    if (now - animatetimer_ < 0.5)
        return;
    animatetimer_ = now;
    // The blocks own the pin, so a pulsing pin stays alive until animate_ is cleared and the chain
    // has ended.
    auto self = this->self<CustomFlag>();
    UIView::animateWithDuration(0.6, [self] {
        if (self->animate_)
            self->flagimg_->setAlpha(self->flagimg_->alpha() == 1 ? 0.4 : 1);
        else
            self->flagimg_->setAlpha(1);
    }, [self](bool) {
        // A pin let go mid-pulse takes one more step, back to full strength,
        // rather than staying faint.
        if (self->animate_ || self->flagimg_->alpha() != 1)
            self->startanimation();
    });
}

void CustomFlag::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    // Kept before any lift, so that touchesEnded can put an unmoved pin back.
    startCenter_ = center();
    inDragState_ = true;
    auto main = mainScreen();
    auto pins = Pins::center();
    auto selected = pins->lastCustomPinSelected();
    // Only the selected pin with its bubble open is lifted. A touch on another pin just stops the
    // selected one's pulse; the new choice is made on release, in saveNewPlace.
    if (!main || !bubbleOpen() || selected.get() != this) {
        if (selected && selected.get() != this)
            selected->setAnimate(false);
        return;
    }
    main->hideMenu();
    auto* touch = touches.anyObject();
    auto lift = touch->locationInView(main->mainViewInScrollView().get());
    // The pin rides 40 points above the finger, as it does in touchesMoved, so it does not jump
    // when the drag begins. If that is higher than the main view's point at y 20, it stops there.
    lift.y -= 40;
    auto top = main->mainView()->convertPointToView(CGPointMake(10, 20), main->mainViewInScrollView().get());
    if (lift.y < top.y)
        lift.y = top.y;
    pins->animateBubblePointerTo(toWhole(pins->pinHint()->frame().size.width / 2));
    auto self = this->self<CustomFlag>();
    UIView::animateWithDuration(0.2, 0, UIViewAnimationOptionBeginFromCurrentState, [self, lift] {
        self->setCenter(lift);
        moveBubbleAbove(lift);
    }, nullptr);
}

void CustomFlag::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    isMoved_ = true;
    Pins::center()->fadeOutInfoBubble(0.3);
    if (!animate_ || !superview())
        return;
    auto p = touches.anyObject()->locationInView(superview());
    // A finger at (300, 50) would put the pin at (300, 10), which is held to (295, 16).
    setCenter(CGPointMake(std::clamp<double>(p.x, 12, 295), std::clamp<double>(p.y - 40, 16, 370)));
    if (bubbleOpen())
        moveBubbleAbove(center());
}

void CustomFlag::touchesEnded(const UITouchSet& touches, UIEvent*)
{
    // animate_ must be set before the pulse starts, since the first step reads it to choose
    // between fading and full strength.
    if (!animate_ && touches.anyObject() && touches.anyObject()->tapCount() == 1) {
        animate_ = true;
        startanimation();
    }
    auto pins = Pins::center();
    if (!isMoved_ && bubbleOpen() && pins->lastCustomPinSelected().get() == this) {
        // A tap on the selected pin lifts it for a drag; let go unmoved, it
        // returns where it was and nothing is saved.
        auto self = this->self<CustomFlag>();
        auto start = startCenter_;
        UIView::animateWithDuration(0.2, [self, start] {
            self->setCenter(start);
            moveBubbleAbove(start);
        });
        inDragState_ = false;
        return;
    }
    isMoved_ = false;
    saveNewPlace();
    inDragState_ = false;
}

void CustomFlag::touchesCancelled(const UITouchSet&, UIEvent*)
{
    if (!inDragState_)
        return;
    inDragState_ = false;
    isMoved_ = false;
    auto self = this->self<CustomFlag>();
    // The place is worked out from the unzoomed oldCenter_ and not from startCenter_, because a
    // pinch may have changed the zoom since the touch began. At zoom 2, (100, 100) shows at (97.2,
    // 108.25).
    auto d = offsetAtZoom(mainScreen().get());
    CGPoint place = CGPointMake(oldCenter_.x + d.x, oldCenter_.y + d.y);
    UIView::animateWithDuration(0.2, 0, UIViewAnimationOptionBeginFromCurrentState, [self, place] {
        self->setCenter(place);
        if (bubbleOpen())
            moveBubbleAbove(place);
    }, nullptr);
}

void CustomFlag::saveNewPlace()
{
    auto main = mainScreen();
    auto pins = Pins::center();
    auto self = this->self<CustomFlag>();
    // Makes this the selected pin, which the next touchesBegan and touchesEnded compare against.
    pins->setLastCustomPinSelected(self);
    auto d = offsetAtZoom(main.get());
    auto c = center();
    // The record may have been deleted meanwhile; the pin then keeps its new place only in
    // oldCenter_.
    if (auto* record = dict()) {
        // On the inverse picture x is stored mirrored: with a view width of 320, an unzoomed 100
        // is saved as 228. oldCenter_ below stays unmirrored, as the pin stands on screen.
        const double x = main && main->isInverse() ? d.x - c.x + screenGeometry.viewWidth + 8 : c.x - d.x;
        auto& fields = *record->asDictionary();
        fields.set("x", Value(stringWithFormat("%f", x)));
        fields.set("y", Value(stringWithFormat("%f", c.y - d.y)));
    }
    oldCenter_ = CGPointMake(c.x - d.x, c.y - d.y);
    // The new place must survive a kill at any moment.
    Store::instance()->saveCustomPinsToFile();
    // Comes last, so the main screen finds the selection, the record and oldCenter_ already up to
    // date.
    if (main)
        main->customFlagSelected(this);
}
