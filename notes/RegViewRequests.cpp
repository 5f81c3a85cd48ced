// The login form's conversations: the field checks, the Login and
// CreateNewUser requests and their replies, and the confirmation mail.
#include "notes/RegView.h"

#include "notes/ButtonSpinner.h"
#include "notes/ConfirmationMail.h"
#include "notes/NotesSettings.h"
#include "notes/PinClient.h"
#include "notes/PublicationsView.h"
#include "notes/Request.h"
#include "notes/SystemUser.h"
#include "notes/Utilites.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSThread.h"
#include "platform/uikit/UIAlertView.h"

#include <algorithm>

namespace {

constexpr long kWrongLoginBox = 2;
constexpr long kUnconfirmedBox = 3;

std::string trimmed(const std::string& text)
{
    const char* space = " \t\r\n\v\f";
    size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

} // namespace

bool RegView::isWellFormedEmail(const std::string& email)
{
    size_t at = email.find('@');
    size_t dot = email.rfind('.');
    size_t last = email.empty() ? 0 : email.size() - 1;
    return at != std::string::npos && at != 0
        && dot != std::string::npos && dot != 0
        && at != last
        && dot > at + 1 && dot != last
        && std::count(email.begin(), email.end(), '@') == 1
        // The address becomes the "To:" line of the confirmation mail.
        && email.find_first_of("\r\n") == std::string::npos;
}

bool RegView::checkLoginTextFields()
{
    return !trimmed(txtLoginEmail_->text()).empty() && !trimmed(txtLoginPass_->text()).empty();
}

bool RegView::checkTextFields()
{
    const char* failure = nullptr;
    if (trimmed(txtEmail_->text()).empty())
        failure = "Email field is empty.\nFill all the needed fields";
    else if (!isWellFormedEmail(txtEmail_->text()))
        failure = "Your email is incorrect.\nPlease check it";
    else if (trimmed(txtName_->text()).empty())
        failure = "Name field is empty.\nFill all the needed fields";
    else if (trimmed(txtNickname_->text()).empty())
        failure = "Nickname field is empty.\nFill all the needed fields";
    else if (trimmed(txtPass_->text()).empty())
        failure = "Password field is empty.\nFill all the needed fields";
    else if (trimmed(txtCPass_->text()).empty())
        failure = "Confirm password field is empty.\nFill all the needed fields";
    else if (txtPass_->text() != txtCPass_->text())
        failure = "Password is not verified";
    if (failure)
        Utilites::showMessage(NSLocalizedString(failure));
    return !failure;
}

void RegView::onLoginClick(UIButton* sender)
{
    hideKeyboard();
    auto& user = SystemUser::instance();
    long tag = sender ? sender->tag() : btnLogin_->tag();
    if (tag != 1) {
        user.setEMail("");
        user.setPassword("");
        user.setUserID("-1");
        updateUIState();
        txtLoginEmail_->setText("");
    } else if (checkLoginTextFields()) {
        // A second tap while the first sign-in is out changes nothing.
        if (signingIn())
            return;
        user.setEMail(txtLoginEmail_->text());
        user.setPassword(txtLoginPass_->text());
        PinClient::instance()->sendRequest("Login", { user.eMail(), user.password() }, 1, self<RegView>());
        CGSize size = btnLogin_->frame().size;
        indLogin_ = ButtonSpinner::startAt(*btnLogin_, CGPointMake(size.width - 12, size.height / 2), NSLocalizedString("Login") + "  ");
    } else {
        Utilites::showMessage(NSLocalizedString("Please enter Email or Password"));
    }
    user.storeToUserDefaults();
}

void RegView::onRegClick()
{
    if (registering() || !checkTextFields())
        return;
    PinClient::instance()->sendRequest("CreateNewUser",
        { txtEmail_->text(), txtName_->text(), txtNickname_->text(), txtPass_->text() }, 1, self<RegView>());
    CGSize size = btnRegister_->frame().size;
    indReg_ = ButtonSpinner::startAt(*btnRegister_, CGPointMake(size.width - 13, size.height / 2), NSLocalizedString("Submit") + "    ");
    setMainScreenTakesTouches(false);
    hideKeyboard();
}

void RegView::setMainScreenTakesTouches(bool takes)
{
    auto panel = owner();
    auto host = panel ? panel->owner() : nullptr;
    if (UIView* main = host ? host->mainView() : nullptr)
        main->setUserInteractionEnabled(takes);
}

void RegView::addRow(const std::shared_ptr<Request>& request, const std::vector<std::string>& values)
{
    std::weak_ptr<RegView> weak = self<RegView>();
    if (request->name() == "Login") {
        NSRunLoop::mainRunLoop().post([weak, values] {
            if (auto view = weak.lock())
                view->takeLoginReply(values);
        });
    } else if (request->name() == "CreateNewUser" && !values.empty() && !values[0].empty()) {
        const std::string& value = values[0];
        size_t split = value.find('_');
        // A value without "_" is outside what the server promises: no code, no mail.
        if (split == std::string::npos)
            return;
        std::string userID = value.substr(0, split);
        std::string code = value.substr(split + 1);
        std::string email = request->stringParameter(0);
        NSRunLoop::mainRunLoop().post([weak, userID, code, email] {
            if (auto view = weak.lock()) {
                // The new user signs in next with this address, not with
                // whatever the login page held before the registration.
                view->txtLoginEmail_->setText(email);
                view->startMail(userID, code);
            }
        });
    }
}

void RegView::takeLoginReply(const std::vector<std::string>& values)
{
    if (values.size() < 4)
        return;
    auto& user = SystemUser::instance();
    user.setUserID(values[0]);
    user.setName(values[1]);
    user.setDisplayName(values[2]);
    user.setActivate(values[3]);
    if (user.logined() && user.activated()) {
        Utilites::showMessage(NSLocalizedString("You are logged in and\nmay post and vote now"));
        onBackClick();
    } else if (user.logined()) {
        Utilites::messageBox(NSLocalizedString("Your registration is not confirmed"), NSLocalizedString("Cancel"),
            NSLocalizedString("Confirmation"), self<RegView>(), kUnconfirmedBox);
    } else {
        Utilites::messageBox(NSLocalizedString("Email or Password is incorrect"), NSLocalizedString("Cancel"), NSLocalizedString("New user"),
            self<RegView>(), kWrongLoginBox);
    }
    user.storeToUserDefaults();
    // An unconfirmed account stays signed in only until its box is answered
    // (the Confirmation answer mails with its ID and code, then either answer
    // signs it out): the form keeps its signed-out face meanwhile, so no
    // "Logout" shows behind the box for a sign-in that is about to end.
    if (!user.logined() || user.activated())
        updateUIState();
}

void RegView::clickedButtonAtIndex(UIAlertView* alert, long buttonIndex)
{
    if (alert->tag() == kUnconfirmedBox) {
        if (buttonIndex == 1)
            onSendClick();
        auto& user = SystemUser::instance();
        user.logout();
        user.storeToUserDefaults();
        updateUIState();
    } else if (alert->tag() == kWrongLoginBox && buttonIndex == 1) {
        onNextClick();
    }
}

void RegView::didFinishRequest(const std::shared_ptr<Request>& request)
{
    setMainScreenTakesTouches(true);
    if (request->name() == "Login") {
        ButtonSpinner::stop(indLogin_, *btnLogin_, btnLogin_->tag() == 2 ? NSLocalizedString("Logout") : NSLocalizedString("Login"));
        // No row: the statement itself failed (not a wrong password).
        if (request->error() == 3)
            Utilites::showMessage(NSLocalizedString("The notes server could not sign you in.\nPlease try again later"));
    } else if (request->name() == "CreateNewUser") {
        ButtonSpinner::stop(indReg_, *btnRegister_, NSLocalizedString("Submit"));
        if (request->error() == 3)
            Utilites::showMessage(NSLocalizedString("The notes server could not create the user.\nPlease try again later"));
    }
}

void RegView::onSendClick()
{
    auto& user = SystemUser::instance();
    if (user.logined())
        startMail(user.userID(), user.activate());
}

void RegView::startMail(const std::string& userID, const std::string& code)
{
    // One short thread per mail: the request may take its whole time-out,
    // and the screens must not wait for it. The thread holds the form weakly,
    // so a form that goes meanwhile is never released off the main thread.
    std::weak_ptr<RegView> weak = self<RegView>();
    std::string base = NotesSettings::current().mailBaseURL;
    NSThread::detachNewThreadWithBlock([weak, base, userID, code] { mailAndTell(weak, base, userID, code); });
}

void RegView::sendEMail(const std::vector<std::string>& values)
{
    if (values.size() >= 2)
        mailAndTell(self<RegView>(), NotesSettings::current().mailBaseURL, values[0], values[1]);
}

void RegView::mailAndTell(const std::weak_ptr<RegView>& weak, const std::string& base, const std::string& userID, const std::string& code)
{
    bool sent = ConfirmationMail::send(base, userID, code);
    // The outcome is told on the main thread; a failed mail leaves the notes
    // connection alone (it has nothing to do with the database).
    NSRunLoop::mainRunLoop().post([weak, sent] {
        if (sent) {
            Utilites::showMessage(NSLocalizedString("The email has been sent\non your email address.\nGo to link inside it\nto confirm registration"));
            // Only while the form is still open: closed meanwhile, its way
            // back would bring the list over the screen the user went on to.
            if (auto view = weak.lock(); view && view->alpha() > 0)
                view->onBackClick();
        } else {
            Utilites::showMessage(NSLocalizedString("Connection failed. Please log in\nand click 'Confirmation' button"));
        }
    });
}
