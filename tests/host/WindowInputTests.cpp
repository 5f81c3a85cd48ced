// The window's mouse as touches: pointer motion reaches the application once
// per display frame, at its latest place, and never after the press or lift
// that followed it.

#include "platform/host/HeadlessHost.h"
#include "platform/host/WindowInput.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIKeyboard.h"
#include "platform/uikit/UIKeyboardLayout.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextFieldDelegate.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

#include "support/MouseEvents.h"
#include "support/ReturningDelegate.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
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

SDL_Event typed(const char* text)
{
    SDL_Event event {};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
    return event;
}

SDL_Event keyDown(SDL_Keycode key)
{
    SDL_Event event {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    return event;
}

// A click and the desktop keyboard type into the same field the same way: a
// clicked key inserts its letter among the typed ones, and the clicked "Done"
// ends editing exactly as the Return key does.
TEST(WindowKeyboard, AClickedKeyTypesAndAClickedDoneReturnsLikeTheDesktopKeys)
{
    HeadlessHost host;
    WindowInput input { 2 };
    auto field = alloc_init<UITextField>(&UITextField::initWithFrame, CGRectMake(20, 40, 280, 31));
    auto delegate = alloc_init<ReturningDelegate>();
    field->setDelegate(delegate);
    field->setReturnKeyType(UIReturnKeyDone);
    host.window().addSubview(field);
    auto click = [&](CGPoint point) {
        input.handle(mouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, static_cast<int>(point.x * 2), static_cast<int>(point.y * 2)));
        input.handle(mouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, static_cast<int>(point.x * 2), static_cast<int>(point.y * 2)));
        host.advance(0.5);
    };
    auto clickKey = [&](const std::string& label) {
        for (const auto& view : host.window().subviews())
            if (auto keyboard = std::dynamic_pointer_cast<UIKeyboard>(view))
                for (const auto& key : UIKeyboardLayout::keys(keyboard->bounds().size.width, keyboard->layoutState()))
                    if (key.label == label) {
                        click(keyboard->convertPointToView(CGPointMake(CGRectGetMidX(key.frame), CGRectGetMidY(key.frame)), nullptr));
                        return true;
                    }
        return false;
    };

    struct Case {
        const char* name;
        std::function<void()> returnKey;
    };
    for (const auto& c : {
             Case { "clicked Done", [&] { ASSERT_TRUE(clickKey("Done")); } },
             Case { "desktop Return", [&] { input.handle(keyDown(SDLK_RETURN)); host.runLoop(); } },
         }) {
        SCOPED_TRACE(c.name);
        field->setText("");
        delegate->returns = 0;
        click(CGPointMake(100, 55));
        ASSERT_TRUE(field->isEditing());
        input.handle(typed("ab"));
        ASSERT_TRUE(clickKey("c"));
        input.handle(typed("d"));
        input.handle(keyDown(SDLK_BACKSPACE));
        EXPECT_EQ(field->text(), "abc");
        c.returnKey();
        EXPECT_EQ(delegate->returns, 1);
        EXPECT_FALSE(field->isEditing());
        host.advance(0.5);
        EXPECT_FALSE(UIKeyboard::isVisible());
    }
}

} // namespace
