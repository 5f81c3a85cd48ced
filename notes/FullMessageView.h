#pragma once

#include "notes/PinClientDelegate.h"
#include "notes/PostItem.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UIView.h"

class NSNotification;
class PublicationsView;
class StarsView;

// The notes panel's sub-screen showing one note of the TOP or NEW page in
// full, with the signed-in user's star vote on it.
class FullMessageView : public UIView, public PinClientDelegate {
public:
    void initWithFrame(CGRect frame) override;
    ~FullMessageView() override;

    void showWithItem(const std::shared_ptr<PostItem>& item);
    void onVoteClick();
    void onReturnClick();
    void hideKeyboard(const NSNotification& notification);
    void setUserVoteForMessage();
    bool voting() const { return indVote_ != nullptr; }

    // PinClientDelegate: the earlier vote arrives on the worker.
    void addRow(const std::shared_ptr<Request>& request, const std::vector<std::string>& values) override;
    void didFinishRequest(const std::shared_ptr<Request>& request) override;

    // The view takes the touches that reach it, so none falls through to the list.
    void touchesBegan(const UITouchSet&, UIEvent*) override { }
    void touchesEnded(const UITouchSet&, UIEvent*) override { }

    std::shared_ptr<PublicationsView> owner() const { return owner_.lock(); }
    void setOwner(const std::shared_ptr<PublicationsView>& owner) { owner_ = owner; }
    const std::shared_ptr<PostItem>& reciveItem() const { return reciveItem_; }
    const std::shared_ptr<UITextView>& txtMessage() const { return txtMessage_; }
    const std::shared_ptr<UILabel>& lblName() const { return lblName_; }
    const std::shared_ptr<UILabel>& lblDate() const { return lblDate_; }
    const std::shared_ptr<UIButton>& btnReturn() const { return btnReturn_; }
    const std::shared_ptr<UIButton>& btnVote() const { return btnVote_; }
    const std::shared_ptr<StarsView>& vwVoteStars() const { return vwVoteStars_; }

private:
    // The request is about the note on screen.
    bool showsNoteOf(const Request& request) const;
    // The message telling why the server refused a vote, by the vote
    // routine's answer.
    static const char* voteRefusal(const std::string& answer);

    std::weak_ptr<PublicationsView> owner_;
    std::shared_ptr<PostItem> reciveItem_;
    std::shared_ptr<UIView> box_;
    std::shared_ptr<UITextView> txtMessage_;
    std::shared_ptr<UILabel> lblName_, lblDate_;
    std::shared_ptr<UIButton> btnReturn_, btnVote_;
    CGRect btnVoteFrame_ {};
    std::shared_ptr<StarsView> vwVoteStars_;
    std::shared_ptr<UIActivityIndicatorView> indVote_;
};
