/*
 * Checks the rule that keeps a scroll view's indicator at full alpha while the scroll view carries
 * one of two tags and its content overflows. The first test asks the predicate directly and then
 * repeats the same case through the alpha filter of UIImageView. The second lets a real scroll
 * view on a headless host flash and fade its own indicator. The filter is static, so it acts on
 * image views in general, and both tests end by clearing it with a null filter.
 */
#include "kit/categories/UIImageViewAdditional.h"

#include <gtest/gtest.h>

#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIWindow.h"

TEST(UIImageViewAdditional, TaggedScrollViewKeepsItsIndicator)
{
    struct Case {
        const char* name;
        long tag;
        CGRect indicator;
        // Autoresizing mask of the image view. The kept vertical case has 1 and the kept
        // horizontal one 8, while 1 | 8 keeps nothing.
        unsigned mask;
        CGFloat alpha;
        CGSize content;
        bool useScrollView;
        bool kept;
    };
    // Both bars are 3 points thick and lie against an edge of the 300 x 300 parent: 297 + 3 = 300.
    const CGRect vertical = CGRectMake(297, 0, 3, 200);
    const CGRect horizontal = CGRectMake(0, 297, 200, 3);
    const Case cases[] = {
        { "vertical overflow: fade ignored", kAlwaysVisibleVerticalIndicatorTag, vertical, 1, 0, { 300, 900 }, true, true },
        { "vertical content fits exactly", kAlwaysVisibleVerticalIndicatorTag, vertical, 1, 0, { 300, 300 }, true, false },
        { "vertical content shorter", kAlwaysVisibleVerticalIndicatorTag, vertical, 1, 0, { 300, 299 }, true, false },
        { "half alpha passes", kAlwaysVisibleVerticalIndicatorTag, vertical, 1, 0.5, { 300, 900 }, true, false },
        { "untagged scroll view", 0, vertical, 1, 0, { 300, 900 }, true, false },
        { "other mask", kAlwaysVisibleVerticalIndicatorTag, vertical, 1 | 8, 0, { 300, 900 }, true, false },
        { "too wide for an indicator", kAlwaysVisibleVerticalIndicatorTag, CGRectMake(0, 0, 10, 200), 1, 0, { 300, 900 }, true, false },
        { "horizontal overflow", kAlwaysVisibleHorizontalIndicatorTag, horizontal, 8, 0, { 900, 300 }, true, true },
        { "horizontal tag does not keep a vertical bar", kAlwaysVisibleHorizontalIndicatorTag, vertical, 1, 0, { 900, 900 }, true, false },
        { "tag on a plain view keeps nothing", kAlwaysVisibleVerticalIndicatorTag, vertical, 1, 0, { 300, 900 }, false, false },
    };
    for (const Case& c : cases) {
        UIViewRef parent;
        if (c.useScrollView) {
            auto scroll = alloc<UIScrollView>();
            scroll->initWithFrame(CGRectMake(0, 0, 300, 300));
            scroll->setContentSize(c.content);
            parent = scroll;
        } else {
            parent = alloc<UIView>();
            parent->initWithFrame(CGRectMake(0, 0, 300, 300));
        }
        parent->setTag(c.tag);
        auto indicator = alloc<UIImageView>();
        indicator->initWithFrame(c.indicator);
        indicator->setAutoresizingMask(c.mask);
        // The predicate is handed only the indicator, so the tag and content size have to come
        // from its parent. It must be in the tree before it is asked.
        parent->addSubview(indicator);
        indicator->setAlpha(1);
        EXPECT_EQ(keepsScrollIndicatorVisible(*indicator, c.alpha), c.kept) << c.name;
        // The filter is in force for a single setAlpha, so the reset to 1 in the next case runs
        // without it.
        installKeptScrollIndicators();
        indicator->setAlpha(c.alpha);
        UIImageView::setAlphaFilter(nullptr);
        // A kept case drops the 0 and stays at 1; the half-alpha case lets 0.5 through.
        EXPECT_EQ(indicator->alpha(), c.kept ? 1 : c.alpha) << c.name;
    }
}

TEST(UIImageViewAdditional, TaggedScrollViewsIndicatorNeverFadesWhileContentOverflows)
{
    HeadlessHost host;
    installKeptScrollIndicators();
    struct Case {
        const char* name;
        long tag;
        CGFloat contentHeight;
        bool staysVisible;
    };
    const Case cases[] = {
        { "tagged, overflowing", kAlwaysVisibleVerticalIndicatorTag, 900, true },
        { "untagged", 0, 900, false },
    };
    for (const Case& c : cases) {
        auto scroll = alloc<UIScrollView>();
        scroll->initWithFrame(CGRectMake(10, 10, 300, 300));
        scroll->setTag(c.tag);
        scroll->setContentSize(CGSizeMake(300, c.contentHeight));
        host.window().addSubview(scroll);
        scroll->flashScrollIndicators();
        ASSERT_TRUE(scroll->verticalScrollIndicator()) << c.name;
        // Three seconds on the host's clock take the untagged indicator all the way to 0.
        host.advance(3);
        EXPECT_EQ(scroll->verticalScrollIndicator()->alpha(), c.staysVisible ? 1 : 0) << c.name;
        scroll->removeFromSuperview();
    }
    UIImageView::setAlphaFilter(nullptr);
}
