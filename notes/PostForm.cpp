/*
 * Lays out the note-writing form and carries one note at a time from the text view to the server.
 * A post goes from onPostClick through the panel's client, and its reply comes back to
 * didFinishRequest on the main thread, with a spinner on the Post button in between. Both alert
 * boxes answer through clickedButtonAtIndex. initWithFrame must run first, since the other methods
 * use the views it makes without checking them.
 */
#include "notes/PostForm.h"

#include "kit/categories/UIViewFrameOperations.h"
#include "notes/ButtonSpinner.h"
#include "notes/DataManager.h"
#include "notes/HintView.h"
#include "notes/PinClient.h"
#include "notes/PublicationsView.h"
#include "notes/SystemUser.h"
#include "notes/Utilites.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/uikit/UIAlertView.h"

namespace {

// Tags that tell the two alert boxes apart, since both report to the same delegate method.
constexpr long kClearBox = 1;
constexpr long kLoginBox = 2;

} // namespace

void PostForm::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    CGFloat W = frame.size.width;
    CGFloat H = frame.size.height;
    setBackgroundColor(UIColor::clearColor());
    backView_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, W, H));
    backView_->setBackgroundColor(UIColor::clearColor());
    addSubview(backView_);

    // The text ends at H - 30, exactly where the button row starts: 2 above plus a height of H -
    // 32.
    txtMessage_ = NotesTextView::create(CGRectMake(2, 2, W - 4, H - 32), backView_.get(), self<PostForm>());
    lblPlaceholder_ = UtilitesViews::createLabelWithFrame(CGRectMake(0, (H - 32) / 2 - 10, W - 4, 20), txtMessage_.get(), 13,
        NSLocalizedString("Type here"), NSTextAlignmentCenter, UIColor::grayColor());
    // The label lies over the text view, so it must let taps through or touching it would not
    // start editing.
    lblPlaceholder_->setUserInteractionEnabled(false);

    btnBack_ = UtilitesViews::createButtonWithFrame(CGRectMake(4, H - 30, 75, 25), backView_.get(), NSLocalizedString("   Back"), 13,
        "BrownButton_arrow_n.png", "BrownButton_arrow_h.png");
    btnBack_->addTarget(self<PostForm>(), &PostForm::onBackClick, UIControlEventTouchUpInside);
    // The width is measured with the trailing spaces, which leave room for the spinner while a
    // post is out. A text 40 wide gives P = 85.
    CGFloat P = sizeWithFont(NSLocalizedString("Post   "), UIFont::systemFontOfSize(13)).width + 45;
    btnPost_ = UtilitesViews::createButtonWithFrame(CGRectMake(W - P, H - 30, P, 25), backView_.get(), NSLocalizedString("Post"), 13,
        "BrownButton_n.png", "BrownButton_h.png");
    btnPost_->addTarget(self<PostForm>(), &PostForm::onPostClick, UIControlEventTouchUpInside);
    btnPostFrame_ = btnPost_->frame();
    // Placed from the Post button's left edge, so a wider translation moves both. With W = 300 and
    // P = 85, Post starts at 215 and Clear spans 135 to 210, a gap of 5.
    btnClear_ = UtilitesViews::createButtonWithFrame(CGRectMake(btnPostFrame_.origin.x - 80, H - 30, 75, 25), backView_.get(),
        NSLocalizedString("Clear"), 13, "BrownButton_n.png", "BrownButton_h.png");
    btnClear_->addTarget(self<PostForm>(), &PostForm::onClearClick, UIControlEventTouchUpInside);
}

void PostForm::show()
{
    auto form = self<PostForm>();
    // The block holds a strong reference, so the form outlives the animation.
    UIView::animateWithDuration(0.2, [form] { form->setAlpha(1); });
    if (auto panel = owner())
        panel->vwHint()->setHint(NSLocalizedString(SystemUser::instance().logined() ? "Press Post to send a message" : "Log in to Post"));
}

void PostForm::hideKeyboard()
{
    txtMessage_->resignFirstResponder();
}

void PostForm::onBackClick()
{
    hideKeyboard();
    if (auto panel = owner())
        panel->closeSubScreen(*this);
}

void PostForm::onPostClick()
{
    // One post per tap: while the first is out, a second tap would post the
    // same note twice once the first left the queue.
    if (posting())
        return;
    // Tested before the login, so an unusable text never brings up the login box.
    if (NotesTextView::isBlank(txtMessage_->text()) || !NotesTextView::acceptsLength(txtMessage_->text()))
        return;
    auto& user = SystemUser::instance();
    if (!user.logined()) {
        Utilites::messageBox(NSLocalizedString("Please Log in to post messages"), NSLocalizedString("Cancel"), NSLocalizedString("Login"),
            self<PostForm>(), kLoginBox);
        return;
    }
    auto panel = owner();
    if (!panel)
        return;
    auto& manager = panel->dataManager();
    // The order matters: the handler reads parameter 0 as a number and 1 and 2 as strings. The
    // spinner can start after this call because the reply is queued on the main thread and cannot
    // overtake this method.
    manager->client()->sendRequest("postMessage", { user.userNumber(), manager->tableName(), txtMessage_->text() }, 1, self<PostForm>());
    CGSize size = btnPost_->frame().size;
    indPost_ = ButtonSpinner::startAt(*btnPost_, CGPointMake(size.width - 12, size.height / 2), NSLocalizedString("Post   "));
    normalize(*indPost_);
}

void PostForm::onClearClick()
{
    Utilites::messageBox(NSLocalizedString("Do you want to clear message?"), NSLocalizedString("Cancel"), NSLocalizedString("Yes"),
        self<PostForm>(), kClearBox);
}

void PostForm::clickedButtonAtIndex(UIAlertView* alert, long buttonIndex)
{
    // Button 0 is Cancel; 1 is "Yes" or "Login", depending on the box.
    if (buttonIndex != 1)
        return;
    if (alert->tag() == kClearBox) {
        txtMessage_->setText("");
    } else if (alert->tag() == kLoginBox) {
        onBackClick();
        if (auto panel = owner())
            panel->registerNewUser();
    }
}

void PostForm::didFinishRequest(const std::shared_ptr<Request>& request)
{
    if (request->name() != "postMessage")
        return;
    ButtonSpinner::stop(indPost_, *btnPost_, NSLocalizedString("Post"));
    // 0 means the server answered "0"; 1 means another answer or an empty reply. Any other code,
    // such as 3 for a failed statement or -1 for a dropped request, shows no message here. The
    // text is cleared on 0 alone.
    if (request->error() == 0) {
        Utilites::showMessage(NSLocalizedString("Your post has been submitted for approval"));
        // Emptied before onBackClick: if the keyboard is still up, dropping it runs
        // textViewDidEndEditing, which shows the placeholder again only over an empty text.
        txtMessage_->setText("");
        // The user may have left the form while the post was out; only a fully shown one is
        // closed.
        if (alpha() == 1)
            onBackClick();
        auto& user = SystemUser::instance();
        user.setActivate("0");
        user.storeToUserDefaults();
    } else if (request->error() == 1) {
        Utilites::showMessage(NSLocalizedString("Your registration is still not confirmed"));
    }
}

void PostForm::textViewDidBeginEditing(UITextView*)
{
    lblPlaceholder_->setHidden(true);
    if (auto panel = owner())
        panel->beginTyping("post");
}

void PostForm::textViewDidEndEditing(UITextView*)
{
    // Over an empty text only: drawn over the user's words it would read as part of the note.
    lblPlaceholder_->setHidden(!txtMessage_->text().empty());
    if (auto panel = owner())
        panel->endTyping();
}
