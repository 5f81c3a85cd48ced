#pragma once

#include "platform/uikit/UIControl.h"

// A row of dots, one per page, the current one bright. A tap on the right
// half moves to the next page and on the left half to the previous one,
// sending ValueChanged (unless already at that end).
class UIPageControl : public UIControl {
public:
    static constexpr CGFloat kDotDiameter = 7;
    static constexpr CGFloat kDotSpacing = 16;

    void initWithFrame(CGRect frame) override;

    long numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(long pages);
    // Clamped to the pages there are.
    long currentPage() const { return currentPage_; }
    void setCurrentPage(long page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides);
    const UIColorRef& pageIndicatorTintColor() const { return pageIndicatorTintColor_; }
    void setPageIndicatorTintColor(UIColorRef color);
    const UIColorRef& currentPageIndicatorTintColor() const { return currentPageIndicatorTintColor_; }
    void setCurrentPageIndicatorTintColor(UIColorRef color);
    CGSize sizeForNumberOfPages(long pages) const;

    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void drawRect(CGRect rect) override;

protected:
    bool drawsWithDrawRect() const override { return true; }

private:
    void updateVisibility();

    UIColorRef pageIndicatorTintColor_;
    UIColorRef currentPageIndicatorTintColor_;
    long numberOfPages_ { 0 };
    long currentPage_ { 0 };
    bool hidesForSinglePage_ { false };
};
