/*
 * Places the parts of the card and keeps the page dots and the strip in step. Layout runs from the
 * outside in: setFrame sizes the content area first, then the single pane or the strip inside it,
 * then the title bar and the buttons, each step using sizes set before it. Paging runs both ways,
 * from the strip's offset to the dots and from a tap on the dots to an animated scroll, with
 * scrolling_ blocking the first while the second is under way.
 */
#include "pins/AnimationPopUp.h"

#include "content/ScreenGeometry.h"
#include "pins/UIDescriptionView.h"
#include "platform/media/AVPlayerViewController.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIPageControl.h"
#include "platform/uikit/UIScrollView.h"

#include <cmath>

namespace {

// Moves a rectangle to whole points, since fractional edges blur text and pictures. Origin and
// size are cut separately, so a width of 297.25 becomes 297 wherever the rectangle starts.
CGRect truncated(CGRect rect)
{
    return CGRectMake(std::floor(rect.origin.x), std::floor(rect.origin.y), std::floor(rect.size.width), std::floor(rect.size.height));
}

}

// Centres the fixed 320 by 480 card vertically: a view height of 568 gives y = 44. The dots'
// holder is raised afterwards because setFrame may have brought the drawer above it.
void AnimationPopUp::updateFrame()
{
    setFrame(CGRectMake(0, (screenGeometry.viewHeight - 480) / 2, 320, 480));
    if (pageControllBG_)
        bringSubviewToFront(pageControllBG_.get());
}

void AnimationPopUp::layoutStrip(CGFloat stripWidth, int pages, CGFloat captionTop)
{
    bool drawer = hasDescription();
    // The media starts just below the captions: with a caption top of 2 and a height of 16 they
    // end at 18, which is the tighter of the two margins.
    CGFloat f = drawer ? 18 : 20;
    CGFloat areaWidth = bgView1_->bounds().size.width;
    containerForType2_->setFrame(CGRectMake(0, 0, stripWidth, f + 390));
    // Centring needs the size set above and can leave a fraction, so the truncation comes last. In
    // a content area 304 wide, a strip of 297.25 is centred on 153, starts at 4.375 and ends up at
    // x = 4, 297 wide.
    containerForType2_->setCenter(CGPointMake(areaWidth / 2 + 1, containerForType2_->center().y));
    containerForType2_->setFrame(truncated(containerForType2_->frame()));
    containerForType2_->setScrollEnabled(true);
    CGFloat contentWidth = pages == 2 ? 596 : 1189;
    // One picture or movie spans all the pages, and the strip is a window sliding over it.
    CGRect media = CGRectMake(0, f, contentWidth, 390);
    if (animationImage_)
        animationImage_->setFrame(media);
    if (moviePlayerController_) {
        moviePlayerController_->view()->setFrame(media);
        if (animationMovieSplash_)
            animationMovieSplash_->setFrame(media);
    }
    containerForType2_->setContentOffset(containerForType2Offset_);
    containerForType2_->setPagingEnabled(true);
    containerForType2_->setBounces(true);
    // The content is exactly as tall as the strip, which leaves only sideways scrolling.
    containerForType2_->setContentSize(CGSizeMake(contentWidth, containerForType2_->bounds().size.height));
    CGFloat captionWidth = pages == 2 ? contentWidth / 2 - 4 : contentWidth / 4;
    CGFloat x = pages == 2 ? 2 : 0;
    for (size_t i = 0; i < captions_.size(); ++i) {
        if (pages == 2) {
            // Each caption is 596 / 2 - 4 = 294 wide, so the two cover 2 to 296 and 300 to 594,
            // one on each page.
            captions_[i]->setFrame(CGRectMake(i == 0 ? 2 : 300, captionTop, captionWidth, 16));
            CGPoint centre = captions_[i]->center();
            captions_[i]->setCenter(CGPointMake(std::round(centre.x), std::round(centre.y)));
        } else {
            // Each caption starts at the truncated right edge of the one before, so no gaps or
            // overlaps build up: 297.25 is cut to 297 and the four start at 0, 297, 594 and 891.
            captions_[i]->setFrame(truncated(CGRectMake(x, captionTop, captionWidth, 16)));
            x = captions_[i]->frame().origin.x + captions_[i]->frame().size.width;
        }
        containerForType2_->bringSubviewToFront(captions_[i].get());
    }
}

void AnimationPopUp::setFrame(CGRect frame)
{
    UIView::setFrame(frame);
    // The frame may be set before the card is built; the view then keeps its rectangle and the
    // parts wait for a later call. Once bgView1_ exists, the title bar, title and close button
    // must exist too, as they are used below without a check.
    if (!bgView1_)
        return;
    CGFloat w = frame.size.width;
    CGFloat h = frame.size.height;
    bool drawer = hasDescription();
    bgView1_->setFrame(CGRectMake(8, 44, w - 16, h - 52));
    CGSize area = bgView1_->bounds().size;
    if (type_ == 0) {
        CGRect inner = CGRectMake(4, 8, area.width - 8, area.height - 20);
        if (animationImage_)
            animationImage_->setFrame(inner);
        if (moviePlayerController_) {
            moviePlayerController_->view()->setFrame(inner);
            if (animationMovieSplash_)
                animationMovieSplash_->setFrame(inner);
        }
    } else if ((type_ == 1 || type_ == 2) && containerForType2_) {
        layoutStrip(type_ == 1 ? 298 : 297.25, type_ == 1 ? 2 : 4, 2);
        CGFloat stripHeight = containerForType2_->frame().size.height;
        // With a drawer the dots move right to clear the info button in the middle. For a card 320
        // wide the centre is (254, 408 + 10) with a drawer and (160, 410 + 8) without, so the
        // height is 418 either way.
        CGPoint centre = drawer ? CGPointMake(0.75 * w + 14, stripHeight + 10) : CGPointMake(0.5 * w, stripHeight + 8);
        // The holder is the card's subview; the centre is given in the content area.
        centre = bgView1_->convertPointToView(centre, this);
        pageControllBG_->setCenter(centre);
        pageControllBG_->setFrame(truncated(pageControllBG_->frame()));
    }
    titleBar_->setFrame(CGRectMake(8, 6, w - 16, 30));
    title_->setFrame(CGRectMake(8, 0, titleBar_->frame().size.width - 16, 30));
    CGFloat s = closeButton_->imageForState(UIControlStateNormal) ? closeButton_->imageForState(UIControlStateNormal)->size().width : 30;
    closeButton_->setFrame(CGRectMake(w - (s + 10) + 2, -2, s + 10, s + 10));
    if (drawer && desc_) {
        bringSubviewToFront(desc_.get());
        if (!openInfo_) {
            // Made once and then reused, and tied to the drawer that exists at that moment: a
            // replaced drawer needs a new button too.
            openInfo_ = UIButton::buttonWithType(UIButtonTypeCustom);
            openInfo_->setTag(kOpenInfoTag);
            openInfo_->addTarget(desc_, &UIDescriptionView::infoPressed, UIControlEventTouchUpInside);
        }
        openInfo_->setFrame(CGRectMake((w - 100) / 2, h - 40, 100, 40));
        // Adding a view that is already a subview moves it to the front, so this must follow the
        // raising of the drawer or the drawer would cover the button.
        addSubview(openInfo_);
    }
    if (connectedMediaButton_) {
        bgView1_->addSubview(connectedMediaButton_);
        connectedMediaButton_->setCenter(CGPointMake(34, 417));
    }
}

void AnimationPopUp::scrollViewDidScroll(UIScrollView* scrollView)
{
    if (scrolling_ || !pageControll_ || scrollView != containerForType2_.get())
        return;
    // The width is a divisor below, and it is zero until the strip has been laid out.
    CGFloat width = scrollView->bounds().size.width;
    if (width <= 0)
        return;
    pageControll_->setCurrentPage(static_cast<long>(scrollView->contentOffset().x / width * kPageRule));
}

void AnimationPopUp::scrollViewDidEndScrollingAnimation(UIScrollView*)
{
    scrolling_ = false;
}

void AnimationPopUp::scrollViewWillBeginDragging(UIScrollView*)
{
    // A finger on the strip stops a scroll the dots began, which then never
    // reports its end: the dots would refuse every later tap.
    scrolling_ = false;
}

void AnimationPopUp::pagesChanged(UIPageControl* sender)
{
    if (scrolling_ || !containerForType2_ || !sender)
        return;
    // Raised before the scroll starts, so that its first reports already find the flag set.
    scrolling_ = true;
    containerForType2_->setContentOffset(CGPointMake(containerForType2_->bounds().size.width * sender->currentPage(), 0), true);
}
