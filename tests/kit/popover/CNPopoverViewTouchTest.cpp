/*
 * Presents a popover below a target view in a headless window, then taps the bubble and the space
 * outside it. An Owner counts the two delegate calls and holds the popover, so the counts and the
 * emptied pointer show how the dismissal went.
 */
#include "kit/popover/CNPopoverView.h"

#include <gtest/gtest.h>

#include "content/ScreenGeometry.h"
#include "kit/popover/CNPopoverViewDelegate.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIWindow.h"

namespace {

class Owner : public NSObject, public CNPopoverViewDelegate {
public:
    void willDismissPopoverView(CNPopoverView*) override { ++will; }
    void didDismissPopoverView(CNPopoverView*) override
    {
        ++did;
        // The owner lets go while the popover is still calling its delegate, so the popover has to
        // cope with losing this reference here.
        popoverView.reset();
    }
    int will { 0 };
    int did { 0 };
    std::shared_ptr<CNPopoverView> popoverView;
};

}

TEST(CNPopoverViewTouches, TouchOnTheBubbleStaysAndATouchOutsideClosesOnce)
{
    screenGeometry.viewHeight = 480;
    HeadlessHost host;
    auto target = alloc<UIView>();
    target->initWithFrame(CGRectMake(20, 40, 80, 40));
    host.window().addSubview(target);
    auto owner = alloc_init<Owner>();
    auto content = alloc<UIView>();
    content->initWithFrame(CGRectZero);
    owner->popoverView = alloc_init<CNPopoverView>(&CNPopoverView::initWithContentView, content);
    owner->popoverView->setContentSize(CGSizeMake(240, 110));
    owner->popoverView->setDelegate(owner);
    owner->popoverView->presentPointingAtView(target, host.windowRef(), true);
    host.advance(0.2);

    // The popover spans (0, 82)-(256, 224); its edge outside the content eats touches.
    host.tap(CGPointMake(250, 210));
    host.advance(0.5);
    EXPECT_EQ(owner->will, 0);

    // Both points lie below the bubble's bottom edge at 224. No time passes between the taps, so
    // the second arrives before the dismissal has had its half second.
    host.tap(CGPointMake(160, 400));
    host.tap(CGPointMake(160, 420));
    host.advance(0.5);
    EXPECT_EQ(owner->will, 1);
    EXPECT_EQ(owner->did, 1);
    EXPECT_FALSE(owner->popoverView);
    EXPECT_EQ(host.window().subviews().size(), 1u) << "only the target is left";
}
