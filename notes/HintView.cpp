/*
 * Fades between hint texts and pulses the whole line. setHint writes into the hidden label and
 * swaps the two, while pulse calls itself again after each fade, in the other direction, until a
 * "nHideBubbleView" notification clears pulsing_.
 */
#include "notes/HintView.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/quartz/CALayer.h"

void HintView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::clearColor());
    setAlpha(0);
    for (auto& label : labels_) {
        label = alloc_init<UILabel>(&UILabel::initWithFrame, bounds());
        label->setFont(UIFont::systemFontOfSize(12));
        label->setTextColor(UIColor::orangeColor());
        label->setTextAlignment(NSTextAlignmentCenter);
        label->setBackgroundColor(UIColor::clearColor());
        addSubview(label);
    }
    // Label 1 starts as the visible one, so the first setHint fills label 0.
    labels_[0]->setAlpha(0);
    currentHint_ = 1;
    NSNotificationCenter::defaultCenter().addObserver(self<HintView>(), &HintView::stopHintAnimation, "nHideBubbleView");
}

void HintView::setHint(const std::string& text)
{
    // Flips between 0 and 1.
    int next = 1 - currentHint_;
    labels_[next]->setText(text);
    auto shown = labels_[currentHint_];
    auto hidden = labels_[next];
    UIView::animateWithDuration(0.5, [shown, hidden] {
        shown->setAlpha(0);
        hidden->setAlpha(1);
    });
    currentHint_ = next;
}

void HintView::beginAnimation()
{
    pulsing_ = true;
    pulse(true);
}

void HintView::pulse(bool appear)
{
    // A delayed call may still be pending when the pulsing is stopped; it ends here.
    if (!pulsing_)
        return;
    // Held weakly, so a pending pulse does not keep the line alive.
    std::weak_ptr<HintView> weak = self<HintView>();
    UIView::animateWithDuration(3.0, 0, UIViewAnimationOptionAllowUserInteraction | (appear ? UIViewAnimationOptionCurveEaseOut : UIViewAnimationOptionCurveEaseIn),
        [weak, appear] {
            if (auto line = weak.lock())
                line->setAlpha(appear ? 1 : 0);
        },
        [weak, appear](bool) {
            NSRunLoop::mainRunLoop().dispatchAfter(0.1, [weak, appear] {
                if (auto line = weak.lock())
                    line->pulse(!appear);
            });
        });
}

void HintView::stopHintAnimation(const NSNotification&)
{
    // Cleared before the animations are removed: their completion still schedules one more pulse,
    // which must find the flag false.
    pulsing_ = false;
    layer()->removeAllAnimations();
    for (auto& label : labels_)
        label->layer()->removeAllAnimations();
    // A pulse sets the line's alpha to where it is heading, 0 on every second
    // one: stopped there, the line would stay invisible for good.
    setAlpha(1);
}
