/*
 * Declares the form as its own delegate for the text view, the alert boxes and the notes client,
 * so typing, answers and server replies all arrive at one object. It hands itself out through
 * self, so it must be owned by a shared pointer.
 */
#pragma once

#include "notes/PinClientDelegate.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIAlertViewDelegate.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UITextViewDelegate.h"
#include "platform/uikit/UIView.h"

class PublicationsView;

// The notes panel's sub-screen for writing a note on the current pin and
// posting it as the signed-in user.
class PostForm : public UIView, public UITextViewDelegate, public UIAlertViewDelegate, public PinClientDelegate {
public:
    void initWithFrame(CGRect frame) override;

    // Fades the form in and sets the panel's hint according to whether the user is logged in.
    void show();
    void hideKeyboard();
    void onBackClick();
    void onPostClick();
    void onClearClick();
    // A post is out and its reply not yet in.
    bool posting() const { return indPost_ != nullptr; }

    // UITextViewDelegate
    void textViewDidBeginEditing(UITextView*) override;
    void textViewDidEndEditing(UITextView*) override;
    // UIAlertViewDelegate
    void clickedButtonAtIndex(UIAlertView* alert, long buttonIndex) override;
    // PinClientDelegate
    void addRow(const std::shared_ptr<Request>&, const std::vector<std::string>&) override { }
    // Handles "postMessage" replies and ignores requests of other names.
    void didFinishRequest(const std::shared_ptr<Request>& request) override;

    std::shared_ptr<PublicationsView> owner() const { return owner_.lock(); }
    void setOwner(const std::shared_ptr<PublicationsView>& owner) { owner_ = owner; }
    const std::shared_ptr<UIView>& backView() const { return backView_; }
    const std::shared_ptr<UITextView>& txtMessage() const { return txtMessage_; }
    const std::shared_ptr<UILabel>& lblPlaceholder() const { return lblPlaceholder_; }
    const std::shared_ptr<UIButton>& btnBack() const { return btnBack_; }
    const std::shared_ptr<UIButton>& btnPost() const { return btnPost_; }
    const std::shared_ptr<UIButton>& btnClear() const { return btnClear_; }

private:
    // Weak, so the form does not keep its panel alive; lock it through owner() and check for null
    // at each use.
    std::weak_ptr<PublicationsView> owner_;
    std::shared_ptr<UIView> backView_;
    std::shared_ptr<UITextView> txtMessage_;
    std::shared_ptr<UILabel> lblPlaceholder_;
    std::shared_ptr<UIButton> btnBack_, btnPost_, btnClear_;
    CGRect btnPostFrame_ {};
    // Doubles as the flag behind posting(): while it is set, further taps on Post are ignored.
    std::shared_ptr<UIActivityIndicatorView> indPost_;
};
