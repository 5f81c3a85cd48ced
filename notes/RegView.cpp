/*
 * Builds a sign-in page and a registration page on top of each other, with Back and New user
 * buttons shared by both, and cross-fades between them. login_ tells which page is in front; the
 * two buttons read it to choose their action, and a switch flips it only when its fade has ended.
 * The panel opens the screen through show(), which goes back to the sign-in page, and Back hands
 * control to the panel again. Text fields report their editing here, and bubbleUpCount_ turns
 * moves between fields into one beginTyping() and one endTyping() on the panel.
 */
#include "notes/RegView.h"

#include "notes/HintView.h"
#include "notes/PublicationsView.h"
#include "notes/SystemUser.h"
#include "notes/Utilites.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIViewAnimationTypes.h"

#include <algorithm>
#include <cmath>

namespace {

UIColorRef fieldBorder()
{
    return UIColor::colorWithRed(0.5, 0.45, 0.45, 0.5);
}

} // namespace

// Takes the untranslated placeholder and localizes it here, so callers must not do so themselves.
// Passing this view along is what brings the field's editing callbacks to the two textField
// methods below.
std::shared_ptr<UITextField> RegView::makeField(CGRect frame, UIView* page, const std::string& placeholder)
{
    return UtilitesViews::createTextFieldWithFrame(frame, page, 13, NSLocalizedString(placeholder), UIColor::whiteColor(),
        UIColor::colorWithRed(0.4, 0.37, 0.37, 0.5), 3, self<RegView>(), 3, fieldBorder());
}

std::shared_ptr<UIButton> RegView::makeButton(CGRect frame, UIView* page, const std::string& caption, bool arrow)
{
    return UtilitesViews::createButtonWithFrame(frame, page, NSLocalizedString(caption), 13,
        arrow ? "BrownButton_arrow_n.png" : "BrownButton_n.png", arrow ? "BrownButton_arrow_h.png" : "BrownButton_h.png");
}

void RegView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    CGFloat W = frame.size.width;
    CGFloat H = frame.size.height;
    setBackgroundColor(UIColor::clearColor());
    buildLoginPage(W, H);
    buildRegistrationPage(W, H);
    // Added after both pages, so these two buttons lie above them. New user has the very frame of
    // the registration page's Submit button, which is why it must be faded out whenever that page
    // is in front.
    btnBack_ = makeButton(CGRectMake(4, 106, 65, 25), this, "   Back", true);
    btnBack_->addTarget(self<RegView>(), &RegView::onBackClick, UIControlEventTouchUpInside);
    btnNext_ = makeButton(CGRectMake(W - 81, 106, 75, 25), this, "New user");
    btnNext_->addTarget(self<RegView>(), &RegView::onNextClick, UIControlEventTouchUpInside);
    login_ = true;
}

void RegView::buildLoginPage(CGFloat W, CGFloat H)
{
    vwContentLogin_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, W, H));
    vwContentLogin_->setBackgroundColor(UIColor::clearColor());
    addSubview(vwContentLogin_);
    UIView* page = vwContentLogin_.get();
    UtilitesViews::createLabelWithFrame(CGRectMake(2, 15, W - 4, 16), page, 13, NSLocalizedString("Please enter your Email and password"),
        NSTextAlignmentCenter);
    // The fields are laid out from x 50 and then centred. At W 300 a field is 140 wide and moves
    // from 50..190 to 80..220; the truncation keeps the centre on a whole point for an odd width,
    // 150 for 301.
    CGFloat middle = std::trunc(W / 2);
    txtLoginEmail_ = makeField(CGRectMake(50, 35, W - 160, 20), page, "Email");
    txtLoginEmail_->setKeyboardType(UIKeyboardTypeEmailAddress);
    txtLoginEmail_->setCenter(CGPointMake(middle, txtLoginEmail_->center().y));
    txtLoginPass_ = makeField(CGRectMake(50, 63, W - 160, 20), page, "Password");
    txtLoginPass_->setSecureTextEntry(true);
    txtLoginPass_->setCenter(CGPointMake(middle, txtLoginPass_->center().y));
    btnLogin_ = makeButton(CGRectMake(W / 2 - 32, 88, 65, 25), page, "Login");
    btnLogin_->addTarget(self<RegView>(), &RegView::onLoginClick, UIControlEventTouchUpInside);
    btnLoginFrame_ = btnLogin_->frame();
    vwContentLogin_->setAlpha(1);
}

void RegView::buildRegistrationPage(CGFloat W, CGFloat H)
{
    vwContentReg_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, W, H));
    vwContentReg_->setBackgroundColor(UIColor::clearColor());
    addSubview(vwContentReg_);
    UIView* page = vwContentReg_.get();
    UtilitesViews::createLabelWithFrame(CGRectMake(2, 8, W - 4, 16), page, 13, NSLocalizedString("New user registration"), NSTextAlignmentCenter);
    txtEmail_ = makeField(CGRectMake(6, 28, W - 16, 20), page, "Your Email");
    txtEmail_->setKeyboardType(UIKeyboardTypeEmailAddress);
    // Two columns of 145 points 10 apart need a panel of 316; on the
    // 300-point popover they narrow alike so that the right one ends where
    // the e-mail field ends instead of past the panel's edge.
    CGFloat column = std::min<CGFloat>(145, std::trunc((W - 16 - 10) / 2));
    // At W 300 the column is trunc(274 / 2) = 137, so the right one starts at 153 and ends at 290,
    // as the e-mail field does. At W 320 the limit of 145 applies and it ends at 306.
    CGFloat rightColumn = 6 + column + 10;
    txtName_ = makeField(CGRectMake(6, 56, column, 20), page, "Your Name");
    txtNickname_ = makeField(CGRectMake(rightColumn, 56, column, 20), page, "Your Nickname");
    txtPass_ = makeField(CGRectMake(6, 84, column, 20), page, "Password");
    txtPass_->setSecureTextEntry(true);
    txtCPass_ = makeField(CGRectMake(rightColumn, 84, column, 20), page, "Confirm password");
    txtCPass_->setSecureTextEntry(true);
    btnRegister_ = makeButton(CGRectMake(W - 81, 106, 75, 25), page, "Submit");
    btnRegister_->addTarget(self<RegView>(), &RegView::onRegClick, UIControlEventTouchUpInside);
    btnRegisterFrame_ = btnRegister_->frame();
    btnClear_ = makeButton(CGRectMake(W - 72, 3, 65, 25), page, "Clear");
    btnClear_->addTarget(self<RegView>(), &RegView::onClearClick, UIControlEventTouchUpInside);
    // This page lies above the sign-in page, so it starts at alpha 0, where it neither covers that
    // page nor takes its touches.
    vwContentReg_->setAlpha(0);
}

// The screen may have been left on the registration page, so both page alphas, the New user button
// and login_ are set back together before the fade-in. If login_ disagreed with the visible page,
// the next switch would fade the wrong way.
void RegView::show()
{
    vwContentLogin_->setAlpha(1);
    vwContentReg_->setAlpha(0);
    btnBack_->setTitle(NSLocalizedString("   Back"), UIControlStateNormal);
    btnNext_->setAlpha(1);
    login_ = true;
    updateUIState();
    auto view = self<RegView>();
    UIView::animateWithDuration(0.2, [view] { view->setAlpha(1); });
}

// Follows the sign-in state, not the page in front. The login button's title and tag change
// together: 2 with Logout, 1 with Login.
void RegView::updateUIState()
{
    auto& user = SystemUser::instance();
    auto panel = owner();
    if (user.logined()) {
        btnLogin_->setTitle(NSLocalizedString("Logout"), UIControlStateNormal);
        btnLogin_->setTag(2);
        txtLoginEmail_->setText(user.eMail());
        // The password lives in memory for the session only; after a restart
        // the field stays empty while the user is still signed in.
        txtLoginPass_->setText(user.password());
        if (panel)
            panel->vwHint()->setHint(NSLocalizedString("Log out to create a user"));
    } else {
        btnLogin_->setTitle(NSLocalizedString("Login"), UIControlStateNormal);
        btnLogin_->setTag(1);
        // The e-mail field keeps its text; just the password is wiped, so it does not stay in the
        // field after signing out.
        txtLoginPass_->setText("");
        if (panel)
            panel->vwHint()->setHint(NSLocalizedString("Log in or Create a user if you don't have one"));
    }
}

// The field is the last one allowed to begin editing, held weakly; before any editing there is
// none and nothing happens. Resigning leads to textFieldDidEndEditing(), which ends the typing
// state on the panel.
void RegView::hideKeyboard()
{
    if (auto field = selectedTextField_.lock())
        field->resignFirstResponder();
}

// Switches in either direction, since onBackClick() uses it to leave the registration page.
// Entering registration empties its fields; leaving does not, so old entries stay until the next
// entry.
void RegView::onNextClick()
{
    hideKeyboard();
    if (SystemUser::instance().logined()) {
        Utilites::showMessage(NSLocalizedString("Please log out to create new user"));
        return;
    }
    // Touches are off for the whole half second: a second click would read the same login_ and
    // start the same fade, and the two completions would flip the flag twice, leaving it wrong for
    // the page shown.
    setUserInteractionEnabled(false);
    bool toRegistration = login_;
    if (toRegistration)
        onClearClick();
    auto view = self<RegView>();
    UIView::animateWithDuration(0.5, 0, UIViewAnimationOptionAllowUserInteraction,
        [view, toRegistration] {
            view->vwContentLogin_->setAlpha(toRegistration ? 0 : 1);
            view->vwContentReg_->setAlpha(toRegistration ? 1 : 0);
            view->btnNext_->setAlpha(toRegistration ? 0 : 1);
        },
        [view](bool) {
            view->setUserInteractionEnabled(true);
            view->login_ = !view->login_;
            // The hint follows the flipped flag: updateUIState() picks the one for signing in,
            // while registration has its own.
            if (view->login_) {
                view->updateUIState();
            } else if (auto panel = view->owner()) {
                panel->vwHint()->setHint(NSLocalizedString("Fill all the fields to create a user"));
            }
        });
}

// Goes back one step at a time: registration to sign-in, then sign-in to the list. The panel's bar
// is updated before the closing fade, so the list returns with the current user name and button.
void RegView::onBackClick()
{
    hideKeyboard();
    if (!login_) {
        onNextClick();
        return;
    }
    if (auto panel = owner()) {
        panel->updateUIState();
        panel->closeSubScreen(*this);
    }
}

void RegView::onClearClick()
{
    for (auto& field : { txtEmail_, txtName_, txtNickname_, txtPass_, txtCPass_ })
        field->setText("");
}

bool RegView::textFieldShouldBeginEditing(UITextField* field)
{
    bool loginField = field == txtLoginEmail_.get() || field == txtLoginPass_.get();
    // While signed in, the e-mail and password are for display only. Refusing before the count is
    // raised matters, as a refused field sends no matching end of editing.
    if (loginField && SystemUser::instance().logined())
        return false;
    selectedTextField_ = std::dynamic_pointer_cast<UITextField>(field->shared_from_this());
    // Just the first field opens the overlay and lifts the bubble. When focus moves, the new field
    // is asked before the old one ends, so the count goes 1, 2, 1 and the bubble stays up. The
    // 0.01 s delay puts the lift after this callback has returned.
    if (bubbleUpCount_ == 0)
        if (auto panel = owner())
            panel->beginTyping("reg", 0.01);
    ++bubbleUpCount_;
    return true;
}

void RegView::textFieldDidEndEditing(UITextField*)
{
    if (bubbleUpCount_ == 1)
        if (auto panel = owner())
            panel->endTyping();
    // The count must not fall below 0: from -1 the next field would not find 0, and typing would
    // begin without the overlay or the lift.
    if (bubbleUpCount_ > 0)
        --bubbleUpCount_;
}
