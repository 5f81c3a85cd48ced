// Moving between parts on the main screen of the reduced demo bundle, on the
// virtual clock: a double tap on a part's hit area zooms into it, the
// two-finger double tap goes back, a named part is reached through a chain
// of transitions, a layer cross-fades in, and a pinch zooms the picture.

#include "MainScreenSession.h"
#include "PartPictures.h"
#include "SamePicture.h"

#include "app/MainViewController_Pad.h"
#include "app/PinchScrollView.h"
#include "engine/CUIButton.h"
#include "engine/CUIImageView.h"
#include "content/GlobalIndex.h"
#include "content/Logic.h"
#include "content/MainManager.h"
#include "engine/MainTransitionView.h"
#include "content/Store.h"
#include "engine/TransitionCenter.h"
#include "content/XMLNode.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIImage.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIButton.h"

#include "support/DoubleTaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The middle of a part's hit button, in window points.
std::optional<CGPoint> partButtonCenter(const MainScreenSession& session, const std::string& title)
{
    // The hit buttons are updated before the lookup, so the centre belongs to the part now on
    // screen.
    TransitionCenter::instance()->updateButtonsForEnterToPart(false);
    auto button = TransitionCenter::instance()->partButton(title);
    // A button outside the view tree has no superview whose coordinates could be turned into
    // window points, so the result is empty and the caller's ASSERT_TRUE stops the test.
    if (!button || !button->superview())
        return std::nullopt;
    return session.windowPoint(*button->superview(), button->center());
}

}

TEST(PartTransitions, ADoubleTapOnAPartZoomsIntoItAndTheTwoFingerDoubleTapGoesBack)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto& host = session.host();
    auto chest = partButtonCenter(session, "Chest");
    ASSERT_TRUE(chest);

    doubleTap(host, *chest);
    EXPECT_EQ(currentHeader(), "Chest") << "the model changes before the animation";
    EXPECT_FALSE(main->view()->isUserInteractionEnabled()) << "touches wait for the transition";
    // Half-way the new picture is still growing out of the part's place.
    host.advance(0.3);
    // The frame as drawn includes the running zoom while the bounds do not, so a narrower frame
    // means the picture has not reached full size.
    auto top = main->layers()->back();
    EXPECT_LT(top->presentationFrame().size.width, top->bounds().size.width);
    EXPECT_TRUE(host.writePNG(session.outputFile("enter-chest-halfway.png")));

    ASSERT_TRUE(session.runUntil([&] { return session.idle(); }, 10));
    EXPECT_TRUE(main->view()->isUserInteractionEnabled());
    ASSERT_FALSE(main->layers()->empty());
    top = main->layers()->back();
    EXPECT_TRUE(samePicture(top->image(), anteriorPictureOf("Chest")));
    EXPECT_TRUE(CGAffineTransformIsIdentity(top->transform()));
    EXPECT_EQ(top->alpha(), 1);
    EXPECT_TRUE(host.writePNG(session.outputFile("enter-chest.png")));

    // Two fingers, twice: back to the parent part.
    twoFingerDoubleTap(host, { 120, 300 }, { 240, 300 });
    // Idle alone could already hold before the gesture has had its effect, so the wait also asks
    // for a changed header.
    ASSERT_TRUE(session.runUntil([&] { return session.idle() && currentHeader() != "Chest"; }, 10));
    // Entered from the root picture, a sub-part goes back to the root.
    EXPECT_EQ(currentHeader(), "Body");
    EXPECT_TRUE(samePicture(main->layers()->back()->image(), anteriorPictureOf("Body")));
    EXPECT_TRUE(host.writePNG(session.outputFile("back-to-body.png")));
}

TEST(PartTransitions, ASecondDoubleTapWithinASecondIsIgnored)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    main->setPointBegan({ 0, 0 });
    auto view = main->mainView();
    auto chest = TransitionCenter::instance()->partButton("Chest");
    ASSERT_TRUE(chest);
    main->setPointBegan(chest->center());
    ASSERT_TRUE(view->enterEnter());
    // The starting point is set again and the test does not move the clock, so the second call
    // differs from the first only in coming after it.
    main->setPointBegan(chest->center());
    EXPECT_FALSE(view->enterEnter());
}

TEST(PartTransitions, NavigationToANamedPartWalksTheChainFromTheRoot)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    std::vector<std::string> visited;
    main->mainView()->goToPart("Ridge Tip");
    // The condition also records the route: it is evaluated again and again, and a header is added
    // only when it differs from the last one. The expected chain has no Body, so the first hop
    // must have changed the header by the first evaluation.
    ASSERT_TRUE(session.runUntil([&] {
        auto header = currentHeader();
        if (visited.empty() || visited.back() != header)
            visited.push_back(header);
        // The header reaches the goal before its animation ends, so the wait goes on until the
        // session is idle and no needed part is left.
        return header == "Ridge Tip" && session.idle() && !main->needPart();
    }, 30)) << "stopped at " << currentHeader();
    std::vector<std::string> chain { "Upper Leg", "Knee", "Patella", "Patella Ridge", "Ridge Tip" };
    EXPECT_EQ(visited, chain);
    EXPECT_TRUE(main->mainView()->gotoArray()->empty());
    EXPECT_TRUE(samePicture(main->layers()->back()->image(), anteriorPictureOf("Ridge Tip")));
    EXPECT_TRUE(session.host().writePNG(session.outputFile("navigate-ridge-tip.png")));
}

TEST(PartTransitions, ALayerCrossFadesOverThePart)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    main->mainView()->goToPart("Upper Leg");
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Upper Leg" && session.idle(); }, 10));

    main->mainView()->goToPart("Upper Leg - L2");
    // Running the loop must be enough to change the model; the advances after it then place the
    // samples at about 0.1 s and 0.3 s of the fade.
    session.host().runLoop();
    ASSERT_EQ(currentHeader(), "Upper Leg - L2");
    session.host().advance(0.1);
    auto layer = main->layers()->back();
    auto old = main->mainView()->oldLayers();
    ASSERT_TRUE(old && !old->empty());
    // Both pictures show at once, neither zoomed.
    EXPECT_GT(layer->presentationAlpha(), 0.05);
    EXPECT_LT(layer->presentationAlpha(), 0.95);
    EXPECT_GT(old->back()->presentationAlpha(), 0.5);
    // A layer is not entered like a part: its drawn width equals its bounds during the fade,
    // whereas the chest above was narrower half-way.
    EXPECT_EQ(layer->presentationFrame().size.width, layer->bounds().size.width);
    EXPECT_TRUE(session.host().writePNG(session.outputFile("layer-cross-fade.png")));
    // Then the part's own picture fades out under the layer.
    session.host().advance(0.2);
    // The order of the two fades shows here: at 0.1 s the old picture is still above 0.5, and at
    // 0.3 s the layer is at 1 while the old one has dropped below 0.9.
    EXPECT_EQ(layer->presentationAlpha(), 1);
    EXPECT_LT(old->back()->presentationAlpha(), 0.9);
    ASSERT_TRUE(session.runUntil([&] { return session.idle(); }, 10));
    EXPECT_EQ(main->layers()->back()->alpha(), 1);
    EXPECT_FALSE(main->mainView()->oldLayers());
}

TEST(PartTransitions, APinchZoomsThePictureBetweenOneAndTwo)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    auto scroll = main->scrollViewForMain();
    auto& host = session.host();
    // The fingers spread from 60 to 160 points, about 2.7 times, which is more than the limit of
    // 2; the later pinches, 40 to 240 and 240 to 20, overshoot the upper and the lower limit
    // further, so the scale must come to rest at exactly 2 and 1.
    host.pinch({ 160, 250 }, 60, 160);
    host.advance(0.5);
    EXPECT_GT(scroll->zoomScale(), 1.2);
    EXPECT_LE(scroll->zoomScale(), 2);
    host.pinch({ 160, 250 }, 40, 240);
    host.advance(0.5);
    EXPECT_EQ(scroll->zoomScale(), 2);
    EXPECT_TRUE(host.writePNG(session.outputFile("pinch-zoomed.png")));
    EXPECT_FALSE(Logic::center()->changeZoom()) << "cleared 0.2 s after the zoom ends";
    host.pinch({ 160, 250 }, 240, 20);
    host.advance(0.5);
    EXPECT_EQ(scroll->zoomScale(), 1);
}

TEST(PartTransitions, ADoubleTapOnBarePictureZoomsInAroundTheFinger)
{
    // Near the right edge the zoomed rectangle stays inside the picture, on
    // the 320-point and on the 387-point wide picture alike.
    for (bool tall : { false, true }) {
        MainScreenSession session("main", 1, tall);
        ASSERT_TRUE(session.started());
        auto main = session.controller();
        auto scroll = main->scrollViewForMain();
        auto frame = scroll->convertRectToView(scroll->bounds(), nullptr);
        // On a picture whose right edge lies at or beyond 320, the tap is held to x = 308, which
        // is inside the 320-point window; otherwise it lands 12 points in from the picture's own
        // edge.
        doubleTap(session.host(), { std::min<CGFloat>(frame.origin.x + frame.size.width, 320) - 12, 400 });
        session.host().advance(1.0);
        EXPECT_EQ(scroll->zoomScale(), 2) << tall;
        auto visible = scroll->bounds();
        // The two checks put the visible right edge between 2 points short of the content's edge
        // and 0.5 points past it: the rectangle is pushed right up to the border but not beyond
        // it.
        EXPECT_LE(visible.origin.x + visible.size.width, scroll->contentSize().width + 0.5) << tall;
        EXPECT_GT(visible.origin.x + visible.size.width, scroll->contentSize().width - 2) << tall;
        EXPECT_EQ(currentHeader(), "Body");
    }
}

TEST(PartTransitions, InPelvisADoubleTapOnTheSpineZoomsAcrossToIt)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    main->mainView()->goToPart("Pelvis");
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Pelvis" && session.idle(); }, 10));

    // The Spine's button covers the right of the picture whatever its hit area.
    doubleTap(session.host(), { 280, 200 });
    EXPECT_EQ(currentHeader(), "Spine");
    session.host().advance(0.3);
    auto top = main->layers()->front();
    // The neighbour slides in from where it lies beside the pelvis.
    auto moving = top->presentationFrame();
    auto resting = top->frame();
    // The offsets on both axes are added, so a slide in either direction counts, as long as the
    // picture is more than 5 points away from its resting place.
    EXPECT_GT(std::abs(moving.origin.y - resting.origin.y) + std::abs(moving.origin.x - resting.origin.x), 5);
    EXPECT_TRUE(session.host().writePNG(session.outputFile("pelvis-to-spine-halfway.png")));
    ASSERT_TRUE(session.runUntil([&] { return session.idle(); }, 10));
    EXPECT_TRUE(samePicture(main->layers()->back()->image(), anteriorPictureOf("Spine")));
    EXPECT_TRUE(CGAffineTransformIsIdentity(main->layers()->back()->transform()));
    EXPECT_TRUE(session.host().writePNG(session.outputFile("pelvis-to-spine.png")));
}

TEST(PartTransitions, ATaggedButtonAsksForAZoomOutAndGetsIt)
{
    MainScreenSession session("main");
    ASSERT_TRUE(session.started());
    auto main = session.controller();
    main->mainView()->goToPart("Chest");
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Chest" && session.idle(); }, 10));
    session.host().advance(1.5);

    auto back = CUIButton::buttonWithType<CUIButton>(UIButtonTypeCustom);
    // The tag marks the request as a zoom out; the button is put in no view and is handed over
    // directly, in place of a tap on it.
    back->setTag(1);
    main->mainView()->enterToPart(std::static_pointer_cast<UIButton>(back));
    // Unlike the two-finger double tap in the first test, which returns from the chest to Body,
    // this goes to the containing part.
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() != "Chest" && session.idle(); }, 10));
    // One level up: the chest lies in the trunk.
    EXPECT_EQ(currentHeader(), "Trunk");
}
