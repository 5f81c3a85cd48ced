/*
 * Shows one note in full and lets the signed-in user vote on it. Opening a note stores it in
 * reciveItem_, locks the stars and asks for the user's earlier vote; addRow puts that vote into
 * the stars, and didFinishRequest unlocks them when the answer allows voting. A tap on Vote sends
 * the new vote and starts a spinner, and its reply stops the spinner and closes the view. Replies
 * can come after another note was opened, so they are matched against reciveItem_ before they
 * touch the stars or close the view.
 */
#include "notes/FullMessageView.h"

#include "kit/categories/UIViewFrameOperations.h"
#include "notes/ButtonSpinner.h"
#include "notes/HintView.h"
#include "notes/PinClient.h"
#include "notes/PublicationsView.h"
#include "notes/Request.h"
#include "notes/StarsView.h"
#include "notes/SystemUser.h"
#include "notes/Utilites.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/quartz/CALayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void FullMessageView::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    CGFloat W = frame.size.width;
    CGFloat H = frame.size.height;
    layer()->setCornerRadius(5);
    setBackgroundColor(UIColor::clearColor());

    // The box ends where the button row begins: with H = 300 it spans y 5 to 274, and the buttons
    // 274 to 299.
    box_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(3, 5, W - 6, H - 31));
    box_->layer()->setBorderWidth(1);
    box_->layer()->setBorderColor(UIColor::colorWithRed(0.5, 0.45, 0.45, 0.5)->CGColor());
    box_->layer()->setCornerRadius(3);
    box_->setBackgroundColor(UIColor::colorWithRed(0.3, 0.27, 0.27, 0.5));
    addSubview(box_);
    lblName_ = UtilitesViews::createLabelWithFrame(CGRectMake(8, 3, W - 12, 15), box_.get(), 14, "", NSTextAlignmentLeft,
        UIColor::colorWithRed(0.3, 0.5, 1.0, 1.0));
    lblName_->setFont(UIFont::boldSystemFontOfSize(14));
    // The x of 3 is provisional: showWithItem moves the date to the right of the name.
    lblDate_ = UtilitesViews::createLabelWithFrame(CGRectMake(3, 5, W - 12, 13), box_.get(), 11, "", NSTextAlignmentLeft,
        UIColor::colorWithRed(0.3, 0.5, 0.8, 1.0));
    lblDate_->setFont(UIFont::boldSystemFontOfSize(11));
    txtMessage_ = alloc_init<UITextView>(&UITextView::initWithFrame, CGRectMake(1, 20, W - 8, H - 56));
    txtMessage_->setEditable(false);
    txtMessage_->setFont(UIFont::systemFontOfSize(12));
    txtMessage_->setTextColor(UIColor::whiteColor());
    txtMessage_->setBackgroundColor(UIColor::clearColor());
    box_->addSubview(txtMessage_);

    btnReturn_ = UtilitesViews::createButtonWithFrame(CGRectMake(2, H - 26, 65, 25), this, NSLocalizedString("   Back"), 13,
        "BrownButton_arrow_n.png", "BrownButton_arrow_h.png");
    btnReturn_->addTarget(self<FullMessageView>(), &FullMessageView::onReturnClick, UIControlEventTouchUpInside);
    btnVote_ = UtilitesViews::createButtonWithFrame(CGRectMake(W - 67, H - 26, 65, 25), this, NSLocalizedString("Vote"), 13,
        "BrownButton_n.png", "BrownButton_h.png");
    btnVote_->addTarget(self<FullMessageView>(), &FullMessageView::onVoteClick, UIControlEventTouchUpInside);
    btnVoteFrame_ = btnVote_->frame();

    // Truncating puts the top of the stars on a whole coordinate, and the height makes up the
    // rest: H = 300.5 gives y 275 and height 25.5.
    CGFloat starsY = std::trunc(H - 25);
    // The stars end 2 points left of the Vote button: with W = 320 the button starts at 253 and
    // the stars cover 161 to 251.
    vwVoteStars_ = alloc_init<StarsView>(static_cast<void (StarsView::*)(CGRect)>(&StarsView::initWithFrame),
        CGRectMake(btnVoteFrame_.origin.x - 92, starsY, 90, H - starsY));
    vwVoteStars_->setWholeStar(true);
    vwVoteStars_->setVote(0);
    addSubview(vwVoteStars_);

    NSNotificationCenter::defaultCenter().addObserver(self<FullMessageView>(), &FullMessageView::hideKeyboard, "nHideBubbleView");
}

FullMessageView::~FullMessageView()
{
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void FullMessageView::showWithItem(const std::shared_ptr<PostItem>& item)
{
    // Stored even when null: the labels then keep their old text, but showsNoteOf refuses every
    // reply.
    reciveItem_ = item;
    if (!item)
        return;
    txtMessage_->setText(item->message());
    lblName_->setText(item->nickname());
    // Both labels must be fitted before the date is placed, since its x comes from the fitted
    // name: a name 60 wide starting at 8 ends at 68, so the date goes to 73.
    lblName_->sizeToFit();
    lblDate_->setText(item->stringDate());
    lblDate_->sizeToFit();
    CGRect date = lblDate_->frame();
    date.origin.x = CGRectGetMaxX(lblName_->frame()) + 5;
    lblDate_->setFrame(date);
    // Locked until the server has answered for this very note; only didFinishRequest unlocks them.
    vwVoteStars_->setEnabled(false);
    setUserVoteForMessage();
    auto view = self<FullMessageView>();
    UIView::animateWithDuration(0.2, [view] { view->setAlpha(1); });
    if (auto panel = owner())
        panel->vwHint()->setHint("");
}

void FullMessageView::setUserVoteForMessage()
{
    if (!reciveItem_)
        return;
    // The view goes along as a weak delegate, so a waiting request does not keep it alive. An
    // equal request still in the queue makes sendRequest drop this one.
    PinClient::instance()->sendRequest("userVoteForMessage",
        { SystemUser::instance().userNumber(), static_cast<long long>(reciveItem_->messID()) }, 1, self<FullMessageView>());
}

bool FullMessageView::showsNoteOf(const Request& request) const
{
    // Both requests name the note last but one ("userVoteForMessage": user,
    // note; "voteMessage": user, note, vote).
    return reciveItem_ && request.intParameter(1) == reciveItem_->messID();
}

void FullMessageView::addRow(const std::shared_ptr<Request>& request, const std::vector<std::string>& values)
{
    if (request->name() != "userVoteForMessage" || values.empty())
        return;
    // Text that is no number counts as 0, and the range is forced to 0 to 100: "60" stays 60,
    // "140" becomes 100.
    int vote = static_cast<int>(std::clamp(std::atol(values[0].c_str()), 0L, 100L));
    // The stars are touched only on the main loop. By the time the posted work runs the view may
    // be gone or show another note, hence the weak pointer and the second check.
    std::weak_ptr<FullMessageView> weak = self<FullMessageView>();
    NSRunLoop::mainRunLoop().post([weak, request, vote] {
        if (auto view = weak.lock(); view && view->showsNoteOf(*request))
            view->vwVoteStars_->setVote(vote);
    });
}

void FullMessageView::didFinishRequest(const std::shared_ptr<Request>& request)
{
    auto panel = owner();
    if (request->name() == "userVoteForMessage") {
        // A late answer about a note shown before must not set this one's
        // stars (it would let the author vote on an own note).
        if (!showsNoteOf(*request))
            return;
        // Code 0 allows a vote, 1 means an own note. Others, such as the -1 of PinClient::failAll,
        // leave the stars locked and the hint as it was.
        int code = request->error();
        bool signedIn = SystemUser::instance().logined();
        if (code == 1) {
            if (panel)
                panel->vwHint()->setHint(NSLocalizedString("Voting for yourself is not allowed"));
        } else if (code == 0 && signedIn) {
            vwVoteStars_->setEnabled(true);
            if (panel)
                panel->vwHint()->setHint(NSLocalizedString("Select stars and Vote to get the message higher"));
        } else if (code == 0) {
            if (panel)
                panel->vwHint()->setHint(NSLocalizedString("Log in to Vote"));
        }
        // Kept so that onVoteClick can later tell an own note from an answer that is missing or
        // failed.
        vwVoteStars_->setLastError(code);
    } else if (request->name() == "voteMessage") {
        // Done whichever note is on screen, because the spinner belongs to the button and not to a
        // note.
        ButtonSpinner::stop(indVote_, *btnVote_, NSLocalizedString("Vote"));
        if (request->error() == 0) {
            // Closes only while the note voted on is still shown; the user may have gone back or
            // opened another one meanwhile.
            if (alpha() == 1 && showsNoteOf(*request))
                onReturnClick();
            auto& user = SystemUser::instance();
            user.setActivate("0");
            user.storeToUserDefaults();
            // The note's rating in the list is the server's average of the
            // votes: only a refresh brings the one this vote changed.
            if (panel)
                panel->updateTableManual(false);
        } else if (request->error() == 1) {
            Utilites::showMessage(NSLocalizedString(voteRefusal(request->answer())));
        }
    }
}

const char* FullMessageView::voteRefusal(const std::string& answer)
{
    // The routine's reasons: 2 the note is the voter's own, 3 not one to five
    // stars, 4 the note is gone (deleted since the list was read); 1, or no
    // answer, the voter's registration is not confirmed.
    if (answer == "2")
        return "Voting for yourself is not allowed";
    if (answer == "3")
        return "A vote is one to five stars.\nPlease select the stars again";
    if (answer == "4")
        return "This message has been deleted.\nRefresh to see the messages as they are now";
    // Also the result for an empty or unknown answer.
    return "Please confirm your registration to vote";
}

void FullMessageView::onVoteClick()
{
    auto& user = SystemUser::instance();
    if (vwVoteStars_->enabled()) {
        // One vote per tap: a second while the first is out adds nothing.
        if (voting() || !reciveItem_)
            return;
        int vote = vwVoteStars_->vote();
        // With five stars on a scale of 0 to 100 one star is 20, so 19 is turned down and 20 is
        // sent.
        if (vote <= 19) {
            Utilites::showMessage(NSLocalizedString("You should select\n1 star at least to vote"));
            return;
        }
        PinClient::instance()->sendRequest("voteMessage",
            { user.userNumber(), static_cast<long long>(reciveItem_->messID()), static_cast<long long>(vote) }, 1, self<FullMessageView>());
        CGSize size = btnVote_->frame().size;
        // Set after sending without a race: replies are posted to the main loop, so
        // didFinishRequest runs after this. While indVote_ is set, voting() turns further taps
        // away.
        indVote_ = ButtonSpinner::startAt(*btnVote_, CGPointMake(size.width - 12, size.height / 2), NSLocalizedString("Vote   "));
        normalize(*btnVote_);
    } else if (user.logined()) {
        // Signed in but locked: only an own note gets a message, while a pending or failed answer
        // leaves the tap without one.
        if (vwVoteStars_->lastError() == 1)
            Utilites::showMessage(NSLocalizedString("Voting for yourself is not allowed"));
    } else {
        Utilites::showMessage(NSLocalizedString("You have to sign in\nto be able to vote"));
    }
}

void FullMessageView::onReturnClick()
{
    // Cleared before the panel closes the view, so that replies still under way no longer match a
    // note.
    reciveItem_ = nullptr;
    if (auto panel = owner())
        panel->closeSubScreen(*this);
}

void FullMessageView::hideKeyboard(const NSNotification&)
{
    // A text view that cannot be edited can still be first responder through a text selection.
    txtMessage_->resignFirstResponder();
}
