// The login and registration form, driven by taps and typing through the
// notes panel, against the real notes server and the local mail service.
#include "notes/NotesPanelFixture.h"

#include "notes/HintView.h"
#include "notes/NotesSettings.h"
#include "notes/PinClient.h"
#include "notes/PostForm.h"
#include "notes/RegView.h"
#include "notes/SystemUser.h"
#include "platform/uikit/UIAlertView.h"

#include <cstdlib>

TEST(RegViewEmail, TheShapeRules)
{
    struct Case {
        const char* email;
        bool good;
    };
    for (auto& c : std::vector<Case> {
             { "name@example.org", true },
             { "first.last@mail.example.org", true },
             { "Name@Example.ORG", true },
             { "@example.org", false },
             { "name.example.org", false },
             { "name@@example.org", false },
             { "na@me@example.org", false },
             { "name@.org", false },
             { "name@example.", false },
             { "name.last@example", false },
             { "name@", false },
             { ".name@example.org", true },
             { "name@example.org ", true },
             { "", false },
             // A line break would reach the "To:" line of the mail.
             { "name@example.org\r\nBcc: other@example.org", false },
             { "name@example.org\n", false },
             { "name@exa\rmple.org", false },
         })
        EXPECT_EQ(RegView::isWellFormedEmail(c.email), c.good) << "'" << c.email << "'";
}

class RegViewTest : public NotesPanelTest {
protected:
    RegView& openForm()
    {
        if (!panel_)
            makePanel();
        tapView(*panel_->btnLogin());
        auto& form = *panel_->vwRegistration();
        EXPECT_EQ(form.alpha(), 1);
        return form;
    }
    void toRegistrationPage(RegView& form)
    {
        tapView(*form.btnNext());
        EXPECT_FALSE(form.login());
    }
    void logIn(RegView& form, const std::string& email, const std::string& password)
    {
        form.txtLoginEmail()->setText("");
        form.txtLoginPass()->setText("");
        typeInto(*form.txtLoginEmail(), email);
        typeInto(*form.txtLoginPass(), password);
        touchOverlay();
        tapView(*form.btnLogin());
    }
};

// Each check stops at the first field that fails, in the form's order.
TEST_F(RegViewTest, TheRegistrationChecksNameTheFirstBadField)
{
    auto& form = openForm();
    toRegistrationPage(form);
    struct Case {
        const char* name;
        std::vector<std::string> fields; // e-mail, name, nickname, password, confirmation
        const char* message;
    };
    for (auto& c : std::vector<Case> {
             { "all empty", { "", "", "", "", "" }, "Email field is empty.\nFill all the needed fields" },
             { "spaces only", { "  \n", "n", "k", "p", "p" }, "Email field is empty.\nFill all the needed fields" },
             { "bad shape", { "name@example", "n", "k", "p", "p" }, "Your email is incorrect.\nPlease check it" },
             { "no name", { "a@b.cd", " ", "k", "p", "p" }, "Name field is empty.\nFill all the needed fields" },
             { "no nickname", { "a@b.cd", "n", "", "p", "p" }, "Nickname field is empty.\nFill all the needed fields" },
             { "no password", { "a@b.cd", "n", "k", "\t", "p" }, "Password field is empty.\nFill all the needed fields" },
             { "no confirmation", { "a@b.cd", "n", "k", "p", "" }, "Confirm password field is empty.\nFill all the needed fields" },
             { "different", { "a@b.cd", "n", "k", "p ", "p" }, "Password is not verified" },
         }) {
        auto fields = { form.txtEmail(), form.txtName(), form.txtNickname(), form.txtPass(), form.txtCPass() };
        size_t i = 0;
        for (auto& field : fields)
            field->setText(c.fields[i++]);
        EXPECT_FALSE(form.checkTextFields()) << c.name;
        auto alerts = UIAlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u) << c.name;
        EXPECT_EQ(alerts[0]->message(), c.message) << c.name;
        UIAlertView::discardVisibleAlerts();
    }
    EXPECT_EQ(PinClient::instance()->queuedCount(), 0u);
}

// The new user's road through the screens: register, confirm the mail from
// the outbox, sign in, see the name on the panel; the password is in no
// file of the app home.
TEST_F(RegViewTest, RegisterConfirmAndSignInByTaps)
{
    std::string nick = unique("newcomer");
    std::string email = nick + "@Example.org";
    std::string password = "secret " + nick;
    auto& form = openForm();
    // An address tried on the login page before the user chose to register.
    form.txtLoginEmail()->setText("earlier@example.org");
    writeScreen("notes-login-page.png");
    toRegistrationPage(form);
    EXPECT_EQ(panel_->vwHint()->hint(), "Fill all the fields to create a user");
    typeInto(*form.txtEmail(), email);
    typeInto(*form.txtName(), "New Comer");
    typeInto(*form.txtNickname(), nick);
    typeInto(*form.txtPass(), password);
    typeInto(*form.txtCPass(), password);
    EXPECT_EQ(owner_->lifts, 1) << "moving between fields keeps the bubble lifted";
    touchOverlay();
    EXPECT_EQ(owner_->returns, 1);
    writeScreen("notes-registration-page.png");
    form.onRegClick();
    EXPECT_TRUE(form.registering());
    EXPECT_FALSE(owner_->mainScreen->isUserInteractionEnabled()) << "the main screen waits for the reply";
    answerAlert("The email has been sent\non your email address.\nGo to link inside it\nto confirm registration");
    EXPECT_TRUE(owner_->mainScreen->isUserInteractionEnabled());
    EXPECT_EQ(form.btnRegister()->titleForState(UIControlStateNormal), "Submit");
    EXPECT_TRUE(form.login()) << "the form went back to the login page";
    EXPECT_FALSE(SystemUser::instance().logined()) << "registering does not sign in";
    EXPECT_EQ(form.txtLoginEmail()->text(), email) << "the login page offers the address just registered";

    std::string link = confirmationLink(serverDirectory() + "/outbox", nick + "@example.org");
    ASSERT_FALSE(link.empty());
    EXPECT_EQ(httpGet(link), 200);

    logIn(form, email, password);
    answerAlert("You are logged in and\nmay post and vote now");
    auto& user = SystemUser::instance();
    EXPECT_TRUE(user.logined());
    EXPECT_EQ(user.displayName(), nick);
    EXPECT_EQ(form.alpha(), 0);
    EXPECT_EQ(panel_->lblUserName()->text(), nick);
    EXPECT_EQ(panel_->btnLogin()->titleForState(UIControlStateNormal), "...");

    // Signed in: the login fields are closed, a new user waits for a logout.
    tapView(*panel_->btnLogin());
    EXPECT_EQ(form.btnLogin()->titleForState(UIControlStateNormal), "Logout");
    EXPECT_EQ(panel_->vwHint()->hint(), "Log out to create a user");
    tapView(*form.txtLoginEmail());
    EXPECT_FALSE(form.txtLoginEmail()->isEditing());
    tapView(*form.btnNext());
    answerAlert("Please log out to create new user");
    EXPECT_TRUE(form.login());
    tapView(*form.btnLogin());
    EXPECT_FALSE(user.logined());
    EXPECT_EQ(form.txtLoginEmail()->text(), "");
    EXPECT_EQ(form.btnLogin()->titleForState(UIControlStateNormal), "Login");

    EXPECT_FALSE(anyFileHolds(std::getenv("VELMORA_HOME"), password));
}

TEST_F(RegViewTest, AWrongPasswordOffersANewUser)
{
    auto account = newAccount("wrongpw");
    auto& form = openForm();
    logIn(form, account.email, "not the password");
    answerAlert("Email or Password is incorrect", 1);
    EXPECT_FALSE(SystemUser::instance().logined());
    host_->advance(0.6);
    EXPECT_FALSE(form.login()) << "New user opened the registration page";
}

// An unconfirmed account is never left signed in; asking for the mail
// again when the mail service is away says so and leaves the database
// connection alone.
TEST_F(RegViewTest, AnUnconfirmedSignInEndsSignedOutWhateverTheAnswer)
{
    auto account = newAccount("pending", false);
    auto& form = openForm();
    logIn(form, account.email, account.password);
    runUntil([&] { return alertShown("Your registration is not confirmed") && !form.signingIn(); });
    EXPECT_EQ(form.btnLogin()->titleForState(UIControlStateNormal), "Login") << "no Logout behind the box";
    EXPECT_EQ(form.btnLogin()->tag(), 1);
    EXPECT_EQ(panel_->vwHint()->hint(), "Log in or Create a user if you don't have one");
    answerAlert("Your registration is not confirmed", 0);
    EXPECT_FALSE(SystemUser::instance().logined());

    auto settings = NotesSettings::current();
    settings.mailBaseURL = "http://127.0.0.1:1";
    NotesSettings::setCurrent(settings);
    logIn(form, account.email, account.password);
    answerAlert("Your registration is not confirmed", 1);
    EXPECT_FALSE(SystemUser::instance().logined());
    answerAlert("Connection failed. Please log in\nand click 'Confirmation' button");
    EXPECT_TRUE(PinClient::instance()->connected()) << "a failed mail does not drop the database connection";
}

// The confirmation mail is sent after the user has closed the form and
// gone on to the post form: its "sent" message leaves that form on screen
// instead of bringing the list back over it.
TEST_F(RegViewTest, AMailSentAfterTheFormClosedLeavesTheNextScreenAlone)
{
    auto account = newAccount("mailed", false);
    auto& form = openForm();
    logIn(form, account.email, account.password);
    runUntil([&] { return alertShown("Your registration is not confirmed") && !form.signingIn(); });
    // "Confirmation" starts the mail; the user closes the form and opens
    // the post form before its answer is heard (the loop held meanwhile).
    for (auto& alert : UIAlertView::visibleAlerts())
        if (alert->message() == "Your registration is not confirmed")
            alert->tapButtonAtIndex(1);
    form.onBackClick();
    panel_->onPostClick();
    answerAlert("The email has been sent\non your email address.\nGo to link inside it\nto confirm registration");
    host_->advance(0.6);
    EXPECT_EQ(panel_->vwPost()->alpha(), 1);
    EXPECT_EQ(panel_->backView()->alpha(), 0) << "the list stays behind the post form";
    EXPECT_EQ(form.alpha(), 0);
}

// A statement the server refuses (an address longer than its column) is a
// failure of the server, not a wrong password and not a silent end.
TEST_F(RegViewTest, AServerFailureIsSaidAsSuch)
{
    std::string tooLong = std::string(300, 'a') + "@example.org";
    auto& form = openForm();
    logIn(form, tooLong, "any password");
    answerAlert("The notes server could not sign you in.\nPlease try again later");
    EXPECT_FALSE(alertShown("Email or Password is incorrect"));
    EXPECT_FALSE(form.signingIn());

    toRegistrationPage(form);
    form.txtEmail()->setText(tooLong);
    form.txtName()->setText("Long");
    form.txtNickname()->setText(unique("long"));
    form.txtPass()->setText("pw");
    form.txtCPass()->setText("pw");
    tapView(*form.btnRegister());
    answerAlert("The notes server could not create the user.\nPlease try again later");
    EXPECT_FALSE(form.registering());
    EXPECT_TRUE(owner_->mainScreen->isUserInteractionEnabled());
}

// On the program's 300-point panel every field and button of both pages lies
// inside the panel.
TEST_F(RegViewTest, BothPagesFitTheNarrowPanel)
{
    makePanel(300);
    auto& form = openForm();
    CGRect panel = panel_->bounds();
    for (const UIView* view : std::initializer_list<const UIView*> { form.txtLoginEmail().get(), form.txtLoginPass().get(),
             form.btnLogin().get(), form.txtEmail().get(), form.txtName().get(), form.txtNickname().get(), form.txtPass().get(),
             form.txtCPass().get(), form.btnRegister().get(), form.btnClear().get(), form.btnBack().get(), form.btnNext().get() }) {
        CGRect frame = view->convertRectToView(view->bounds(), panel_.get());
        EXPECT_TRUE(CGRectContainsRect(panel, frame)) << "a view at x " << frame.origin.x << ", " << frame.size.width << " wide";
    }
    EXPECT_EQ(CGRectGetMaxX(form.txtNickname()->frame()), CGRectGetMaxX(form.txtEmail()->frame()));
    EXPECT_EQ(form.txtName()->frame().size.width, form.txtNickname()->frame().size.width);
    toRegistrationPage(form);
    writeScreen("notes-registration-narrow.png");
}
