/*
 * The form is the delegate of its own text view, message boxes and requests, so typing,
 * confirmations and replies all come back to one object. It is laid out once for its frame, then
 * shown anew for each note. Without an owner it can still send requests, but it cannot close
 * itself.
 */
#pragma once

#include "notes/PinClientDelegate.h"
#include "notes/PostItem.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIAlertViewDelegate.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UITextViewDelegate.h"
#include "platform/uikit/UIView.h"

class PublicationsView;

// The notes panel's sub-screen for changing or deleting one of the user's
// own notes (a note of the MINE page).
class EditForm : public UIView, public UITextViewDelegate, public UIAlertViewDelegate, public PinClientDelegate {
public:
    void initWithFrame(CGRect frame) override;

    void showWithItem(const std::shared_ptr<PostItem>& item);
    void hideKeyboard();
    void onBackClick();
    void onCommitClick();
    void onRemoveClick();
    // Sends the request without asking; onRemoveClick is the path that confirms first.
    void removeMessage();
    // While true, saving, deleting and leaving are refused.
    bool busy() const { return indCommit_ || indRemove_; }

    // UITextViewDelegate
    void textViewDidBeginEditing(UITextView*) override;
    void textViewDidEndEditing(UITextView*) override;
    // UIAlertViewDelegate
    void clickedButtonAtIndex(UIAlertView* alert, long buttonIndex) override;
    // PinClientDelegate
    void addRow(const std::shared_ptr<Request>&, const std::vector<std::string>&) override { }
    // Answers are matched by request name; other names are ignored and leave the spinners alone.
    void didFinishRequest(const std::shared_ptr<Request>& request) override;

    // Null before setOwner and once the panel is gone, so test it at each use.
    std::shared_ptr<PublicationsView> owner() const { return owner_.lock(); }
    void setOwner(const std::shared_ptr<PublicationsView>& owner) { owner_ = owner; }
    bool wasEdited() const { return wasEdited_; }
    void setWasEdited(bool edited) { wasEdited_ = edited; }
    // Null before the first showing and again after the form is left.
    const std::shared_ptr<PostItem>& reciveItem() const { return reciveItem_; }
    const std::shared_ptr<UITextView>& txtMessage() const { return txtMessage_; }
    const std::shared_ptr<UIButton>& btnBack() const { return btnBack_; }
    const std::shared_ptr<UIButton>& btnCommit() const { return btnCommit_; }
    const std::shared_ptr<UIButton>& btnRemove() const { return btnRemove_; }

private:
    void askToLogIn(const std::string& text);

    // Weak, so the form does not keep its panel alive.
    std::weak_ptr<PublicationsView> owner_;
    std::shared_ptr<UIView> backView_;
    std::shared_ptr<UITextView> txtMessage_;
    std::shared_ptr<UIButton> btnBack_, btnCommit_, btnRemove_;
    CGRect btnCommitFrame_ {}, btnRemoveFrame_ {};
    // At most one is set, as a request starts only when both are null.
    std::shared_ptr<UIActivityIndicatorView> indCommit_, indRemove_;
    std::shared_ptr<PostItem> reciveItem_;
    bool wasEdited_ { false };
};
