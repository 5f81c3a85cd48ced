/*
 * Covers the free functions that change one part of a view's frame, the truncation to whole
 * points, and the alpha fade in Utils. A view subclass counts the calls to setFrame, so a helper
 * that reached the right rectangle in two steps would still fail. The fixture derives from the
 * virtual clock test, which lets the fade be sampled on its way and after its end.
 */
#include "kit/categories/UIViewFrameOperations.h"

#include <gtest/gtest.h>

#include <limits>

#include "kit/utils/Utils.h"
#include "support/VirtualClockTest.h"
#include "platform/uikit/UIView.h"

namespace {

// Counts the frames set, to see that each helper sets the frame once.
class CountingView : public UIView {
public:
    void setFrame(CGRect frame) override
    {
        ++frameSets;
        UIView::setFrame(frame);
    }
    int frameSets { 0 };
};

std::shared_ptr<CountingView> viewAt(CGRect frame)
{
    auto view = alloc_init<CountingView>(&CountingView::initWithFrame, frame);
    // Initialising may set the frame too, so the count is cleared and the tests see only later
    // calls.
    view->frameSets = 0;
    return view;
}

class FrameOperations : public VirtualClockTest { };

}

TEST_F(FrameOperations, EachSetterChangesOneFieldWithOneFrameSet)
{
    struct Case {
        const char* name;
        void (*apply)(UIView&);
        CGRect expected;
    };
    const Case cases[] = {
        { "origin", [](UIView& v) { setFrameOrigin(v, CGPointMake(5, 6)); }, { 5, 6, 30, 40 } },
        { "size", [](UIView& v) { setFrameSize(v, CGSizeMake(7, 8)); }, { 10, 20, 7, 8 } },
        { "x", [](UIView& v) { setFrameOriginX(v, -1); }, { -1, 20, 30, 40 } },
        { "y", [](UIView& v) { setFrameOriginY(v, 480); }, { 10, 480, 30, 40 } },
        { "width", [](UIView& v) { setFrameWidth(v, 0); }, { 10, 20, 0, 40 } },
        { "height", [](UIView& v) { setFrameHeight(v, 2.5); }, { 10, 20, 30, 2.5 } },
    };
    for (const Case& c : cases) {
        auto view = viewAt(CGRectMake(10, 20, 30, 40));
        c.apply(*view);
        EXPECT_EQ(view->frame(), c.expected) << c.name;
        EXPECT_EQ(view->frameSets, 1) << c.name;
    }
    auto view = viewAt(CGRectMake(10, 20, 30, 40));
    EXPECT_EQ(originX(*view), 10);
    EXPECT_EQ(originY(*view), 20);
    EXPECT_EQ(wigth(*view), 30);
    EXPECT_EQ(height(*view), 40);
}

TEST_F(FrameOperations, NormalizeTruncatesTowardZero)
{
    // Cutting the fraction turns -3.6 into -3, where rounding down would give -4, and 99.9 into
    // 99.
    auto view = viewAt(CGRectMake(10.7, -3.6, 99.9, 20.2));
    normalize(*view);
    EXPECT_EQ(view->frame(), CGRectMake(10, -3, 99, 20));
    auto other = viewAt(CGRectMake(10.7, -3.6, 99.9, 20.2));
    Utils::normilizeView(*other);
    EXPECT_EQ(other->frame(), view->frame());
    // The centre of this view is (5.5, 3.5), which is cut to (5, 3).
    auto centred = viewAt(CGRectMake(0, 0, 11, 7));
    Utils::normalizeCenter(*centred);
    EXPECT_EQ(centred->center(), CGPointMake(5, 3));
    // Values a 32-bit integer cannot carry are pinned rather than undefined.
    EXPECT_EQ(truncateToInt32(1e12), 2147483647);
    EXPECT_EQ(truncateToInt32(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST_F(FrameOperations, FadeStartsOnlyWhenTheAlphaChanges)
{
    auto view = viewAt(CGRectMake(0, 0, 10, 10));
    // A null view is accepted, and an alpha the view already has starts no animation.
    Utils::changeAlphaOfView(nullptr, 0);
    Utils::changeAlphaOfView(view, 1.0f);
    EXPECT_FALSE(view->hasRunningAnimations());
    Utils::changeAlphaOfView(view, 0.0f);
    // The view's own alpha is final at once; only presentationAlpha moves with the clock.
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_TRUE(view->hasRunningAnimations());
    advance(0.15);
    // Accepts 0.3 to 0.7 at 0.15 s, so the exact curve is left open.
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 0.2);
    advance(0.2);
    EXPECT_FALSE(view->hasRunningAnimations());
}
