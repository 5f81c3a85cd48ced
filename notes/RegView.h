#pragma once

#include "notes/PinClientDelegate.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIAlertViewDelegate.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextFieldDelegate.h"
#include "platform/uikit/UIView.h"

class PublicationsView;

// The notes panel's sub-screen for signing in and out (the login page) and
// for registering a new user (the registration page), whose confirmation
// mail the notes server's web side sends.
class RegView : public UIView, public UITextFieldDelegate, public UIAlertViewDelegate, public PinClientDelegate {
public:
    void initWithFrame(CGRect frame) override;

    void show();
    void hideKeyboard();
    void updateUIState();
    // The registration fields' checks in order; shows the first failure's
    // message and answers NO, or answers YES.
    bool checkTextFields();
    bool checkLoginTextFields();
    // The shape rules an e-mail address must pass (on the text as typed), and
    // no line break (the address heads the confirmation mail).
    static bool isWellFormedEmail(const std::string& email);

    void onLoginClick(UIButton* sender);
    void onRegClick();
    void onNextClick();
    void onBackClick();
    void onClearClick();
    void onSendClick();
    // The body of a confirmation-mail thread: [user ID, activation code].
    void sendEMail(const std::vector<std::string>& values);

    // UITextFieldDelegate
    bool textFieldShouldBeginEditing(UITextField* field) override;
    void textFieldDidEndEditing(UITextField* field) override;
    // UIAlertViewDelegate
    void clickedButtonAtIndex(UIAlertView* alert, long buttonIndex) override;
    // PinClientDelegate: replies arrive on the worker and are handed to the main thread.
    void addRow(const std::shared_ptr<Request>& request, const std::vector<std::string>& values) override;
    void didFinishRequest(const std::shared_ptr<Request>& request) override;

    std::shared_ptr<PublicationsView> owner() const { return owner_.lock(); }
    void setOwner(const std::shared_ptr<PublicationsView>& owner) { owner_ = owner; }
    bool login() const { return login_; }
    const std::shared_ptr<UIView>& vwContentLogin() const { return vwContentLogin_; }
    const std::shared_ptr<UIView>& vwContentReg() const { return vwContentReg_; }
    const std::shared_ptr<UITextField>& txtLoginEmail() const { return txtLoginEmail_; }
    const std::shared_ptr<UITextField>& txtLoginPass() const { return txtLoginPass_; }
    const std::shared_ptr<UITextField>& txtEmail() const { return txtEmail_; }
    const std::shared_ptr<UITextField>& txtName() const { return txtName_; }
    const std::shared_ptr<UITextField>& txtNickname() const { return txtNickname_; }
    const std::shared_ptr<UITextField>& txtPass() const { return txtPass_; }
    const std::shared_ptr<UITextField>& txtCPass() const { return txtCPass_; }
    const std::shared_ptr<UIButton>& btnLogin() const { return btnLogin_; }
    const std::shared_ptr<UIButton>& btnRegister() const { return btnRegister_; }
    const std::shared_ptr<UIButton>& btnBack() const { return btnBack_; }
    const std::shared_ptr<UIButton>& btnNext() const { return btnNext_; }
    const std::shared_ptr<UIButton>& btnClear() const { return btnClear_; }
    bool signingIn() const { return indLogin_ != nullptr; }
    bool registering() const { return indReg_ != nullptr; }

private:
    std::shared_ptr<UITextField> makeField(CGRect frame, UIView* page, const std::string& placeholder);
    std::shared_ptr<UIButton> makeButton(CGRect frame, UIView* page, const std::string& caption, bool arrow = false);
    void buildLoginPage(CGFloat W, CGFloat H);
    void buildRegistrationPage(CGFloat W, CGFloat H);
    void takeLoginReply(const std::vector<std::string>& values);
    void startMail(const std::string& userID, const std::string& code);
    void setMainScreenTakesTouches(bool takes);
    // Requests the mail and tells the outcome on the main thread.
    static void mailAndTell(const std::weak_ptr<RegView>& weak, const std::string& base, const std::string& userID, const std::string& code);

    std::weak_ptr<PublicationsView> owner_;
    std::shared_ptr<UIView> vwContentLogin_, vwContentReg_;
    bool login_ { true };
    std::shared_ptr<UITextField> txtLoginEmail_, txtLoginPass_;
    std::shared_ptr<UITextField> txtEmail_, txtName_, txtNickname_, txtPass_, txtCPass_;
    std::shared_ptr<UIButton> btnLogin_, btnRegister_, btnBack_, btnNext_, btnClear_;
    CGRect btnLoginFrame_ {}, btnRegisterFrame_ {};
    std::shared_ptr<UIActivityIndicatorView> indLogin_, indReg_;
    std::weak_ptr<UITextField> selectedTextField_;
    int bubbleUpCount_ { 0 };
};
