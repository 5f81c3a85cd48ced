// The on-screen keyboard under a finger: its keys type into the first
// responder exactly as the desktop keyboard's do, its return key returns, and
// its touches go no further than the keyboard.

#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIKeyboard.h"
#include "platform/uikit/UIKeyboardLayout.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextFieldDelegate.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UIWindow.h"
#include "support/ReturningDelegate.h"

#include <gtest/gtest.h>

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

} // namespace
