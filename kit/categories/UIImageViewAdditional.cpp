/*
 * Recognises a scroll view's indicator by its shape, resizing mask and tagged superview, and
 * installs a filter on image view alpha changes that singles out its fade to 0.
 */
#include "kit/categories/UIImageViewAdditional.h"

#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIScrollView.h"

bool keepsScrollIndicatorVisible(const UIImageView& imageView, CGFloat alpha)
{
    UIView* superview = imageView.superview();
    // Only an alpha of exactly 0 is held back; partial fades pass.
    if (alpha != 0 || !superview)
        return false;
    // Only a tagged superview is asked for its content size, so the tags
    // belong on scroll views; any other view with the tag keeps nothing.
    long tag = superview->tag();
    if (tag != kAlwaysVisibleVerticalIndicatorTag && tag != kAlwaysVisibleHorizontalIndicatorTag)
        return false;
    auto* scrollView = dynamic_cast<const UIScrollView*>(superview);
    if (!scrollView)
        return false;
    CGRect frame = imageView.frame();
    CGRect scrollFrame = scrollView->frame();
    CGSize content = scrollView->contentSize();
    unsigned mask = imageView.autoresizingMask();
    // The content must be strictly taller than the scroll view: a 3 by 60 image is kept with
    // content 900 in a height of 400, but not with content 400.
    if (tag == kAlwaysVisibleVerticalIndicatorTag)
        return mask == UIViewAutoresizingFlexibleLeftMargin && frame.size.width < 10 && frame.size.height > frame.size.width
            && scrollFrame.size.height < content.height;
    return mask == UIViewAutoresizingFlexibleTopMargin && frame.size.height < 10 && frame.size.height < frame.size.width
        && scrollFrame.size.width < content.width;
}

void installKeptScrollIndicators()
{
    UIImageView::setAlphaFilter([](UIImageView& imageView, CGFloat alpha) { return !keepsScrollIndicatorVisible(imageView, alpha); });
}
