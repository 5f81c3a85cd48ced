/*
 * Drives a zoomable scroll view with simulated touches and stepped time, and checks what it holds,
 * reports and draws. The fixture puts one content view as large as the viewport into the scroll
 * view and gives it a delegate that logs messages, so a case acts, lets time run and compares. An
 * animated zoom has two states: the scale the scroll view holds changes within the call, while the
 * presentation layers show the picture on its way. Cases that read both depend on the exact times
 * advanced, which catch an animation midway or find it finished.
 */
#include "platform/host/HeadlessHost.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIPanGestureRecognizer.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIScrollViewDelegate.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The animated zooms the cases go through, each from one scale to another.
struct AnimatedZoom {
    const char* name;
    CGFloat from;
    // Run on a scroll view that has already settled at `from`, and expected to finish at `to`.
    std::function<void(UIScrollView&)> zoom;
    CGFloat to;
};
// The rectangle is half of the 320 by 480 view each way, so filling the view with it takes a scale
// of 320 / 160 = 2.
const AnimatedZoom animatedZooms[] {
    { "back to 1", 2, [](UIScrollView& s) { s.setZoomScale(1, true); }, 1 },
    { "onto a rectangle", 1, [](UIScrollView& s) { s.zoomToRect(CGRectMake(160, 240, 160, 240), true); }, 2 },
};

// Where the views that keep their size lie in the content at a zoom scale:
// away from their unzoomed points, more the more it is zoomed.
CGPoint placeAtScale(CGPoint unzoomed, CGFloat scale)
{
    // At scale 1 both terms vanish and the point comes back unchanged; at 2, (100, 100) becomes
    // (97, 112). The squared term makes the path uneven: at 1.5 y is 105, while halfway between
    // 100 and 112 is 106, so a place merely interpolated between the two ends would fail the
    // checks.
    return CGPointMake(unzoomed.x - 3 * (scale - 1), unzoomed.y + 4 * (scale * scale - 1));
}

// Zooms `content` and logs the delegate messages (did-scroll and did-zoom only once each in a row).
class ZoomDelegate : public NSObject, public UIScrollViewDelegate {
public:
    UIView* viewForZoomingInScrollView(UIScrollView*) override { return content.get(); }
    void scrollViewWillBeginZooming(UIScrollView*, UIView*) override { add("willBeginZooming"); }
    void scrollViewDidZoom(UIScrollView* scroll) override
    {
        add("didZoom");
        // Recorded apart from the log, because the log merges repeats and would hide a second
        // did-zoom. The scale is read from the scroll view to prove that it is already up to date
        // when the delegate is told.
        zooms.push_back(scroll->zoomScale());
        // The place is handed over as a function of the scale, not as a point, so that it can be
        // worked out again for scales between the two ends of an animated zoom.
        for (auto& [view, unzoomed] : kept)
            scroll->placeAgainstZoom(*view, [unzoomed](CGFloat s) { return placeAtScale(unzoomed, s); });
    }
    void scrollViewDidEndZooming(UIScrollView*, UIView*, CGFloat scale) override
    {
        add("didEndZooming");
        endScale = scale;
        ++ends;
    }
    void scrollViewWillBeginDragging(UIScrollView*) override { add("willBeginDragging"); }
    void scrollViewDidEndDragging(UIScrollView*, bool decelerate) override { add(decelerate ? "didEndDragging decelerate" : "didEndDragging"); }
    void scrollViewDidScroll(UIScrollView*) override { add("didScroll"); }
    void scrollViewDidEndDecelerating(UIScrollView*) override { add("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(UIScrollView*) override { add("didEndScrollingAnimation"); }

    void add(const std::string& entry)
    {
        // Compares with the last entry only, so alternating messages are still logged in full, and
        // a count of equal messages can't be taken from the log.
        if (log.empty() || log.back() != entry)
            log.push_back(entry);
    }
    bool saw(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }

    std::shared_ptr<UIView> content;
    // Views in the content that keep their size on screen, as pins do, and
    // the points their places at a zoom scale are worked out from.
    std::vector<std::pair<std::shared_ptr<UIView>, CGPoint>> kept;
    std::vector<std::string> log;
    // The scale each did-zoom found, and how many zooms ended.
    std::vector<CGFloat> zooms;
    int ends { 0 };
    CGFloat endScale { 0 };
};

class UIScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // View and content have the same size, so at scale 1 the only offset inside the content is
        // (0, 0), and at 2 the offsets reach (320, 480).
        scroll = alloc_init<UIScrollView>(&UIScrollView::initWithFrame, CGRectMake(0, 0, 320, 480));
        delegate = alloc_init<ZoomDelegate>();
        delegate->content = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 320, 480));
        scroll->addSubview(delegate->content);
        scroll->setContentSize(CGSizeMake(320, 480));
        scroll->setDelegate(delegate);
        // The minimum is left at its default, and the case without zoom bouncing expects that to
        // be 1.
        scroll->setMaximumZoomScale(2);
        host.window().addSubview(scroll);
    }

    // Declared first, so it is built before the two pointers below and destroyed after them.
    HeadlessHost host;
    std::shared_ptr<UIScrollView> scroll;
    std::shared_ptr<ZoomDelegate> delegate;
};

TEST_F(UIScrollViewTest, PinchZoomsAboutTheFingersAndKeepsOffsetsInside)
{
    // Fingers 100 apart around (160, 240) spread to 180 apart: scale 1.8.
    host.pinch(CGPointMake(160, 240), 100, 180);
    host.advance(1);
    EXPECT_NEAR(scroll->zoomScale(), 1.8, 0.01);
    EXPECT_NEAR(scroll->contentSize().width, 320 * 1.8, 0.5);
    // The content point under the fingers' centre stays under it.
    EXPECT_NEAR(scroll->contentOffset().x, 160 * 1.8 - 160, 1);
    // At scale 1 the centre lies over content point (160, 240). At 1.8 that point is drawn at
    // (288, 432), so the offset has to be (128, 192).
    EXPECT_NEAR(scroll->contentOffset().y, 240 * 1.8 - 240, 1);
    // The expected transform is built from the scale read back, not from 1.8, so it can be
    // compared exactly.
    EXPECT_EQ(delegate->content->transform(), CGAffineTransformMakeScale(scroll->zoomScale(), scroll->zoomScale()));
    EXPECT_TRUE(delegate->saw("willBeginZooming"));
    EXPECT_TRUE(delegate->saw("didZoom"));
    EXPECT_EQ(delegate->log.back(), "didEndZooming");
    EXPECT_NEAR(delegate->endScale, 1.8, 0.01);
}

TEST_F(UIScrollViewTest, PinchBeyondTheMaximumBouncesBack)
{
    // Spreading from 60 to 240 asks for a scale of 4, twice the maximum.
    host.pinch(CGPointMake(160, 240), 60, 240);
    // Checked before time runs, while the zoom is either still past the limit or already on its
    // way back.
    EXPECT_TRUE(scroll->zoomScale() > 2 || scroll->isZoomBouncing());
    host.advance(1);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(delegate->log.back(), "didEndZooming");
    CGPoint offset = scroll->contentOffset();
    EXPECT_GE(offset.x, 0);
    // At scale 2 the content is 640 by 960; less the 320 by 480 view, that leaves offsets up to
    // (320, 480).
    EXPECT_LE(offset.x, 320);
    EXPECT_LE(offset.y, 480);
}

TEST_F(UIScrollViewTest, WithoutZoomBouncingTheScaleStopsAtTheLimit)
{
    scroll->setBouncesZoom(false);
    // Closing from 100 to 40 asks for a scale of 0.4. No time is advanced before the check, so an
    // animated return to 1 would not pass.
    host.pinch(CGPointMake(160, 240), 100, 40);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
}

TEST_F(UIScrollViewTest, ZoomToRectShowsTheRectangle)
{
    scroll->zoomToRect(CGRectMake(160, 240, 160, 240), false);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2);
    // The rectangle's origin (160, 240) doubled, which is also the largest offset at this scale.
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(320, 480));
    scroll->setZoomScale(1, true);
    host.advance(0.5);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 0));
    EXPECT_EQ(delegate->log.back(), "didEndZooming");
}

TEST_F(UIScrollViewTest, AnAnimatedZoomToTheScaleShownTellsTheDelegateNothing)
{
    scroll->setZoomScale(1, true);
    host.advance(0.5);
    // The log's front is read only when the check fails, and then the log has an entry, so an
    // empty log is never asked for its front.
    EXPECT_TRUE(delegate->log.empty()) << delegate->log.front();
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
}

TEST_F(UIScrollViewTest, AnAnimatedZoomTakesItsScaleAtOnceAndTellsTheDelegateOnceWithinTheCall)
{
    // The picture moves over time; whoever the delegate is finds the new
    // scale when told, and nothing more until the zoom has ended.
    for (const auto& c : animatedZooms) {
        SCOPED_TRACE(c.name);
        scroll->setZoomScale(c.from, false);
        host.advance(1);
        // Cleared after the jump to the starting scale, whose own messages must not be counted
        // with those of the zoom under test.
        delegate->zooms.clear();
        delegate->ends = 0;
        c.zoom(*scroll);
        EXPECT_DOUBLE_EQ(scroll->zoomScale(), c.to);
        // Compared before any time passes: one entry, already holding the final scale.
        EXPECT_EQ(delegate->zooms, std::vector<CGFloat> { c.to });
        host.advance(0.15);
        CGFloat shown = delegate->content->layer()->presentationLayer()->affineTransform().a;
        // Both bounds are strict, so the picture must have left the start and not yet reached the
        // end.
        EXPECT_GT(shown, std::min(c.from, c.to));
        EXPECT_LT(shown, std::max(c.from, c.to));
        EXPECT_EQ(delegate->ends, 0);
        host.advance(0.5);
        // Still one entry after 0.65 seconds: the frames in between are not reported as zooms.
        EXPECT_EQ(delegate->zooms.size(), 1u);
        EXPECT_EQ(delegate->ends, 1);
        EXPECT_DOUBLE_EQ(delegate->endScale, c.to);
        EXPECT_DOUBLE_EQ(delegate->content->layer()->presentationLayer()->affineTransform().a, c.to);
    }
}

// The scale a view shows on screen now: its own and its superviews', as drawn.
CGFloat shownScale(const UIView& view)
{
    CGFloat scale = 1;
    // Multiplies up to the root, where superview() is null. A pin drawn at 0.5 inside content
    // drawn at 2 gives 1. The `a` entry equals the scale only for views that are not rotated.
    for (const UIView* v = &view; v; v = v->superview())
        scale *= v->layer()->presentationLayer()->affineTransform().a;
    return scale;
}

TEST_F(UIScrollViewTest, AViewPlacedAgainstTheZoomKeepsItsSizeAndPlaceWhileAnAnimatedZoomMoves)
{
    // Placed in the delegate's did-zoom, as the pins are, and placed in the
    // middle of the zoom by a view that came then.
    // Its size on screen is 1 and it lies where its place at the scale shown puts it.
    auto expectKept = [this](UIView& view, CGPoint unzoomed) {
        // The expected place is worked out from the scale drawn at this moment, so the check holds
        // for any timing curve of the animation.
        CGFloat picture = shownScale(*delegate->content);
        EXPECT_NEAR(shownScale(view), 1, 1e-9);
        CGPoint place = placeAtScale(unzoomed, picture);
        // The position is in the content's own coordinates, the same ones placeAtScale() works in,
        // so the content's scale is not applied to it again.
        CGPoint shown = view.layer()->presentationLayer()->position();
        EXPECT_NEAR(shown.x, place.x, 1e-9);
        EXPECT_NEAR(shown.y, place.y, 1e-9);
    };
    for (const auto& c : animatedZooms) {
        SCOPED_TRACE(c.name);
        const CGPoint pinPoint = CGPointMake(100, 100), latePoint = CGPointMake(200, 300);
        auto pin = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 24, 32));
        auto late = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 24, 32));
        delegate->content->addSubview(pin);
        // Must be set before the scale below, since the pin gets its first place from the
        // delegate's did-zoom. Assigning the whole list also drops the views of the previous
        // round.
        delegate->kept = { { pin, pinPoint } };
        scroll->setZoomScale(c.from, false);
        host.advance(1);
        expectKept(*pin, pinPoint);

        c.zoom(*scroll);
        // Eight steps of 0.04 seconds follow the zoom for 0.32 seconds, and both views are checked
        // at each step rather than only at the end.
        for (int frame = 1; frame <= 8; ++frame) {
            host.advance(0.04);
            SCOPED_TRACE(frame);
            if (frame == 3) {
                delegate->content->addSubview(late);
                delegate->kept.push_back({ late, latePoint });
                // The zoom's single did-zoom was sent within the call, before this view came, so
                // the view has to be placed by hand. The entry in `kept` serves only later
                // did-zooms.
                scroll->placeAgainstZoom(*late, [latePoint](CGFloat s) { return placeAtScale(latePoint, s); });
            }
            CGFloat picture = shownScale(*delegate->content);
            // Up to the sixth frame, at 0.24 seconds, the picture must be clearly between the two
            // scales; after that it may have arrived.
            if (frame < 7) {
                EXPECT_GT(picture, std::min(c.from, c.to) + 0.01) << "the picture is on its way";
                EXPECT_LT(picture, std::max(c.from, c.to) - 0.01) << "the picture is on its way";
            }
            expectKept(*pin, pinPoint);
            // Includes the frame in which the view was added, so it has to be right at once and
            // not from the next step on.
            if (frame >= 3) {
                expectKept(*late, latePoint);
            }
        }
        host.advance(0.5);
        expectKept(*pin, pinPoint);
        expectKept(*late, latePoint);
        // The view's own scale undoes the content's: 0.5 in content at 2. These are the model
        // values, which must agree with the picture once it rests.
        EXPECT_DOUBLE_EQ(pin->transform().a, 1 / c.to);
        EXPECT_EQ(pin->center(), placeAtScale(pinPoint, c.to));
        pin->removeFromSuperview();
        late->removeFromSuperview();
    }
}

TEST_F(UIScrollViewTest, APinchOrADragBegunDuringAnAnimatedZoomTakesOverFromWhatIsShown)
{
    // The picture stops where it is shown and follows the fingers from
    // there: no jump to the scale and offset the zoom was going to.
    struct Case {
        const char* name;
        std::vector<CGPoint> down;
        std::vector<CGPoint> moved;
        // The scale the gesture makes of the one shown.
        CGFloat factor;
    };
    // The pinch spreads from 100 to 120 apart, a factor of 1.2, with its middle staying at (160,
    // 240). The drag moves one finger 40 points up and leaves the scale alone.
    const Case cases[] {
        { "a pinch", { { 110, 240 }, { 210, 240 } }, { { 100, 240 }, { 220, 240 } }, 1.2 },
        { "a drag", { { 160, 300 } }, { { 160, 260 } }, 1 },
    };
    auto fingers = [](const std::vector<CGPoint>& points, UITouchPhase phase) {
        std::vector<UIFingerReport> reports;
        // The index serves as the finger's number, so the began, moved and ended reports built
        // from lists of one length speak of the same fingers.
        for (size_t i = 0; i < points.size(); ++i)
            reports.push_back({ static_cast<int>(i), phase, points[i] });
        return reports;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scroll->setZoomScale(2, false);
        host.advance(1);
        delegate->ends = 0;
        scroll->setZoomScale(1, true);
        // A tenth of a second catches the zoom from 2 to 1 well before its end.
        host.advance(0.1);
        host.touches(fingers(c.down, UITouchPhaseBegan));
        // Read after the touch and before the move, with no time advanced in between, so these are
        // the values the gesture has to start from.
        const CGFloat shown = shownScale(*delegate->content);
        const CGPoint shownOffset = scroll->layer()->presentationLayer()->bounds().origin;
        ASSERT_GT(shown, 1.2) << "the picture is on its way";
        ASSERT_LT(shown, 1.8) << "the picture is on its way";
        // The content point under the fingers' middle.
        CGPoint middle = CGPointMake((c.down.front().x + c.down.back().x) / 2, (c.down.front().y + c.down.back().y) / 2);
        // Adding the offset gives the point in the scaled content, and dividing by the scale gives
        // it unzoomed. With scale 1.5 and offset (80, 120), the middle (160, 240) lies over (240 /
        // 1.5, 360 / 1.5) = (160, 240).
        CGPoint underFingers = CGPointMake((middle.x + shownOffset.x) / shown, (middle.y + shownOffset.y) / shown);

        host.touches(fingers(c.moved, UITouchPhaseMoved));
        // From a picture at 1.5 the pinch must give 1.8; starting from the zoom's target of 1 it
        // would give 1.2.
        EXPECT_NEAR(scroll->zoomScale(), shown * c.factor, 1e-9);
        EXPECT_NEAR(shownScale(*delegate->content), scroll->zoomScale(), 1e-9) << "the zoom's animation has stopped";
        EXPECT_EQ(scroll->layer()->presentationLayer()->bounds().origin, scroll->contentOffset());
        if (c.factor != 1) {
            EXPECT_NEAR((middle.x + scroll->contentOffset().x) / scroll->zoomScale(), underFingers.x, 1e-6);
            EXPECT_NEAR((middle.y + scroll->contentOffset().y) / scroll->zoomScale(), underFingers.y, 1e-6);
        } else {
            // The translation is asked of the recognizer instead of assumed to be the finger's 40
            // points, so the check does not depend on how much of the move the pan counts. A
            // finger going up has a negative translation and raises the offset.
            CGPoint t = scroll->panGestureRecognizer()->translationInView(scroll.get());
            EXPECT_NEAR(scroll->contentOffset().x, shownOffset.x - t.x, 1e-6);
            EXPECT_NEAR(scroll->contentOffset().y, shownOffset.y - t.y, 1e-6);
        }
        host.touches(fingers(c.moved, UITouchPhaseEnded));
        host.advance(1);
        if (c.factor != 1) {
            EXPECT_EQ(delegate->ends, 1) << "the pinch ends its zoom once";
        }
        EXPECT_DOUBLE_EQ(shownScale(*delegate->content), scroll->zoomScale());
    }
}

TEST_F(UIScrollViewTest, DragScrollsTheContentAndGlides)
{
    scroll->setContentSize(CGSizeMake(320, 2000));
    host.drag(CGPointMake(160, 400), CGPointMake(160, 200), 0.2, 10);
    CGFloat afterDrag = scroll->contentOffset().y;
    // The finger travels 200 points; up to 20 of them may be lost before the pan begins.
    EXPECT_GT(afterDrag, 180);
    host.advance(3);
    EXPECT_GT(scroll->contentOffset().y, afterDrag) << "a quick lift glides on";
    EXPECT_LE(scroll->contentOffset().y, 2000 - 480);
    EXPECT_EQ(delegate->log.front(), "willBeginDragging");
    EXPECT_TRUE(delegate->saw("didEndDragging decelerate"));
    EXPECT_EQ(delegate->log.back(), "didEndDecelerating");
}

TEST_F(UIScrollViewTest, DragPastTheTopBouncesBackWhenBouncing)
{
    scroll->setContentSize(CGSizeMake(320, 2000));
    host.touchDown(CGPointMake(160, 100));
    host.advance(0.1);
    host.touchMove(CGPointMake(160, 200));
    // Pulling down by 100 at the top takes the offset below zero while the finger is still down.
    EXPECT_LT(scroll->contentOffset().y, 0);
    host.advance(0.5);
    host.touchUp();
    host.advance(1);
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(0, 0));

    // The same pull again, now expected to leave the offset at exactly 0 during the touch, not
    // only after it.
    scroll->setBounces(false);
    host.touchDown(CGPointMake(160, 100));
    host.advance(0.1);
    host.touchMove(CGPointMake(160, 200));
    EXPECT_EQ(scroll->contentOffset().y, 0);
    host.touchUp();
}

TEST_F(UIScrollViewTest, PagingSettlesOnAPage)
{
    scroll->setPagingEnabled(true);
    scroll->setContentSize(CGSizeMake(320 * 3, 480));
    host.drag(CGPointMake(300, 240), CGPointMake(100, 240), 0.5, 10);
    host.advance(1);
    // The drag covers 200 of a page's 320 points, more than half, so the next page is taken.
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(320, 0));
    // A short slow drag falls back to the page it started on.
    host.drag(CGPointMake(200, 240), CGPointMake(150, 240), 1.0, 10);
    host.advance(1);
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(320, 0));
    EXPECT_EQ(delegate->log.back(), "didEndDecelerating");
}

TEST_F(UIScrollViewTest, AnimatedOffsetMayBeNegativeAndReportsItsEnd)
{
    scroll->setContentOffset(CGPointMake(-40, 0), true);
    host.advance(0.5);
    // The content just fills the view, so -40 lies outside it; an offset set by code is neither
    // clamped nor bounced back.
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(-40, 0));
    EXPECT_EQ(delegate->log.back(), "didEndScrollingAnimation");
}

TEST_F(UIScrollViewTest, ContentButtonGetsATapButADragGoesToTheScrollView)
{
    scroll->setContentSize(CGSizeMake(320, 2000));
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(100, 100, 120, 60));
    delegate->content->addSubview(button);
    int taps = 0;
    struct Counter : NSObject {
        int* taps;
        void tapped() { (*taps)++; }
    };
    auto counter = alloc_init<Counter>();
    // The counter holds only a pointer to the local count, which has to be set before the first
    // tap.
    counter->taps = &taps;
    button->addTarget(counter, &Counter::tapped, UIControlEventTouchUpInside);

    host.tap(CGPointMake(160, 130));
    EXPECT_EQ(taps, 1);

    // A quick drag that starts on the button scrolls and never reaches it.
    host.drag(CGPointMake(160, 130), CGPointMake(160, 60), 0.1, 5);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_GT(scroll->contentOffset().y, 50);
}

TEST_F(UIScrollViewTest, TaggedIndicatorStaysWhenTheKitSaysSo)
{
    // The kit's rule, reduced: a tagged scroll view's thin right-edge image view keeps its alpha.
    UIImageView::setAlphaFilter([](UIImageView& view, CGFloat alpha) {
        // False refuses the new alpha. It takes all four conditions, so other alphas and the image
        // views of other parents pass through.
        return !(alpha == 0 && view.superview() && view.superview()->tag() == 836913 && view.autoresizingMask() == 1);
    });
    scroll->setTag(836913);
    scroll->setContentSize(CGSizeMake(320, 2000));
    scroll->flashScrollIndicators();
    host.advance(2);
    // An assertion that ends the case, since the next lines dereference the indicator.
    ASSERT_TRUE(scroll->verticalScrollIndicator());
    EXPECT_EQ(scroll->verticalScrollIndicator()->alpha(), 1);
    EXPECT_LT(scroll->verticalScrollIndicator()->frame().size.width, 10);

    // The same steps without the tag must let the indicator fade, which shows that the tag alone
    // made the difference.
    scroll->setTag(0);
    scroll->flashScrollIndicators();
    host.advance(2);
    EXPECT_EQ(scroll->verticalScrollIndicator()->alpha(), 0);
}

} // namespace
