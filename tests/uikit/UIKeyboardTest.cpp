// The on-screen keyboard under a finger: its keys type into the first
// responder exactly as the desktop keyboard's do, its return key returns, and
// its touches go no further than the keyboard; an alert shown while it is up
// stands above it.

#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIColor.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIKeyboard.h"
#include "platform/uikit/UIKeyboardLayout.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextFieldDelegate.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UIWindow.h"
#include "support/AlertListener.h"
#include "support/ReturningDelegate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts the touches that reach it.
class TouchCounter : public UIView {
public:
    void touchesBegan(const UITouchSet&, UIEvent*) override { ++touches; }
    void touchesEnded(const UITouchSet&, UIEvent*) override { ++touches; }
    int touches { 0 };
};

class UIKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        field = alloc_init<UITextField>(&UITextField::initWithFrame, CGRectMake(20, 40, 280, 31));
        delegate = alloc_init<ReturningDelegate>();
        field->setDelegate(delegate);
        field->setReturnKeyType(UIReturnKeyDone);
        host.window().addSubview(field);
    }
    void TearDown() override
    {
        if (auto* responder = UIApplication::sharedApplication()->firstResponder())
            responder->resignFirstResponder();
        host.advance(0.5);
    }

    std::shared_ptr<UIKeyboard> keyboard() const
    {
        for (const auto& view : host.window().subviews())
            if (auto keyboard = std::dynamic_pointer_cast<UIKeyboard>(view))
                return keyboard;
        return nullptr;
    }

    // Taps the key that shows `label` now; false when the keyboard shows none.
    bool tapKey(const std::string& label)
    {
        auto shown = keyboard();
        if (!shown)
            return false;
        for (const auto& key : UIKeyboardLayout::keys(shown->bounds().size.width, shown->layoutState()))
            if (key.label == label) {
                host.tap(shown->convertPointToView(CGPointMake(CGRectGetMidX(key.frame), CGRectGetMidY(key.frame)), nullptr));
                return true;
            }
        return false;
    }

    void beginEditing()
    {
        host.tap({ 100, 55 });
        host.advance(0.5);
        ASSERT_TRUE(field->isEditing());
        ASSERT_TRUE(keyboard());
    }

    // The "Pins Not Saved" alert, with its one button "OK".
    static std::shared_ptr<UIAlertView> makeAlert(const std::shared_ptr<AlertListener>& listener)
    {
        return alloc_init<UIAlertView>(&UIAlertView::initWithTitle, "Pins Not Saved",
            "Your pins and notes could not be saved (No space left on device). They are kept while the app is open "
            "and are saved again with your next change.",
            listener, "OK", std::vector<std::string> {});
    }

    // Where the alert's button titled `title` is drawn in the window, and the
    // box that holds it.
    struct AlertPlaces {
        CGRect box { CGRectNull };
        CGRect button { CGRectNull };
    };
    static AlertPlaces placesIn(const UIAlertView& alert, const std::string& title)
    {
        UIButton* button = nullptr;
        std::function<void(const UIView&)> search = [&](const UIView& view) {
            for (const auto& sub : view.subviews()) {
                if (auto* found = dynamic_cast<UIButton*>(sub.get()); found && found->currentTitle() == title)
                    button = found;
                search(*sub);
            }
        };
        search(alert);
        if (!button || !button->superview())
            return {};
        const UIView& box = *button->superview();
        return { box.convertRectToView(box.bounds(), nullptr), button->convertRectToView(button->bounds(), nullptr) };
    }

    HeadlessHost host;
    std::shared_ptr<UITextField> field;
    std::shared_ptr<ReturningDelegate> delegate;
};

TEST_F(UIKeyboardTest, TappedKeysTypeIntoTheField)
{
    const std::string backspace = "\u232B";
    const std::string shift = "\u21E7";
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        const char* text;
    };
    for (const auto& c : {
             Case { "letters", { "c", "a", "t" }, "cat" },
             Case { "space", { "a", "space", "b" }, "a b" },
             Case { "shift holds for one letter", { shift, "A", "b" }, "Ab" },
             Case { "shift pressed twice lets go", { shift, shift, "a" }, "a" },
             Case { "digits and back to letters", { "123", "4", "2", "ABC", "x" }, "42x" },
             Case { "backspace", { "a", "b", backspace }, "a" },
         }) {
        SCOPED_TRACE(c.name);
        field->setText("");
        beginEditing();
        for (const auto& key : c.keys)
            ASSERT_TRUE(tapKey(key)) << key;
        EXPECT_EQ(field->text(), c.text);
        field->resignFirstResponder();
        host.advance(0.5);
    }
}

// "Done" does what the desktop keyboard's return does: the field returns and,
// through its delegate, ends editing; the keyboard goes down.
TEST_F(UIKeyboardTest, TheReturnKeyReturnsAsTheDesktopReturnDoes)
{
    beginEditing();
    ASSERT_TRUE(tapKey("h"));
    ASSERT_TRUE(tapKey("Done"));
    EXPECT_EQ(delegate->returns, 1);
    EXPECT_FALSE(field->isEditing());
    host.advance(0.5);
    EXPECT_FALSE(UIKeyboard::isVisible());
    EXPECT_FALSE(keyboard());
    EXPECT_EQ(field->text(), "h");

    // In a text view the return key starts a new line.
    auto note = alloc_init<UITextView>(&UITextView::initWithFrame, CGRectMake(20, 100, 280, 60));
    host.window().addSubview(note);
    ASSERT_TRUE(note->becomeFirstResponder());
    host.advance(0.5);
    for (const char* key : { "a", "return", "b" })
        ASSERT_TRUE(tapKey(key)) << key;
    EXPECT_EQ(note->text(), "a\nb");
}

TEST_F(UIKeyboardTest, AnEmailKeyboardHasTheAtSignAndTheDot)
{
    field->setKeyboardType(UIKeyboardTypeEmailAddress);
    beginEditing();
    for (const char* key : { "a", "@", "b", ".", "c" })
        ASSERT_TRUE(tapKey(key)) << key;
    EXPECT_EQ(field->text(), "a@b.c");
}

// A view behind the keyboard hears nothing of a tap on a key, nor of one in
// the keyboard's margin.
TEST_F(UIKeyboardTest, TouchesOnTheKeyboardGoNoFurther)
{
    auto behind = alloc_init<TouchCounter>(&UIView::initWithFrame, CGRectMake(0, 200, 320, 280));
    host.window().insertSubview(behind, 0);
    beginEditing();
    ASSERT_TRUE(tapKey("q"));
    host.tap(keyboard()->convertPointToView(CGPointMake(1, 1), nullptr));
    EXPECT_EQ(behind->touches, 0);
    EXPECT_EQ(field->text(), "q");
}

// An alert shown while the keyboard is up, or just before it comes up (a
// failed save as a pin's renaming begins), stands above it: its whole box is
// in sight in the room above the keys and drawn over everything, a screen put
// up afterwards included; its button takes a tap where it is drawn. Once it
// has gone, typing reaches the field again, from the desktop keyboard and from
// the keys alike.
TEST_F(UIKeyboardTest, AnAlertStandsAboveTheKeyboard)
{
    // The alert's box is painted a light grey (0.97 white), over a dimmed
    // screen; the keys are white on a blue grey.
    auto isBoxGrey = [](const CGImage::Pixel& p) {
        auto near = [](int channel) { return std::abs(channel - 247) <= 2; };
        return near(p.red) && near(p.green) && near(p.blue) && p.alpha == 255;
    };
    for (const bool keyboardFirst : { true, false }) {
        SCOPED_TRACE(keyboardFirst ? "keyboard, then alert" : "alert, then keyboard");
        field->setText("");
        auto listener = alloc_init<AlertListener>();
        auto alert = makeAlert(listener);
        if (keyboardFirst) {
            beginEditing();
            alert->show();
        } else {
            alert->show();
            ASSERT_TRUE(field->becomeFirstResponder());
        }
        host.advance(0.5);
        auto screen = alloc_init<UIView>(&UIView::initWithFrame, host.window().bounds());
        screen->setBackgroundColor(UIColor::blackColor());
        host.window().addSubview(screen);
        host.runLoop();

        ASSERT_TRUE(keyboard());
        const CGRect keys = keyboard()->frame();
        const auto places = placesIn(*alert, "OK");
        ASSERT_FALSE(CGRectIsNull(places.button));
        EXPECT_TRUE(CGRectContainsRect(host.window().bounds(), places.box));
        EXPECT_LE(CGRectGetMaxY(places.box), CGRectGetMinY(keys)) << "the box sits above the keys";
        const auto picture = host.render();
        const double scale = host.scale();
        const CGRect inside = CGRectInset(places.box, 14, 6);
        for (const CGPoint corner : { CGPointMake(CGRectGetMinX(inside), CGRectGetMinY(inside)), CGPointMake(CGRectGetMaxX(inside), CGRectGetMinY(inside)),
                 CGPointMake(CGRectGetMinX(inside), CGRectGetMaxY(inside)), CGPointMake(CGRectGetMaxX(inside), CGRectGetMaxY(inside)) }) {
            const auto pixel = picture->pixelAt(static_cast<size_t>(corner.x * scale), static_cast<size_t>(corner.y * scale));
            EXPECT_TRUE(isBoxGrey(pixel)) << "covered at " << corner.x << "," << corner.y << ": " << int(pixel.red) << "," << int(pixel.green) << "," << int(pixel.blue);
        }

        host.tap(CGPointMake(CGRectGetMidX(places.button), CGRectGetMidY(places.button)));
        host.advance(0.5);
        EXPECT_EQ(listener->log, (std::vector<std::string> { "clicked 0 tag 0", "dismissed 0" }));
        EXPECT_FALSE(alert->isVisible());
        EXPECT_TRUE(field->isEditing());
        host.type("ab");
        ASSERT_TRUE(tapKey("c"));
        EXPECT_EQ(field->text(), "abc");

        screen->removeFromSuperview();
        field->resignFirstResponder();
        host.advance(0.5);
    }
}

// The box follows the keyboard: when the keys go down under an alert, it
// takes the middle of the screen again, and it climbs when they come back.
TEST_F(UIKeyboardTest, AnAlertFollowsTheKeyboard)
{
    beginEditing();
    auto alert = makeAlert(nullptr);
    alert->show();
    host.advance(0.5);
    const CGRect above = placesIn(*alert, "OK").box;
    ASSERT_FALSE(CGRectIsNull(above));

    field->resignFirstResponder();
    host.advance(0.5);
    ASSERT_FALSE(UIKeyboard::isVisible());
    const CGRect alone = placesIn(*alert, "OK").box;
    EXPECT_NEAR(CGRectGetMidY(alone), CGRectGetMidY(host.window().bounds()), 1);
    EXPECT_LT(CGRectGetMinY(above), CGRectGetMinY(alone));

    ASSERT_TRUE(field->becomeFirstResponder());
    host.advance(0.5);
    EXPECT_TRUE(CGRectEqualToRect(placesIn(*alert, "OK").box, above));
    alert->dismissWithClickedButtonIndex(0, false);
    host.runLoop();
}

} // namespace
