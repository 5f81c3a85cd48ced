// The public notes where users meet them: in the Public Notes tab of a pin's
// information bubble on the running main screen, driven by taps and typing
// against the real notes server.
#include "notes/NotesServerFixture.h"

#include "PinsSession.h"

#include "app/MainViewController_Pad.h"
#include "notes/DataManager.h"
#include "notes/HintView.h"
#include "notes/PostForm.h"
#include "notes/PublicationsView.h"
#include "notes/RegView.h"
#include "notes/SystemUser.h"
#include "pins/CNBubbleController.h"
#include "pins/CNBubbleView.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/RedrawGate.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UIWindow.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <typeinfo>

namespace {

constexpr const char* kPin = "Aorta";

// Where in the tree an animation still runs: the layer's delegate view's
// class and the animation keys.
void animatingLayers(CALayer& layer, std::vector<std::string>& found)
{
    if (layer.isAnimatingAt(CACurrentMediaTime())) {
        std::string keys;
        for (auto& key : layer.animationKeys())
            keys += " " + key;
        auto view = std::dynamic_pointer_cast<UIView>(layer.delegate());
        found.push_back((view ? typeid(*view).name() : "layer") + std::string(":") + keys);
    }
    for (auto& sublayer : layer.sublayers())
        animatingLayers(*sublayer, found);
}

} // namespace

class BubbleNotesTest : public NotesServerTest {
protected:
    void SetUp() override
    {
        NotesServerTest::SetUp();
        // The main screen's window is the one window; it reads the demo bundle.
        host_.reset();
        setenv("VELMORA_BUILD_DIR", VELMORA_NOTES_BUILD_DIR, 1);
        session_ = std::make_unique<PinsSession>("main", 2);
        ASSERT_TRUE(session_->started());
    }
    void TearDown() override
    {
        session_.reset();
        NotesServerTest::TearDown();
    }

    HeadlessHost& host() { return session_->host(); }

    // A finger on the middle of `view`, on the window as a user's finger lands.
    void tap(const UIView& view)
    {
        CGSize size = view.bounds().size;
        host().tap(view.convertPointToView(CGPointMake(size.width / 2, size.height / 2), nullptr));
        host().advance(0.6);
    }
    void typeInto(const UIView& field, const std::string& text)
    {
        host().tap(field.convertPointToView(CGPointMake(10, field.bounds().size.height / 2), nullptr));
        host().advance(0.6);
        host().type(text);
    }
    // Touches the dimmed main screen away from the bubble: typing ends.
    void touchOverlay(const UIView& bubble)
    {
        CGRect frame = bubble.convertRectToView(bubble.bounds(), nullptr);
        host().tap(CGPointMake(300, frame.origin.y > 60 ? 40 : CGRectGetMaxY(frame) + 20));
        host().advance(0.6);
    }
    bool wait(const std::function<bool()>& done) { return session_->runUntil(done, 60); }
    bool answerAlert(const std::string& message)
    {
        bool shown = wait([&] {
            for (auto& alert : UIAlertView::visibleAlerts())
                if (alert->message() == message)
                    return true;
            return false;
        });
        for (auto& alert : UIAlertView::visibleAlerts())
            if (alert->message() == message) {
                alert->tapButtonAtIndex(0);
                host().advance(0.5);
                break;
            }
        return shown;
    }
    bool listed(const PublicationsView& panel, long page, const std::string& text)
    {
        for (auto& item : panel.postItems()[page])
            if (item->message() == text)
                return true;
        return false;
    }

    // Taps the pin, its info button and the Public Notes tab.
    std::shared_ptr<CNBubbleController> openPublicNotes()
    {
        session_->controller()->displayPins();
        std::shared_ptr<UIButton> pin;
        for (const auto& button : Pins::center()->flagsLayers().at(0))
            if (button->titleForState(UIControlStateNormal) == kPin)
                pin = button;
        if (!pin)
            return nullptr;
        tap(*pin);
        auto info = Pins::center()->infoButtonOfHint();
        if (!info)
            return nullptr;
        tap(*info);
        auto bubble = Pins::center()->pinInfoBubble();
        if (!bubble || bubble->bubbleView()->alpha() != 1)
            return nullptr;
        tap(*bubble->tabButton(CNBubbleController::kPublicNotesTab));
        return bubble;
    }

    std::unique_ptr<PinsSession> session_;
};

TEST_F(BubbleNotesTest, RefreshLoginAndPostByTapsInTheBubble)
{
    const std::string table = DataManager::tableNameForPin(kPin);
    const std::string first = unique("their first note ");
    long long other = registerUser(unique("other") + "@example.org", unique("other"), "pw");
    ASSERT_EQ(send("postMessage", { other, table, first }).error, 0);

    auto bubble = openPublicNotes();
    ASSERT_TRUE(bubble);
    auto panel = bubble->pubView();
    ASSERT_FALSE(panel->isHidden());
    ASSERT_EQ(bubble->activeTab(), CNBubbleController::kPublicNotesTab);
    // Registration freezes the main screen's root view through the bubble.
    ASSERT_TRUE(panel->owner());
    EXPECT_EQ(panel->owner()->mainView(), session_->controller()->view().get());
    // Every control of the bottom row lies inside the bubble (where taps
    // reach it) and beside the others.
    CGRect body = bubble->bubbleView()->bounds();
    std::vector<UIView*> row { panel->btnRefresh().get(), panel->vwPageControl().get(), panel->btnLogin().get(), panel->btnPost().get() };
    for (size_t i = 0; i < row.size(); ++i) {
        CGRect frame = row[i]->convertRectToView(row[i]->bounds(), bubble->bubbleView().get());
        EXPECT_TRUE(CGRectContainsRect(body, frame)) << i;
        if (i + 1 < row.size()) {
            EXPECT_LE(CGRectGetMaxX(row[i]->frame()), row[i + 1]->frame().origin.x + (i == 0 ? 20 : 0)) << i;
        }
    }
    ASSERT_TRUE(wait([&] { return panel->vwTableSplash()->isHidden() && listed(*panel, 0, first); }));

    // Refresh: a note posted meanwhile comes in.
    const std::string second = unique("their second note ");
    ASSERT_EQ(send("postMessage", { other, table, second }).error, 0);
    host().advance(16);
    tap(*panel->btnRefresh());
    EXPECT_TRUE(UIAlertView::visibleAlerts().empty()) << "the refresh was taken";
    ASSERT_TRUE(wait([&] { return panel->vwTableSplash()->isHidden() && listed(*panel, 1, second); }));
    EXPECT_TRUE(host().writePNG(session_->outputFile("notes-in-bubble-480.png")));

    // Login.
    auto me = unique("me");
    const std::string password = "pw " + me;
    registerUser(me + "@example.org", me, password);
    tap(*panel->btnLogin());
    auto& form = *panel->vwRegistration();
    ASSERT_EQ(form.alpha(), 1);
    typeInto(*form.txtLoginEmail(), me + "@example.org");
    typeInto(*form.txtLoginPass(), password);
    touchOverlay(*bubble->bubbleView());
    EXPECT_TRUE(host().writePNG(session_->outputFile("notes-in-bubble-login-480.png")));
    tap(*form.btnLogin());
    ASSERT_TRUE(answerAlert("You are logged in and\nmay post and vote now"));
    EXPECT_TRUE(SystemUser::instance().logined());
    EXPECT_EQ(panel->btnLogin()->titleForState(UIControlStateNormal), "...");

    // Post.
    tap(*panel->btnPost());
    auto& post = *panel->vwPost();
    ASSERT_EQ(post.alpha(), 1);
    const std::string mine = unique("my note from the bubble ");
    typeInto(*post.txtMessage(), mine);
    touchOverlay(*bubble->bubbleView());
    tap(*post.btnPost());
    ASSERT_TRUE(answerAlert("Your post has been submitted for approval"));
    EXPECT_EQ(admin_->count("SELECT COUNT(*) FROM messages WHERE pin_table = '" + table + "' AND body = '" + mine + "'"), 1);
}

// The window composes a frame only when something changes or moves. After a
// visit to the Public Notes tab with the server up and the bubble closed
// again, nothing does: no animation runs anywhere in the window, and the
// layer model stays as it is across display beats.
TEST_F(BubbleNotesTest, ClosingTheBubbleAfterItsNotesTabLeavesTheWindowIdle)
{
    auto bubble = openPublicNotes();
    ASSERT_TRUE(bubble);
    auto panel = bubble->pubView();
    ASSERT_TRUE(wait([&] { return panel->vwTableSplash()->isHidden(); }));
    Pins::center()->hideBubbleOfPin();
    host().advance(5);
    // The program's window, the one the window host composes.
    auto window = UIApplication::sharedApplication()->keyWindow();
    ASSERT_TRUE(window);
    std::vector<std::string> moving;
    animatingLayers(*window->layer(), moving);
    EXPECT_THAT(moving, ::testing::IsEmpty());
    RedrawGate gate;
    gate.drawn();
    for (int beat = 0; beat < 6; ++beat)
        host().advance(1.0 / 60);
    EXPECT_FALSE(gate.needsRedraw(*window->layer()));
}
