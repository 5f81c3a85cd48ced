/*
 * Draws the dots and turns a finished touch into a step of one page. The page count and current
 * page are kept consistent by the setters, which also request the redraw. Setting the page from
 * code sends no event; a tap that changes it does.
 */
#include "platform/uikit/UIPageControl.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/uikit/UITouch.h"

#include <algorithm>

void UIPageControl::initWithFrame(CGRect frame)
{
    UIControl::initWithFrame(frame);
    // The dots leave most of the view unpainted, so what lies behind must show through.
    setOpaque(false);
    pageIndicatorTintColor_ = UIColor::colorWithWhite(1, 0.3);
    currentPageIndicatorTintColor_ = UIColor::whiteColor();
}

void UIPageControl::setNumberOfPages(long pages)
{
    numberOfPages_ = std::max(0L, pages);
    // Clamps the current page again to the new count: on page 4 of 5, a change to 3 pages gives
    // page 2. With no pages it is 0.
    setCurrentPage(currentPage_);
    updateVisibility();
    setNeedsDisplay();
}

void UIPageControl::setCurrentPage(long page)
{
    currentPage_ = std::clamp(page, 0L, std::max(0L, numberOfPages_ - 1));
    setNeedsDisplay();
}

void UIPageControl::setHidesForSinglePage(bool hides)
{
    hidesForSinglePage_ = hides;
    updateVisibility();
}

void UIPageControl::updateVisibility()
{
    if (hidesForSinglePage_)
        setHidden(numberOfPages_ <= 1);
}

void UIPageControl::setPageIndicatorTintColor(UIColorRef color)
{
    pageIndicatorTintColor_ = std::move(color);
    setNeedsDisplay();
}

void UIPageControl::setCurrentPageIndicatorTintColor(UIColorRef color)
{
    currentPageIndicatorTintColor_ = std::move(color);
    setNeedsDisplay();
}

CGSize UIPageControl::sizeForNumberOfPages(long pages) const
{
    // Five pages take 4 * 16 + 7 = 71 points: the spacing runs from one dot's left edge to the
    // next.
    return CGSizeMake(pages > 0 ? (pages - 1) * kDotSpacing + kDotDiameter : 0, 36);
}

void UIPageControl::endTrackingWithTouch(UITouch* touch, UIEvent* event)
{
    UIControl::endTrackingWithTouch(touch, event);
    // A finger lifted outside the control changes nothing.
    if (!touch || !CGRectContainsPoint(bounds(), touch->locationInView(this)))
        return;
    long next = currentPage_ + (touch->locationInView(this).x >= bounds().size.width / 2 ? 1 : -1);
    if (next < 0 || next >= numberOfPages_)
        return;
    setCurrentPage(next);
    // Sent after the page is stored, so a handler reads the new one.
    sendActionsForControlEvents(UIControlEventValueChanged);
}

void UIPageControl::drawRect(CGRect)
{
    auto context = UIGraphicsGetCurrentContext();
    if (!context || numberOfPages_ <= 0)
        return;
    CGSize size = sizeForNumberOfPages(numberOfPages_);
    // Three dots are 39 wide, so in a 100 wide view they start at 30.5, 46.5 and 62.5.
    CGFloat x = (bounds().size.width - size.width) / 2;
    CGFloat y = (bounds().size.height - kDotDiameter) / 2;
    for (long page = 0; page < numberOfPages_; ++page) {
        const auto& color = page == currentPage_ ? currentPageIndicatorTintColor_ : pageIndicatorTintColor_;
        CGContextSetFillColorWithColor(context, color->CGColor());
        CGContextFillEllipseInRect(context, CGRectMake(x + page * kDotSpacing, y, kDotDiameter, kDotDiameter));
    }
}
