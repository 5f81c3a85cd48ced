// The information bubble's outline and dark body, as drawn on a white page.

#include "PinsMediaTest.h"

#include "pins/CNBubbleView.h"
#include "platform/graphics/UIColor.h"
#include "platform/uikit/UIWindow.h"

TEST_F(PinsMediaTest, TheBubblesDarkBodyCoversTheInnerHalfOfItsOutline)
{
    auto page = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 320, 480));
    page->setBackgroundColor(UIColor::whiteColor());
    host->window().addSubview(page);
    auto bubble = alloc_init<CNBubbleView>(&CNBubbleView::initWithFrame, CGRectMake(10, 100, 300, 140));
    bubble->setBackgroundColor(UIColor::clearColor());
    bubble->setCount(3);
    bubble->selectTab(0);
    page->addSubview(bubble);
    host->runLoop();
    auto screen = host->render();
    ASSERT_TRUE(screen);
    // The left side of the body runs along x 1 of the bubble, 1.5 wide: the
    // pixel outside x 1 shows the grey line, the one inside it lies under the
    // 0.8 black that is filled after the line is stroked.
    // The screen is drawn at scale 2: half a point is one pixel.
    const size_t y = (100 + 80) * 2;
    auto outer = screen->pixelAt((10 + 0.5) * 2, y);
    auto inner = screen->pixelAt((10 + 1) * 2, y);
    auto body = screen->pixelAt(60 * 2, y);
    EXPECT_GT(outer.red, 150);
    EXPECT_LT(inner.red, 90);
    EXPECT_NEAR(body.red, 51, 3) << "black at 0.8 over white";
}
