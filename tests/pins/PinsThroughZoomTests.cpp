// The pins while the picture zooms: they keep their size on screen through
// every animated zoom, a pinch or a drag begun during one takes over from
// what is shown, and a pinch that takes a finger off a lifted user pin puts
// the pin back. On the main screen of the reduced demo bundle, virtual clock.

#include "PinsSession.h"
#include "ToolMenuDriver.h"
#include "UserPinsDriver.h"

#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "content/Store.h"
#include "panels/CNIndex.h"
#include "panels/CNIndexTab.h"
#include "pins/CustomFlag.h"
#include "pins/CustomPinView.h"
#include "pins/Pins.h"
#include "pins/UIPin.h"
#include "platform/host/HeadlessHost.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIPanGestureRecognizer.h"
#include "platform/uikit/UITableView.h"

#include "support/DoubleTaps.h"
#include "support/UserPinRecord.h"
#include "support/panels/IndexRowTitled.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A view's bounds as drawn on screen now, in window points: every layer up
// to the window as its running animations show it.
CGRect shownInWindow(const UIView& view)
{
    CGAffineTransform toWindow = CGAffineTransformIdentity;
    for (const UIView* v = &view; v->superview(); v = v->superview())
        toWindow = CGAffineTransformConcat(toWindow, v->layer()->presentationLayer()->transformToSuperlayer());
    return CGRectApplyAffineTransform(view.bounds(), toWindow);
}

// The picture's zoom as drawn now.
CGFloat shownZoom(MainViewController_Pad& main)
{
    return main.mainViewInScrollView()->layer()->presentationLayer()->affineTransform().a;
}

// Every pin on the picture, built-in and the user's own.
std::vector<std::shared_ptr<UIView>> pinsShown(MainViewController_Pad& main)
{
    std::vector<std::shared_ptr<UIView>> pins(main.customPins().begin(), main.customPins().end());
    if (auto& layers = Pins::center()->flagsLayers(); !layers.empty())
        pins.insert(pins.end(), layers[0].begin(), layers[0].end());
    return pins;
}

// Every pin on the picture shows at its size at rest (its bounds) and lies
// where a picture resting at the zoom shown would put it. Answers how many
// pins there were.
size_t expectPinsKept(MainViewController_Pad& main)
{
    const CGFloat zoom = shownZoom(main);
    const auto d = CustomFlag::zoomOffset(zoom, main.scrollViewForMain()->maximumZoomScale());
    auto pins = pinsShown(main);
    for (size_t i = 0; i < pins.size(); ++i) {
        SCOPED_TRACE(i);
        CGSize shown = shownInWindow(*pins[i]).size;
        EXPECT_NEAR(shown.width, pins[i]->bounds().size.width, 1e-6);
        EXPECT_NEAR(shown.height, pins[i]->bounds().size.height, 1e-6);
        auto* flag = dynamic_cast<CustomFlag*>(pins[i].get());
        auto* pin = dynamic_cast<UIPin*>(pins[i].get());
        if (!flag && !pin) {
            ADD_FAILURE() << "neither a pin nor a user pin";
            continue;
        }
        CGPoint unzoomed = flag ? flag->oldCenter() : pin->oldCenter();
        CGPoint place = pins[i]->layer()->presentationLayer()->position();
        EXPECT_NEAR(place.x, unzoomed.x + d.x, 1e-6);
        EXPECT_NEAR(place.y, unzoomed.y + d.y, 1e-6);
    }
    return pins.size();
}

// Two user pins on the start view and the built-in pins that are on.
void showPins(PinsSession& session)
{
    auto record = [](const char* id, const char* x, const char* y) {
        return userPinRecord({ std::string("Pin ") + id, id, "Body", "Anterior", x, y });
    };
    Store::instance()->customPins().set("Body",
        Value(Dictionary { { "Anterior", Value(Dictionary { { "1", record("1", "120", "180") }, { "2", record("2", "200", "300") } }) } }));
    session.controller()->displayPins();
    session.host().advance(0.5);
}

} // namespace

TEST(PinsThroughZoom, ThePinsKeepTheirSizeOnScreenThroughEveryAnimatedZoom)
{
    struct Case {
        const char* name;
        CGFloat from;
        // Starts the zoom; the clock stands at its start when it returns.
        std::function<void(PinsSession&)> zoom;
    };
    const Case cases[] {
        { "a double tap zooms in", 1, [](PinsSession& s) { doubleTap(s.host(), { 308, 400 }); } },
        { "two fingers tapped twice zoom out", 2, [](PinsSession& s) { twoFingerDoubleTap(s.host(), { 110, 300 }, { 230, 300 }); } },
        { "a choice in the index zooms out", 2,
            [](PinsSession& s) {
                auto main = s.controller();
                ToolMenuDriver driver(s);
                driver.tapItem("Index");
                auto index = main->indexView();
                ASSERT_TRUE(index);
                driver.tapView(*index->myPinsTab());
                auto row = indexRowTitled(*index, "Pin 2");
                ASSERT_TRUE(row);
                auto& table = *index->indexTableView();
                table.scrollToRowAtIndexPath(*row, UITableViewScrollPositionMiddle, false);
                s.host().advance(1.1);
                CGRect rect = table.rectForRowAtIndexPath(*row);
                s.host().tap(s.windowPoint(table, { CGRectGetMidX(rect), CGRectGetMidY(rect) }));
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PinsSession session("main");
        ASSERT_TRUE(session.started());
        auto main = session.controller();
        auto& host = session.host();
        main->scrollViewForMain()->setZoomScale(c.from, false);
        showPins(session);
        ASSERT_GE(expectPinsKept(*main), 2u);

        c.zoom(session);
        ASSERT_NE(main->scrollViewForMain()->zoomScale(), c.from) << "the zoom has begun";
        // The index's choice shows its pin afresh while the picture still moves.
        size_t pinsMidWay = 0;
        for (int frame = 0; frame < 8; ++frame) {
            SCOPED_TRACE(frame);
            const CGFloat zoom = shownZoom(*main);
            const size_t pins = expectPinsKept(*main);
            if (zoom > 1.2 && zoom < 1.8)
                pinsMidWay += pins;
            if (frame == 3) {
                EXPECT_TRUE(host.writePNG(session.outputFile(std::string("pins-mid-zoom-") + (c.from == 1 ? "in" : "out") + ".png")));
            }
            host.advance(0.03);
        }
        EXPECT_GT(pinsMidWay, 0u) << "pins were sampled on the picture's way";
        host.advance(0.5);
        expectPinsKept(*main);
    }
}

TEST(PinsThroughZoom, APinchOrATwoFingerDragBegunDuringAZoomOutTakesOverFromWhatIsShown)
{
    struct Case {
        const char* name;
        CGPoint down[2];
        CGPoint moved[2];
        // The scale the fingers make of the one shown.
        CGFloat factor;
    };
    const Case cases[] {
        { "a pinch", { { 110, 260 }, { 210, 260 } }, { { 100, 260 }, { 220, 260 } }, 1.2 },
        { "a two-finger drag", { { 110, 260 }, { 210, 260 } }, { { 110, 230 }, { 210, 230 } }, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PinsSession session("main");
        ASSERT_TRUE(session.started());
        auto main = session.controller();
        auto& host = session.host();
        auto scroll = main->scrollViewForMain();
        scroll->setZoomScale(2, false);
        showPins(session);
        ASSERT_GE(expectPinsKept(*main), 2u);

        scroll->setZoomScale(1, true);
        host.advance(0.1);
        host.touches({ { 0, UITouchPhaseBegan, c.down[0] }, { 1, UITouchPhaseBegan, c.down[1] } });
        const CGFloat shown = shownZoom(*main);
        const CGPoint shownOffset = scroll->layer()->presentationLayer()->bounds().origin;
        ASSERT_GT(shown, 1.2) << "the picture is on its way";
        ASSERT_LT(shown, 1.8) << "the picture is on its way";

        host.touches({ { 0, UITouchPhaseMoved, c.moved[0] }, { 1, UITouchPhaseMoved, c.moved[1] } });
        EXPECT_NEAR(scroll->zoomScale(), shown * c.factor, 1e-6);
        EXPECT_NEAR(shownZoom(*main), scroll->zoomScale(), 1e-9) << "the zoom's animation has stopped";
        EXPECT_EQ(scroll->layer()->presentationLayer()->bounds().origin, scroll->contentOffset());
        if (c.factor == 1) {
            CGPoint t = scroll->panGestureRecognizer()->translationInView(scroll.get());
            EXPECT_NEAR(scroll->contentOffset().x, shownOffset.x - t.x, 1e-6);
            EXPECT_NEAR(scroll->contentOffset().y, shownOffset.y - t.y, 1e-6);
        }
        expectPinsKept(*main);
        host.touches({ { 0, UITouchPhaseEnded, c.moved[0] }, { 1, UITouchPhaseEnded, c.moved[1] } });
        host.advance(1);
        expectPinsKept(*main);
    }
}

TEST(PinsThroughZoom, APinchThatTakesAFingerOffTheLiftedPinPutsThePinBack)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto& host = session.host();
    showPinsWithPopover(session);
    dropPinNamed(session, CGPointMake(150, 200), "Spleen");
    auto flag = flagOnScreen(*main, 1);
    ASSERT_TRUE(flag);
    ASSERT_EQ(Pins::center()->lastCustomPinSelected(), flag);
    const CGPoint place = flag->center();

    // Lifted by the finger and carried a little way, then a second finger
    // comes down and the two pinch.
    auto start = session.windowPoint(*flag, CGPointMake(flag->bounds().size.width / 2, flag->bounds().size.height / 2));
    host.touchDown(start);
    host.advance(0.3);
    host.touchMove(CGPointMake(start.x + 30, start.y + 50));
    host.advance(0.05);
    ASSERT_TRUE(flag->inDragState());
    ASSERT_NE(flag->center(), place) << "the pin follows the finger";
    const CGPoint first = CGPointMake(start.x + 30, start.y + 50);
    const CGPoint second = CGPointMake(first.x + 120, first.y + 40);
    host.touches({ { 1, UITouchPhaseBegan, second } });
    host.advance(0.05);
    for (int step = 1; step <= 5; ++step) {
        host.touches({ { 0, UITouchPhaseMoved, CGPointMake(first.x - 8 * step, first.y) }, { 1, UITouchPhaseMoved, CGPointMake(second.x + 8 * step, second.y) } });
        host.advance(0.03);
    }
    host.touches({ { 0, UITouchPhaseEnded, CGPointMake(first.x - 40, first.y) }, { 1, UITouchPhaseEnded, CGPointMake(second.x + 40, second.y) } });
    host.advance(1);

    auto scroll = main->scrollViewForMain();
    ASSERT_GT(scroll->zoomScale(), 1.1) << "the fingers pinched";
    EXPECT_FALSE(flag->inDragState());
    const auto& record = *userPinsFiledUnder("Body", "Anterior")->find("1")->asDictionary();
    EXPECT_NEAR(std::stod(field(record, "x")), 150, 1) << "nothing was saved";
    EXPECT_NEAR(std::stod(field(record, "y")), 200, 1) << "nothing was saved";
    // Back at its place, as the picture is zoomed now.
    const auto d = CustomFlag::zoomOffset(scroll->zoomScale(), scroll->maximumZoomScale());
    EXPECT_NEAR(flag->center().x, place.x + d.x, 0.01);
    EXPECT_NEAR(flag->center().y, place.y + d.y, 0.01);
    EXPECT_EQ(flag->layer()->presentationLayer()->position(), flag->center());

    // The pin in hand no longer holds the pen back.
    ToolMenuDriver(session).tapItem("Pen");
    EXPECT_TRUE(main->penView());
}

TEST(PinsThroughZoom, AnAddPinDragTakenAwayMakesNoPinAndPutsTheHandleBack)
{
    PinsSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto& host = session.host();
    showPinsWithPopover(session);
    auto handle = main->customPin();
    ASSERT_TRUE(handle);
    const CGRect home = handle->frame();

    auto from = session.windowPoint(*handle, CGPointMake(handle->bounds().size.width / 2, handle->bounds().size.height / 2));
    host.touchDown(from);
    host.advance(0.1);
    host.touchMove(CGPointMake(from.x - 80, from.y + 40));
    host.advance(0.1);
    ASSERT_TRUE(handle->inDragState());
    host.touchCancel();
    host.advance(1);

    EXPECT_FALSE(handle->inDragState());
    EXPECT_EQ(handle->frame(), home);
    auto* records = userPinsFiledUnder("Body", "Anterior");
    EXPECT_TRUE(!records || records->empty()) << "no pin was made";
    ToolMenuDriver(session).tapItem("Pen");
    EXPECT_TRUE(main->penView());
}
