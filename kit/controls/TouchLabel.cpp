/*
 * Turns a label into a link that reacts to touches through delayed messages. A press greys it at
 * once, while moves and lifts change the colour a little later, and a lift inside also queues the
 * action for the target. Two flags carry the state: one picks the rule's colour when drawing, the
 * other refuses new presses until isBlockedRest clears it.
 */
#include "kit/controls/TouchLabel.h"

#include "platform/foundation/NSRunLoop.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/UITouch.h"

namespace {

constexpr double kBlockRest = 0.1;
constexpr double kLookDelay = 0.2;
constexpr double kActionDelay = 0.4;
constexpr CGFloat kRuleMaxWidth = 200;

}

void TouchLabel::initWithFrame(CGRect frame, const std::shared_ptr<NSObject>& target, SelectorWithObject<NSObject> selector)
{
    UILabel::initWithFrame(frame);
    selector_ = std::move(selector);
    delegate_ = target;
}

void TouchLabel::drawRect(CGRect rect)
{
    CGContextRef context = UIGraphicsGetCurrentContext();
    if (hightLited_)
        CGContextSetRGBStrokeColor(context, 0.318, 0.318, 0.318, 1.0);
    else
        CGContextSetRGBStrokeColor(context, 1.0, 1.0, 1.0, 1.0);
    CGContextSetLineWidth(context, 2.0);
    // The rule is as long as the text wrapped at 200 points, not as wide as the label.
    CGFloat width = sizeWithFont(text(), font(), CGSizeMake(kRuleMaxWidth, 9999), NSLineBreakByWordWrapping).width;
    // A 2-point line is centred on its path, so at height 30 a y of 29 covers 28 to 30 and nothing
    // is cut off.
    CGFloat y = bounds().size.height - 1;
    CGPoint segment[] = { { 0, y }, { width, y } };
    CGContextStrokeLineSegments(context, segment, 2);
    UILabel::drawRect(rect);
}

void TouchLabel::changeStateTo(bool highlighted)
{
    setTextColor(highlighted ? UIColor::grayColor() : UIColor::whiteColor());
    hightLited_ = highlighted;
}

void TouchLabel::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    if (isBlocked_)
        return;
    isBlocked_ = true;
    // The last argument waits for the change, so the label is grey before this method returns.
    performSelectorOnMainThread(&TouchLabel::changeStateTo, true, true);
    performSelector(&TouchLabel::isBlockedRest, kBlockRest);
}

void TouchLabel::touchesMoved(const UITouchSet& touches, UIEvent* event)
{
    isBlocked_ = true;
    UITouch* touch = touches.anyObject();
    if (!touch)
        return;
    CGPoint at = touch->locationInView(this);
    CGSize size = frame().size;
    bool inside = at.x >= 0 && at.x <= size.width && at.y >= 0 && at.y <= size.height;
    // Each move queues its own change. The lift's change to white has the same delay and is queued
    // later, so it has the last word.
    performSelector(&TouchLabel::changeStateTo, inside, kLookDelay);
}

void TouchLabel::touchesEnded(const UITouchSet& touches, UIEvent* event)
{
    isBlocked_ = true;
    performSelector(&TouchLabel::changeStateTo, false, kLookDelay);
    UITouch* touch = touches.anyObject();
    // A missing touch gets a point that fails the inside test and so counts as a lift outside.
    CGPoint at = touch ? touch->locationInView(this) : CGPointMake(-1, -1);
    CGSize size = frame().size;
    // A lift on the edge does not count, though a move onto it does.
    if (at.x > 0 && at.x < size.width && at.y > 0 && at.y < size.height) {
        // Turned off before the action is queued, so a second tap cannot queue another during the
        // 0.4 s wait.
        setUserInteractionEnabled(false);
        // The message carries a copy of the selector, so calling setSelector during the wait does
        // not change what is sent.
        if (auto target = delegate_.lock()) {
            // The delayed message holds its receiver, as a delayed perform does.
            NSRunLoop::mainRunLoop().performAfterDelay(Action(target, "TouchLabel.selector", [selector = selector_](NSObject& receiver) {
                selector.performWith(receiver, nullptr);
            }), kActionDelay);
        }
    }
    performSelector(&TouchLabel::isBlockedRest, kBlockRest);
}

void TouchLabel::touchesCancelled(const UITouchSet& touches, UIEvent* event)
{
    // A move blocks without scheduling the end of the block; without this a
    // cancel after a move would leave the label refusing every press.
    isBlocked_ = true;
    performSelector(&TouchLabel::changeStateTo, false, kLookDelay);
    performSelector(&TouchLabel::isBlockedRest, kBlockRest);
}
