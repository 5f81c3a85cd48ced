// The public notes as a user meets them, against the real notes server of
// the notes tests' fixture: a pin's information bubble, its notes tab, a new
// account registered by the form and confirmed by the mailed link, a sign-in,
// a note posted and found again on the server and in the panel.

#include "WalkBundle.h"
#include "WalkthroughShots.h"

#include "ToolMenuDriver.h"
#include "notes/NotesServerFixture.h"
#include "pins/PinsSession.h"

#include "app/MainViewController_Pad.h"
#include "notes/DataManager.h"
#include "notes/NotesSettings.h"
#include "notes/PinClient.h"
#include "notes/PostForm.h"
#include "notes/PostItem.h"
#include "notes/PublicationsView.h"
#include "notes/RegView.h"
#include "notes/SystemUser.h"
#include "pins/CNBubbleController.h"
#include "pins/CNBubbleView.h"
#include "pins/Pins.h"
#include "platform/foundation/Reachability.h"
#include "platform/host/HeadlessHost.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIPageControl.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

// The notes service as the program is set up for the fixture's server; the
// network reported up.
class NotesServiceInUse {
public:
    NotesServiceInUse()
    {
        NotesSettings::setCurrent(NotesServerTest::serverSettings());
        SystemUser::resetInstance();
        Reachability::setStatusForTesting(ReachableViaWiFi);
    }
    ~NotesServiceInUse()
    {
        UIAlertView::discardVisibleAlerts();
        Reachability::setStatusForTesting(std::nullopt);
        SystemUser::resetInstance();
    }
};

// Counts the taps a control reports, beside its own actions.
class TapRecorder : public NSObject {
public:
    void tapped() { ++taps; }
    int taps { 0 };
};

// A short name no earlier run of the same server used: the panel's header
// has room for a few letters only.
std::string freshNickname()
{
    auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return "w" + std::to_string(stamp % 10000000);
}

} // namespace

TEST(EndToEnd, PublicNotesRegisterConfirmSignInAndPost)
{
    ASSERT_FALSE(NotesServerTest::serverDirectory().empty()) << "run through ctest: the notes server fixture starts the server";
    PinsSession session(walkBundle(), 2);
    ASSERT_TRUE(session.started());
    NotesServiceInUse service;
    ServerAdmin admin;
    ASSERT_TRUE(admin.ok());
    auto main = session.controller();
    auto& host = session.host();
    ToolMenuDriver driver(session);
    WalkthroughShots shot(host, "6-public-notes");
    auto answerAlert = [&](const std::string& message) {
        std::shared_ptr<UIAlertView> shown;
        bool up = session.runUntil([&] {
            for (auto& alert : UIAlertView::visibleAlerts())
                if (alert->message() == message)
                    shown = alert;
            return shown != nullptr;
        }, 30);
        if (!up) {
            std::string seen;
            for (auto& alert : UIAlertView::visibleAlerts())
                seen += "\"" + alert->message() + "\" ";
            ADD_FAILURE() << "no alert \"" << message << "\"; shown: " << seen;
            return;
        }
        shot("alert");
        shown->tapButtonAtIndex(0);
        host.advance(0.5);
    };
    // A finger on a button or field of the panel. One the finger does not
    // reach (the button hears no tap, the field takes no typing) is pressed
    // through its action or focused directly, so the rest of the road is
    // still tried, and the walk fails naming it.
    std::vector<std::string> unreachable;
    // A point outside one of its containers never reaches a view: the
    // finger would land on whatever lies beneath (a stray tap there opens
    // other screens), so such a control is not tapped at all.
    auto withinContainers = [&](UIView& view, CGPoint local) {
        CGPoint inWindow = view.convertPointToView(local, nullptr);
        for (UIView* container = &view; container; container = container->superview())
            if (!CGRectContainsPoint(container->bounds(), host.window().convertPointToView(inWindow, container)))
                return false;
        return true;
    };
    auto press = [&](const char* name, UIButton& button) {
        auto heard = std::make_shared<TapRecorder>();
        button.addTarget(heard, &TapRecorder::tapped, UIControlEventTouchUpInside);
        if (withinContainers(button, CGPointMake(button.bounds().size.width / 2, button.bounds().size.height / 2)))
            driver.tapView(button);
        if (heard->taps > 0)
            return;
        unreachable.push_back(name);
        button.sendActionsForControlEvents(UIControlEventTouchUpInside);
        host.advance(0.6);
    };
    auto typeInto = [&](const char* name, UIView& field, const std::string& text) {
        CGPoint local = CGPointMake(10, field.bounds().size.height / 2);
        if (withinContainers(field, local)) {
            host.tap(session.windowPoint(field, local));
            host.advance(0.6);
        }
        if (!field.isFirstResponder()) {
            unreachable.push_back(name);
            field.becomeFirstResponder();
            host.advance(0.6);
        }
        host.type(text);
    };

    // Aorta's information bubble, on its notes tab.
    driver.tapItem("Pins");
    driver.tapView(*main->menu()->openControll());
    std::shared_ptr<UIButton> aorta;
    for (const auto& pin : Pins::center()->flagsLayers().empty() ? Pins::PinButtons {} : Pins::center()->flagsLayers()[0])
        if (pin->titleForState(UIControlStateNormal) == "Aorta")
            aorta = pin;
    ASSERT_TRUE(aorta);
    driver.tapView(*aorta);
    ASSERT_TRUE(Pins::center()->infoButtonOfHint());
    driver.tapView(*Pins::center()->infoButtonOfHint());
    auto bubble = Pins::center()->pinInfoBubble();
    ASSERT_TRUE(bubble);
    driver.tapView(*bubble->tabButton(CNBubbleController::kPublicNotesTab));
    auto panel = bubble->pubView();
    ASSERT_TRUE(panel);
    ASSERT_FALSE(panel->isHidden());
    ASSERT_TRUE(session.runUntil([&] { return panel->vwTableSplash()->alpha() == 0; }, 30)) << "the first refresh never ended";
    host.advance(0.5);
    shot("notes-tab");

    // Register through the form.
    const std::string nick = freshNickname();
    const std::string email = nick + "@example.org";
    const std::string password = "pw " + nick;
    press("Login", *panel->btnLogin());
    auto form = panel->vwRegistration();
    ASSERT_TRUE(form);
    ASSERT_EQ(form->alpha(), 1) << "the login page is up";
    shot("login-page");
    press("Next", *form->btnNext());
    ASSERT_FALSE(form->login()) << "the registration page is up";
    typeInto("e-mail", *form->txtEmail(), email);
    typeInto("name", *form->txtName(), "Walk Through");
    typeInto("nickname", *form->txtNickname(), nick);
    typeInto("password", *form->txtPass(), password);
    typeInto("password again", *form->txtCPass(), password);
    host.type("\n");
    host.advance(0.6);
    shot("registration-filled");
    press("Submit", *form->btnRegister());
    answerAlert("The email has been sent\non your email address.\nGo to link inside it\nto confirm registration");
    ASSERT_TRUE(form->login()) << "the form went back to the login page";

    // The link in the mail confirms the address.
    std::string link = confirmationLink(NotesServerTest::serverDirectory() + "/outbox", email);
    ASSERT_FALSE(link.empty()) << "no confirmation mail for " << email;
    EXPECT_EQ(httpGet(link), 200);

    // Sign in.
    form->txtLoginEmail()->setText("");
    form->txtLoginPass()->setText("");
    typeInto("login e-mail", *form->txtLoginEmail(), email);
    typeInto("login password", *form->txtLoginPass(), password);
    host.type("\n");
    host.advance(0.6);
    press("the form's Login", *form->btnLogin());
    answerAlert("You are logged in and\nmay post and vote now");
    EXPECT_TRUE(SystemUser::instance().logined());
    EXPECT_EQ(panel->lblUserName()->text(), nick);
    shot("signed-in");

    // A note posted by taps reaches the server once and shows under MINE.
    press("Post", *panel->btnPost());
    auto post = panel->vwPost();
    ASSERT_TRUE(post);
    ASSERT_EQ(post->alpha(), 1);
    const std::string text = "The aorta leaves the left ventricle (" + nick + ")";
    typeInto("note text", *post->txtMessage(), text);
    host.advance(0.6);
    shot("note-typed");
    press("the form's Post", *post->btnPost());
    answerAlert("Your post has been submitted for approval");
    EXPECT_EQ(admin.count("SELECT COUNT(*) FROM messages WHERE body = '" + text + "'"), 1);
    press("Refresh", *panel->btnRefresh());
    ASSERT_TRUE(session.runUntil([&] { return panel->vwTableSplash()->alpha() == 0; }, 30));
    panel->pgcTopNew()->setCurrentPage(2);
    panel->onPageControlClick();
    bool listed = session.runUntil([&] { return panel->vwTableSplash()->alpha() == 0 && !panel->currentList().empty(); }, 30);
    shot("my-notes-page");
    ASSERT_TRUE(listed) << "my note is not under MINE";
    host.advance(0.5);
    EXPECT_EQ(panel->currentList()[0]->message(), text);
    EXPECT_EQ(panel->currentList()[0]->nickname(), nick);
    shot("my-note-listed");

    // The bubble closed, nothing of the notes goes on moving: the idle check
    // every walk ends with (WalkthroughShots) looks at the window after this.
    Pins::center()->hideBubbleOfPin();
    host.advance(5);
    shot("bubble-closed");

    std::string names;
    for (auto& name : unreachable)
        names += (names.empty() ? "" : ", ") + name;
    EXPECT_TRUE(unreachable.empty()) << "a finger does not reach these controls of the notes panel inside the information bubble: " << names;
}
