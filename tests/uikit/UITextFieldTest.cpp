/*
 * Drives text fields and text views in a headless host with taps and typed characters, then checks
 * the text, the delegate messages, the keyboard notifications and the caret. The fixture puts one
 * field into the host's window, with a logging delegate and a watcher on the notification center,
 * so tests can compare whole logs with expected lists. Typing is not addressed to a view: it goes
 * to the first responder, so a tap or a call must start the editing before a test types.
 */
#include "support/TestPaths.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIKeyboard.h"
#include "platform/uikit/UIMenuController.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextFieldDelegate.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UITextViewDelegate.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Refuses digits, and writes down every message.
class FieldDelegate : public NSObject, public UITextFieldDelegate {
public:
    bool textFieldShouldBeginEditing(UITextField*) override
    {
        log.push_back("shouldBegin");
        return allowBegin;
    }
    bool textField(UITextField* field, NSRange range, const std::string& replacement) override
    {
        log.push_back("change " + std::to_string(range.location) + "+" + std::to_string(range.length) + " '" + replacement + "'");
        // npos means no digit was found, so the change is accepted. An empty replacement, which is
        // what a deletion sends, has no digit either and passes.
        return replacement.find_first_of("0123456789") == std::string::npos;
    }
    bool textFieldShouldReturn(UITextField* field) override
    {
        log.push_back("return");
        // Resigning here is what ends the editing, so "didEnd" is logged after "return".
        field->resignFirstResponder();
        return true;
    }
    void textFieldDidEndEditing(UITextField*) override { log.push_back("didEnd"); }

    std::vector<std::string> log;
    bool allowBegin { true };
};

// Keyboard notifications as "name begin-frame end-frame".
class KeyboardWatcher : public NSObject {
public:
    void watch()
    {
        auto& center = NSNotificationCenter::defaultCenter();
        for (const char* name : { UIKeyboardWillShowNotification, UIKeyboardWillHideNotification })
            center.addObserver(self<KeyboardWatcher>(), &KeyboardWatcher::seen, name);
    }
    void seen(const NSNotification& notification)
    {
        seenNotifications.push_back(notification.name + " " + NSStringFromCGRect(UIKeyboard::frameFromUserInfo(notification.userInfo, UIKeyboardFrameBeginUserInfoKey)) + " "
            + NSStringFromCGRect(UIKeyboard::frameFromUserInfo(notification.userInfo, UIKeyboardFrameEndUserInfoKey)));
    }
    // The raw pointer is passed because no new shared pointer to an object can be made once its
    // destructor runs.
    ~KeyboardWatcher() override { NSNotificationCenter::defaultCenter().removeObserver(this); }

    std::vector<std::string> seenNotifications;
};

class UITextFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The field covers x 20 to 300 and y 40 to 71 in the window, so the taps at (100, 55) land
        // on it.
        field = alloc_init<UITextField>(&UITextField::initWithFrame, CGRectMake(20, 40, 280, 31));
        field->setBorderStyle(UITextBorderStyleRoundedRect);
        delegate = alloc_init<FieldDelegate>();
        field->setDelegate(delegate);
        host.window().addSubview(field);
        watcher = alloc_init<KeyboardWatcher>();
        watcher->watch();
    }
    void TearDown() override
    {
        // The first responder is found through the shared application, so one left over from a
        // test is resigned here; the loop then runs while the host and the fixture's views still
        // exist.
        if (auto* responder = UIApplication::sharedApplication()->firstResponder())
            responder->resignFirstResponder();
        host.runLoop();
    }

    HeadlessHost host;
    std::shared_ptr<UITextField> field;
    std::shared_ptr<FieldDelegate> delegate;
    std::shared_ptr<KeyboardWatcher> watcher;
};

TEST_F(UITextFieldTest, TypedTextReachesTheDelegateWhichCanRefuseACharacter)
{
    host.tap({ 100, 55 });
    ASSERT_TRUE(field->isEditing());
    ASSERT_TRUE(field->isFirstResponder());
    // The text goes "a", "ab", stays "ab" when the 1 is refused, then "abc"; the two backspaces
    // take it back to "a", and the last character makes it "aé". A refused character is still
    // logged, and a backspace asks to replace one character with nothing, as in "change 2+1 ''".
    host.type("ab1c\b\bé");
    EXPECT_EQ(field->text(), "aé");
    EXPECT_EQ(delegate->log, (std::vector<std::string> { "shouldBegin", "change 0+0 'a'", "change 1+0 'b'", "change 2+0 '1'",
                                 "change 2+0 'c'", "change 2+1 ''", "change 1+1 ''", "change 1+0 'é'" }));

    // Select all, then typing replaces everything; the return key ends editing through the delegate.
    field->selectAll(nullptr);
    // The x replaces the selected "aé". The newline is not inserted: it calls
    // textFieldShouldReturn, which resigns the field.
    host.type("x\n");
    EXPECT_EQ(field->text(), "x");
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(delegate->log.back(), "didEnd");
    // Without a first responder, typing goes nowhere.
    host.type("zz");
    EXPECT_EQ(field->text(), "x");
}

TEST_F(UITextFieldTest, KeyboardNotificationsCarryTheFramesOfA216PointKeyboard)
{
    ASSERT_TRUE(field->becomeFirstResponder());
    host.runLoop();
    auto other = alloc_init<UITextField>(&UITextField::initWithFrame, CGRectMake(20, 80, 280, 31));
    host.window().addSubview(other);
    // Moving between fields keeps the keyboard up.
    ASSERT_TRUE(other->becomeFirstResponder());
    host.runLoop();
    EXPECT_FALSE(field->isEditing());
    EXPECT_TRUE(UIKeyboard::isVisible());
    other->resignFirstResponder();
    host.advance(0.5);
    // Two fields were edited, yet there is one show and one hide, because the move between them
    // posts neither. The hidden keyboard stands at y 480, and the shown one at 480 - 216 = 264.
    EXPECT_EQ(watcher->seenNotifications, (std::vector<std::string> {
                                              "UIKeyboardWillShowNotification {{0, 480}, {320, 216}} {{0, 264}, {320, 216}}",
                                              "UIKeyboardWillHideNotification {{0, 264}, {320, 216}} {{0, 480}, {320, 216}}",
                                          }));
    EXPECT_FALSE(UIKeyboard::isVisible());
}

TEST_F(UITextFieldTest, EditingStartsOnlyWhenEnabledAndAllowed)
{
    delegate->allowBegin = false;
    host.tap({ 100, 55 });
    EXPECT_FALSE(field->isEditing());
    delegate->allowBegin = true;
    field->setEnabled(false);
    EXPECT_FALSE(field->becomeFirstResponder());
    field->setEnabled(true);
    EXPECT_TRUE(field->becomeFirstResponder());
    field->setEnabled(false);
    EXPECT_FALSE(field->isEditing());
    // The refused tap and the disabled attempt posted nothing, so the one entry comes from the
    // start that succeeded. The count is read before the loop turns again after the field was
    // disabled.
    EXPECT_TRUE(watcher->seenNotifications.size() == 1);
}

TEST_F(UITextFieldTest, TheEditMenusSelectAllNamesItselfAsSender)
{
    class Recording : public UITextField {
    public:
        void selectAll(NSObject* sender) override
        {
            // Both sides are compared as addresses, so this is true only if the menu passes itself
            // and not null or another object.
            fromMenu = sender == UIMenuController::sharedMenuController().get();
            UITextField::selectAll(sender);
        }
        bool fromMenu { false };
    };
    auto recording = alloc_init<Recording>(&Recording::initWithFrame, CGRectMake(0, 0, 100, 30));
    host.window().addSubview(recording);
    recording->setText("abc");
    // The menu call below names no target, so the field must be first responder for it to be
    // reached.
    ASSERT_TRUE(recording->becomeFirstResponder());
    EXPECT_TRUE(UIMenuController::sharedMenuController()->selectAll());
    EXPECT_TRUE(recording->fromMenu);
    EXPECT_TRUE(recording->isAllSelected());
}

TEST_F(UITextFieldTest, ALeftViewShowsByItsModeAndMovesTheText)
{
    auto padding = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 10, 20));
    field->setLeftView(padding);
    // Assigning the view does not move the text while its mode does not show it: the text still
    // starts at 7. Once shown, the view pushes the start to 10, its own width.
    EXPECT_EQ(field->textRectForBounds(field->bounds()).origin.x, 7);
    field->setLeftViewMode(UITextFieldViewModeAlways);
    host.runLoop();
    EXPECT_EQ(padding->superview(), field.get());
    EXPECT_EQ(field->textRectForBounds(field->bounds()).origin.x, 10);
    field->setLeftViewMode(UITextFieldViewModeWhileEditing);
    // The field is not being edited here, so this mode takes the view out of the field again.
    host.runLoop();
    EXPECT_EQ(padding->superview(), nullptr);
}

class NoteDelegate : public NSObject, public UITextViewDelegate {
public:
    void textViewDidChange(UITextView*) override { ++changes; }
    int changes { 0 };
};

TEST_F(UITextFieldTest, ATextViewTakesLinesAndGrowsItsContent)
{
    auto note = alloc_init<UITextView>(&UITextView::initWithFrame, CGRectMake(20, 100, 280, 60));
    auto noteDelegate = alloc_init<NoteDelegate>();
    note->setDelegate(noteDelegate);
    note->setFont(UIFont::systemFontOfSize(14));
    host.window().addSubview(note);
    CGFloat emptyHeight = note->contentSize().height;
    host.tap({ 100, 120 });
    ASSERT_TRUE(note->isEditing());
    UIKeyboard::typeText("one\ntwo\nthree\nfour\nfive");
    EXPECT_EQ(note->text(), "one\ntwo\nthree\nfour\nfive");
    // One message per typed character: 19 letters and 4 newlines.
    EXPECT_EQ(noteDelegate->changes, 23);
    // Taking 16 off both heights leaves the text alone. The empty view already has the height of
    // one line, so five lines must pass 4.5 times that; the half line is slack for rounding.
    EXPECT_GT(note->contentSize().height - 16, (emptyHeight - 16) * 4.5); // five lines inside the margins
    EXPECT_GT(note->contentOffset().y, 0); // the end of the text stays in view
    note->setEditable(false);
    EXPECT_FALSE(note->isEditing());
    UIKeyboard::typeText("x");
    EXPECT_EQ(note->text(), "one\ntwo\nthree\nfour\nfive");
}

// While typing goes into a text view, a caret stands after the last
// character, on the last line; it goes when the editing ends.
TEST_F(UITextFieldTest, AnEditedTextViewShowsItsCaretAfterTheText)
{
    auto note = alloc_init<UITextView>(&UITextView::initWithFrame, CGRectMake(20, 100, 280, 120));
    note->setFont(UIFont::systemFontOfSize(14));
    host.window().addSubview(note);
    // Finds the caret by its looks: a visible subview with a background color and a width of
    // exactly 2. A change to the caret's width breaks this search. The pointer is not owned, so
    // the tests call it afresh after a change.
    auto caret = [&]() -> const UIView* {
        for (const auto& view : note->subviews())
            if (!view->isHidden() && view->backgroundColor() && view->bounds().size.width == 2)
                return view.get();
        return nullptr;
    };
    EXPECT_FALSE(caret()) << "not while the view only shows its text";
    host.tap({ 100, 120 });
    ASSERT_TRUE(note->isEditing());
    ASSERT_TRUE(caret()) << "an empty note";
    EXPECT_NEAR(caret()->frame().origin.x, UITextView::kTextInset, 1);

    UIKeyboard::typeText("one");
    // Copied by value, since the caret moves with the next typing and the second line is measured
    // against this frame.
    const CGRect afterOne = caret()->frame();
    EXPECT_NEAR(afterOne.origin.x, UITextView::kTextInset + sizeWithFont("one", note->font()).width, 1.5);
    EXPECT_NEAR(afterOne.size.height, note->font()->lineHeight(), 2);
    UIKeyboard::typeText("\ntwo words");
    const CGRect afterTwo = caret()->frame();
    EXPECT_NEAR(afterTwo.origin.y, afterOne.origin.y + afterOne.size.height, 2) << "on the next line";
    // The newline puts the caret back at the inset, so only the width of the last line counts, not
    // that of "one".
    EXPECT_NEAR(afterTwo.origin.x, UITextView::kTextInset + sizeWithFont("two words", note->font()).width, 1.5);
    std::filesystem::create_directories(buildDirectory() + "/test-output/uikit");
    EXPECT_TRUE(host.writePNG(buildDirectory() + "/test-output/uikit/text-view-caret.png"));

    note->resignFirstResponder();
    EXPECT_FALSE(caret());
}

} // namespace
