#include "kit/controls/DCProgressView.h"

#include "platform/graphics/UIColor.h"

void DCProgressView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    setBackgroundColor(UIColor::colorWithWhite(0.8, 1));
    progressBar_ = alloc<UIView>();
    progressBar_->initWithFrame(CGRectMake(0, 0, 0, frame.size.height));
    progressBar_->setBackgroundColor(UIColor::blueColor());
    addSubview(progressBar_);
}

void DCProgressView::setProgress(float progress)
{
    CGRect bar = progressBar_->frame();
    // Above 1 the bar may outgrow the track; below 0 (or not a number) it is
    // empty rather than a bar of negative width reaching out to the left.
    bar.size.width = progress > 0 ? bounds().size.width * progress : 0;
    if (progress > 0) {
        UIViewRef view = progressBar_;
        UIView::animateWithDuration(0.1, [view, bar] { view->setFrame(bar); });
    } else {
        progressBar_->setFrame(bar);
    }
}
