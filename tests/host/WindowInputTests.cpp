// The window's mouse as touches: pointer motion reaches the application once
// per display frame, at its latest place, and never after the press or lift
// that followed it.

#include "platform/host/HeadlessHost.h"
#include "platform/host/WindowInput.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

#include "support/MouseEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes down every touch it hears: phase letter, finger count, x of the first.
class TouchLog : public UIView {
public:
    void touchesBegan(const UITouchSet& touches, UIEvent*) override { note("B", touches); }
    void touchesMoved(const UITouchSet& touches, UIEvent*) override { note("M", touches); }
    void touchesEnded(const UITouchSet& touches, UIEvent*) override { note("E", touches); }
    void touchesCancelled(const UITouchSet& touches, UIEvent*) override { note("C", touches); }

    std::vector<std::string> entries;

private:
    void note(const char* phase, const UITouchSet& touches)
    {
        auto x = touches.anyObject()->locationInView(this).x;
        entries.push_back(std::string(phase) + std::to_string(touches.count()) + "@" + std::to_string(static_cast<int>(x)));
    }
};

class WindowInputTest : public testing::Test {
protected:
    void SetUp() override
    {
        log = alloc_init<TouchLog>(&UIView::initWithFrame, host.window().bounds());
        log->setMultipleTouchEnabled(true);
        host.window().addSubview(log);
    }

    HeadlessHost host;
    std::shared_ptr<TouchLog> log;
    // Window pixels at twice the points.
    WindowInput input { 2 };
};

TEST_F(WindowInputTest, MotionWithinAFrameArrivesAsOneMoveAtTheLatestPlace)
{
    input.handle(mouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 400));
    for (int x = 198; x >= 160; x -= 2)
        input.handle(mouseMotionEvent(x, 400));
    EXPECT_EQ(log->entries, (std::vector<std::string> { "B1@100" })) << "nothing moves before the frame ends";
    input.endOfFrame();
    input.endOfFrame();
    EXPECT_EQ(log->entries, (std::vector<std::string> { "B1@100", "M1@80" })) << "one move per frame, none for a still frame";

    // Motion before the lift reaches the application before it, in the
    // same frame; pointer motion with no button down is not a touch.
    input.handle(mouseMotionEvent(150, 400));
    input.handle(mouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 140, 400));
    input.handle(mouseMotionEvent(100, 400));
    input.endOfFrame();
    EXPECT_EQ(log->entries, (std::vector<std::string> { "B1@100", "M1@80", "M1@70", "E1@70" }));
}

TEST_F(WindowInputTest, ARightButtonPinchMovesBothFingersOncePerFrame)
{
    input.handle(mouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 320, 400));
    for (int x = 330; x <= 400; x += 10)
        input.handle(mouseMotionEvent(x, 400));
    input.endOfFrame();
    input.handle(mouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 400, 400));
    // Fingers 60 points either side of the press; the pointer 40 points right
    // of it spreads them to 100 points either side.
    EXPECT_EQ(log->entries, (std::vector<std::string> { "B2@100", "M2@60", "E2@60" }));
    EXPECT_EQ(input.fingersDown(), 0u);
}

} // namespace
