/*
 * Checks which view a window's hitTest returns for a point. The parameterized test lays a small
 * view over a full-size one, applies one change to it and sees whether the hit falls through to
 * the view behind. The other tests cover an overridden pointInside, a child outside its parent,
 * and a scaled view. Points are in window coordinates, and no event is passed.
 */
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<UIView> makeView(CGRect frame)
{
    return alloc_init<UIView>(&UIView::initWithFrame, frame);
}

// A view that only answers inside a circle.
class RoundView : public UIView {
public:
    bool pointInside(CGPoint point, UIEvent*) override
    {
        CGRect b = bounds();
        CGFloat dx = point.x - CGRectGetMidX(b), dy = point.y - CGRectGetMidY(b);
        // Compares squared distances, so no root is needed. In a 100 wide view the limit is 2500:
        // the local point (3, 3) gives 47 * 47 * 2 = 4418 and is outside.
        return dx * dx + dy * dy <= (b.size.width / 2) * (b.size.width / 2);
    }
};

struct HitCase {
    const char* name;
    std::function<void(UIView& front)> change;
    bool frontIsHit;
};

class UIViewHitTestingTest : public ::testing::TestWithParam<HitCase> { };

TEST_P(UIViewHitTestingTest, FrontViewIsSkippedWhenItCannotTakeTouches)
{
    HeadlessHost host;
    auto back = makeView(CGRectMake(0, 0, 320, 480));
    auto front = makeView(CGRectMake(100, 100, 100, 100));
    host.window().addSubview(back);
    back->addSubview(front);
    // Applied once the view is in the tree, just before the hit test at its original middle.
    GetParam().change(*front);
    UIView* hit = host.window().hitTest(CGPointMake(150, 150), nullptr);
    EXPECT_EQ(hit, GetParam().frontIsHit ? front.get() : back.get());
}

// The two alpha cases fix the limit: 0.009 is skipped, 0.01 is still hit. "MovedAway" puts the
// front view at -40 to 60 both ways, clear of the point (150, 150).
INSTANTIATE_TEST_SUITE_P(Cases, UIViewHitTestingTest,
    ::testing::Values(
        HitCase { "Plain", [](UIView&) {}, true },
        HitCase { "Hidden", [](UIView& v) { v.setHidden(true); }, false },
        HitCase { "AlphaBelowOnePercent", [](UIView& v) { v.setAlpha(0.009); }, false },
        HitCase { "AlphaAtOnePercent", [](UIView& v) { v.setAlpha(0.01); }, true },
        HitCase { "InteractionOff", [](UIView& v) { v.setUserInteractionEnabled(false); }, false },
        HitCase { "NoBackgroundStillHit", [](UIView& v) { v.setBackgroundColor(nullptr); }, true },
        HitCase { "MovedAway", [](UIView& v) { v.setCenter(CGPointMake(10, 10)); }, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UIViewHitTesting, OverriddenPointInsideDecides)
{
    HeadlessHost host;
    auto back = makeView(CGRectMake(0, 0, 320, 480));
    auto round = alloc_init<RoundView>(&UIView::initWithFrame, CGRectMake(100, 100, 100, 100));
    host.window().addSubview(back);
    back->addSubview(round);
    EXPECT_EQ(host.window().hitTest(CGPointMake(150, 150), nullptr), round.get());
    // The corner of its frame lies outside the circle.
    EXPECT_EQ(host.window().hitTest(CGPointMake(103, 103), nullptr), back.get());
}

TEST(UIViewHitTesting, SubviewsOutsideTheirSuperviewAreNotHit)
{
    HeadlessHost host;
    auto parent = makeView(CGRectMake(0, 0, 100, 100));
    auto child = makeView(CGRectMake(150, 0, 50, 50));
    host.window().addSubview(parent);
    parent->addSubview(child);
    // The child covers x 150 to 200, but its parent ends at 100 and does not contain the point, so
    // the child is not considered and the window itself is the answer.
    EXPECT_EQ(host.window().hitTest(CGPointMake(160, 10), nullptr), host.windowRef().get());
}

TEST(UIViewHitTesting, TransformedViewIsHitWhereItShows)
{
    HeadlessHost host;
    auto view = makeView(CGRectMake(100, 100, 100, 100));
    host.window().addSubview(view);
    view->setTransform(CGAffineTransformMakeScale(0.5, 0.5));
    // Scaling works about the center (150, 150), so half size leaves 125 to 175. The point (110,
    // 110) lies in the old frame but not in this one.
    EXPECT_EQ(view->frame(), CGRectMake(125, 125, 50, 50));
    EXPECT_EQ(host.window().hitTest(CGPointMake(130, 130), nullptr), view.get());
    EXPECT_EQ(host.window().hitTest(CGPointMake(110, 110), nullptr), host.windowRef().get());
    // A null view stands for window coordinates. The point is 5 from the shown corner at 125, and
    // undoing the scale gives 5 / 0.5 = 10.
    CGPoint local = view->convertPointFromView(CGPointMake(130, 130), nullptr);
    EXPECT_NEAR(local.x, 10, 1e-9);
    EXPECT_NEAR(local.y, 10, 1e-9);
}

} // namespace
