// The window's mouse enters and zooms the picture as a finger does: a double
// click is a one-finger double tap (into the part under the pointer, or a
// zoom on bare picture) and a right-button drag is a pinch. The window shows
// the screen at a scale in twentieths that fits the display, so points are
// not whole pixels; the clicks are spaced as a desktop double click is.

#include "MainScreenSession.h"
#include "PartPictures.h"

#include "app/MainViewController_Pad.h"
#include "engine/MainTransitionView.h"
#include "engine/TransitionCenter.h"
#include "pins/Pins.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/WindowInput.h"
#include "platform/uikit/UIButton.h"
#include "app/PinchScrollView.h"

#include "support/MouseEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The window host's scale on a 900-pixel-high display.
constexpr double kPixelsPerPoint = 1.85;

// Window points are not whole pixels at that scale: the nearest pixel.
SDL_Event mouseButton(Uint32 type, Uint8 button, CGPoint pixel)
{
    return mouseButtonEvent(type, button, static_cast<int>(std::lround(pixel.x)), static_cast<int>(std::lround(pixel.y)));
}

SDL_Event mouseMotion(CGPoint pixel)
{
    return mouseMotionEvent(static_cast<int>(std::lround(pixel.x)), static_cast<int>(std::lround(pixel.y)));
}

class WindowMouseTap : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.started());
        main = session.controller();
    }

    // The middle of a part's hit area on the picture, in window pixels.
    CGPoint pixelOfPart(const std::string& header) const
    {
        auto button = TransitionCenter::instance()->partButton(header);
        EXPECT_TRUE(button) << header;
        auto frame = button ? button->frame() : CGRectZero;
        auto point = session.windowPoint(*main->mainViewInScrollView(), { CGRectGetMidX(frame), CGRectGetMidY(frame) });
        return { point.x * kPixelsPerPoint, point.y * kPixelsPerPoint };
    }

    // A place on the picture in window pixels.
    CGPoint pixelOf(CGPoint inMainView) const
    {
        auto point = session.windowPoint(*main->mainView(), inMainView);
        return { point.x * kPixelsPerPoint, point.y * kPixelsPerPoint };
    }

    void click(CGPoint pixel)
    {
        input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, pixel));
        input.endOfFrame();
        session.host().advance(0.02);
        input.handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, pixel));
        input.endOfFrame();
    }

    void doubleClick(CGPoint pixel)
    {
        click(pixel);
        session.host().advance(0.09);
        click(pixel);
    }

    // A right-button drag from `pixel`, `dx` pixels across in ten display
    // frames (left closes the two fingers, right spreads them), then the lift.
    // Answers the smallest zoom the picture showed on the way.
    CGFloat rightDrag(CGPoint pixel, CGFloat dx)
    {
        auto& scroll = *main->scrollViewForMain();
        CGFloat smallest = scroll.zoomScale();
        input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, pixel));
        input.endOfFrame();
        for (int step = 1; step <= 10; ++step) {
            session.host().advance(1.0 / 60);
            input.handle(mouseMotion({ pixel.x + step * dx / 10, pixel.y }));
            input.endOfFrame();
            smallest = std::min(smallest, scroll.zoomScale());
        }
        input.handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, { pixel.x + dx, pixel.y }));
        input.endOfFrame();
        for (int frame = 0; frame < 60; ++frame) {
            session.host().advance(1.0 / 60);
            smallest = std::min(smallest, scroll.zoomScale());
        }
        return smallest;
    }

    MainScreenSession session { "main" };
    std::shared_ptr<MainViewController_Pad> main;
    WindowInput input { kPixelsPerPoint };
};

} // namespace

TEST_F(WindowMouseTap, ADoubleClickOnAPartEntersIt)
{
    ASSERT_EQ(currentHeader(), "Body");
    // On the whole body the parts one level inside the body's own parts are
    // entered (the chest inside the trunk), and a part that holds only its
    // layers is entered itself (the head and neck).
    for (const char* part : { "Chest", "Head & Neck" }) {
        doubleClick(pixelOfPart(part));
        ASSERT_TRUE(session.runUntil([&] { return currentHeader() == part && session.idle() && main->view()->isUserInteractionEnabled(); }, 15))
            << part << ": stopped at " << currentHeader();
        main->mainView()->goToPart("Body");
        ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Body" && session.idle() && !main->needPart(); }, 30));
        session.host().advance(1.5);
    }
}

TEST_F(WindowMouseTap, ADoubleClickOnBarePictureZoomsInAndARightDragPinchesOut)
{
    auto& scroll = *main->scrollViewForMain();
    doubleClick(pixelOf({ 250, 330 }));
    ASSERT_TRUE(session.runUntil([&] { return scroll.zoomScale() == 2 && session.idle(); }, 5));
    EXPECT_EQ(currentHeader(), "Body");
    session.host().advance(1);

    // Pressed at the middle, the pointer moving left closes the two fingers.
    CGPoint middle = pixelOf({ 160, 240 });
    rightDrag(middle, -100);
    EXPECT_LT(scroll.zoomScale(), 2);
    EXPECT_EQ(input.fingersDown(), 0u);

    // And moving right spreads them: the picture zooms in again.
    session.host().advance(1);
    CGFloat before = scroll.zoomScale();
    rightDrag(middle, 100);
    EXPECT_GT(scroll.zoomScale(), before);
}

// A pinch is no tap. The right-button pinch starts with the first finger 20
// points beside a pin, within a tap's reach of it (37); closing the fingers at
// zoom 1 cannot zoom out, and lifting them must neither choose the pin nor
// leave the picture below zoom 1.
TEST_F(WindowMouseTap, APinchBesideAPinNeitherChoosesItNorZoomsBelowOne)
{
    main->displayPins();
    session.host().advance(0.5);
    auto pins = Pins::center();
    ASSERT_FALSE(pins->flagsLayers().empty());
    ASSERT_FALSE(pins->flagsLayers()[0].empty());
    auto& pin = *pins->flagsLayers()[0].front();
    auto& scroll = *main->scrollViewForMain();
    // The first finger lands half the fingers' spread (60 points) left of
    // the pointer.
    CGPoint pinInWindow = session.windowPoint(*main->mainViewInScrollView(), pin.center());
    CGPoint firstFinger { pinInWindow.x + 20, pinInWindow.y };
    CGPoint press { (firstFinger.x + 60) * kPixelsPerPoint, firstFinger.y * kPixelsPerPoint };

    struct Case {
        const char* name;
        CGFloat pointsInwards;
    };
    const Case cases[] = {
        { "fingers closed less than a tap's tolerance", 5 },
        { "fingers closed past a tap's tolerance, still within the pin's reach", 12 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pins->hideBubbleOfPin();
        pins->setLastPinSelected(nullptr);
        session.host().advance(1);
        CGFloat smallest = rightDrag(press, -c.pointsInwards * kPixelsPerPoint);
        EXPECT_EQ(input.fingersDown(), 0u);
        EXPECT_FALSE(pins->lastPinSelected()) << "chosen: " << pins->lastPinSelected()->titleForState(UIControlStateNormal);
        EXPECT_GE(smallest, 1);
        EXPECT_EQ(scroll.zoomScale(), 1);
    }

    // The same place under one finger does choose a pin: the pinch above
    // was within reach.
    session.host().advance(1);
    click({ firstFinger.x * kPixelsPerPoint, firstFinger.y * kPixelsPerPoint });
    session.host().advance(1);
    EXPECT_TRUE(pins->lastPinSelected());
}
