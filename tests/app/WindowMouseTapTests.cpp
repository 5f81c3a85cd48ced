// The window's mouse enters and zooms the picture as a finger does: a double
// click is a one-finger double tap (into the part under the pointer, or a
// zoom on bare picture) and a right-button drag is a pinch. The window shows
// the screen at a scale in twentieths that fits the display, so points are
// not whole pixels; the clicks are spaced as a desktop double click is.

#include "MainScreenSession.h"
#include "PartPictures.h"

#include "app/MainViewController_Pad.h"
#include "engine/MainTransitionView.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/WindowInput.h"
#include "app/PinchScrollView.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The window host's scale on a 900-pixel-high display.
constexpr double kPixelsPerPoint = 1.85;

SDL_Event mouseButton(Uint32 type, Uint8 button, CGPoint pixel)
{
    SDL_Event event {};
    event.type = type;
    event.button.button = button;
    event.button.x = static_cast<int>(std::lround(pixel.x));
    event.button.y = static_cast<int>(std::lround(pixel.y));
    return event;
}

SDL_Event mouseMotion(CGPoint pixel)
{
    SDL_Event event {};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<int>(std::lround(pixel.x));
    event.motion.y = static_cast<int>(std::lround(pixel.y));
    return event;
}

class WindowMouseTap : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.started());
        main = session.controller();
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

    MainScreenSession session { "main" };
    std::shared_ptr<MainViewController_Pad> main;
    WindowInput input { kPixelsPerPoint };
};

} // namespace

TEST_F(WindowMouseTap, ADoubleClickOnAPartEntersIt)
{
    ASSERT_EQ(currentHeader(), "Body");
    // The trunk: on the whole body the parts one level inside the body's
    // own parts are entered, and the spine's hit area fills the trunk.
    doubleClick(pixelOf({ 160, 156 }));
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Spine" && session.idle() && main->view()->isUserInteractionEnabled(); }, 15))
        << "stopped at " << currentHeader();

    // The head and neck holds only its layers: at the body it is itself a part
    // to enter, under the pointer high on the picture.
    main->mainView()->goToPart("Body");
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Body" && session.idle() && !main->needPart(); }, 30));
    session.host().advance(1.5);
    doubleClick(pixelOf({ 160, 50 }));
    ASSERT_TRUE(session.runUntil([&] { return currentHeader() == "Head & Neck" && session.idle(); }, 15)) << "stopped at " << currentHeader();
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
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, middle));
    input.endOfFrame();
    for (int step = 1; step <= 10; ++step) {
        session.host().advance(1.0 / 60);
        input.handle(mouseMotion({ middle.x - step * 10, middle.y }));
        input.endOfFrame();
    }
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, { middle.x - 100, middle.y }));
    input.endOfFrame();
    session.host().advance(1);
    EXPECT_LT(scroll.zoomScale(), 2);
    EXPECT_EQ(input.fingersDown(), 0u);

    // And moving right spreads them: the picture zooms in again.
    session.host().advance(1);
    CGFloat before = scroll.zoomScale();
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, middle));
    input.endOfFrame();
    for (int step = 1; step <= 10; ++step) {
        session.host().advance(1.0 / 60);
        input.handle(mouseMotion({ middle.x + step * 10, middle.y }));
        input.endOfFrame();
    }
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, { middle.x + 100, middle.y }));
    input.endOfFrame();
    session.host().advance(1);
    EXPECT_GT(scroll.zoomScale(), before);
}
