/*
 * Lets the user change or delete one note. showWithItem loads it, a button sends a request and
 * starts its spinner, and didFinishRequest stops that spinner and, on success, leaves the form
 * through its owner. The spinners double as the busy state, which blocks further requests and
 * leaving until the answer comes. Deleting first passes through a confirmation box, and a user who
 * is not logged in is offered the way to registration instead.
 */
#include "notes/EditForm.h"

#include "notes/ButtonSpinner.h"
#include "notes/HintView.h"
#include "notes/PinClient.h"
#include "notes/PublicationsView.h"
#include "notes/Request.h"
#include "notes/SystemUser.h"
#include "notes/Utilites.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/uikit/UIAlertView.h"

namespace {

// Tags for the two message boxes, so clickedButtonAtIndex can tell which one was answered.
constexpr long kLoginBox = 1;
constexpr long kDeleteBox = 2;

} // namespace

void EditForm::initWithFrame(CGRect frame)
{
    UIView::initWithFrame(frame);
    CGFloat W = frame.size.width;
    // The bottom row sits on the form's foot, whatever its height: at a fixed
    // y it would fall below a short panel, out of reach of a tap.
    const CGFloat rowY = frame.size.height - 31;
    setBackgroundColor(UIColor::clearColor());
    backView_ = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, W, frame.size.height));
    backView_->setBackgroundColor(UIColor::clearColor());
    addSubview(backView_);

    txtMessage_ = NotesTextView::create(CGRectMake(2, 2, W - 4, rowY - 2), backView_.get(), self<EditForm>());
    btnBack_ = UtilitesViews::createButtonWithFrame(CGRectMake(4, rowY, 75, 30), backView_.get(), NSLocalizedString("   Back"), 13,
        "BrownButton_arrow_n.png", "BrownButton_arrow_h.png");
    btnBack_->addTarget(self<EditForm>(), &EditForm::onBackClick, UIControlEventTouchUpInside);
    // Measured on the padded busy caption, so the button already has room for the spinner: a text
    // 40 wide gives S = 85.
    CGFloat S = sizeWithFont(NSLocalizedString("Save   "), UIFont::systemFontOfSize(13)).width + 45;
    btnCommit_ = UtilitesViews::createButtonWithFrame(CGRectMake(W - S, rowY, S, 30), backView_.get(), NSLocalizedString("Save"), 13,
        "BrownButton_n.png", "BrownButton_h.png");
    btnCommit_->addTarget(self<EditForm>(), &EditForm::onCommitClick, UIControlEventTouchUpInside);
    btnCommitFrame_ = btnCommit_->frame();
    // 80 is the button's width of 75 plus a gap of 5 before Save.
    btnRemove_ = UtilitesViews::createButtonWithFrame(CGRectMake(btnCommitFrame_.origin.x - 80, rowY, 75, 30), backView_.get(),
        NSLocalizedString("Delete"), 13, "BrownButton_n.png", "BrownButton_h.png");
    btnRemove_->addTarget(self<EditForm>(), &EditForm::onRemoveClick, UIControlEventTouchUpInside);
    btnRemoveFrame_ = btnRemove_->frame();
}

void EditForm::showWithItem(const std::shared_ptr<PostItem>& item)
{
    // A null item is accepted: the text is then empty and neither request can be sent.
    reciveItem_ = item;
    txtMessage_->setText(item ? item->message() : std::string());
    auto form = self<EditForm>();
    UIView::animateWithDuration(0.2, [form] { form->setAlpha(1); });
    if (auto panel = owner())
        panel->vwHint()->setHint(NSLocalizedString("Edit your post and press Save button"));
    wasEdited_ = false;
}

void EditForm::hideKeyboard()
{
    txtMessage_->resignFirstResponder();
}

void EditForm::onBackClick()
{
    // The keyboard goes even when a pending request keeps the form open.
    hideKeyboard();
    if (busy())
        return;
    // Until the next showWithItem there is no note, so saving and removing send nothing.
    reciveItem_ = nullptr;
    if (auto panel = owner())
        panel->closeSubScreen(*this);
}

// The text is a localization key, looked up here, so callers pass it untranslated.
void EditForm::askToLogIn(const std::string& text)
{
    Utilites::messageBox(NSLocalizedString(text), NSLocalizedString("Cancel"), NSLocalizedString("Login"), self<EditForm>(), kLoginBox);
}

void EditForm::onCommitClick()
{
    // These cases are refused without a message from this method; the login is checked last, so
    // the box appears only for a text that could be sent.
    if (busy() || NotesTextView::isBlank(txtMessage_->text()) || !reciveItem_ || !NotesTextView::acceptsLength(txtMessage_->text()))
        return;
    if (!SystemUser::instance().logined()) {
        askToLogIn("Please Log in to edit messages");
        return;
    }
    PinClient::instance()->sendRequest("editMessage", { static_cast<long long>(reciveItem_->messID()), txtMessage_->text() }, 1,
        self<EditForm>());
    // Storing the spinner is what makes busy() true. On a button 85 wide it starts at x = 63 and
    // ends 7 short of the right edge.
    indCommit_ = ButtonSpinner::startInFrame(*btnCommit_, CGRectMake(btnCommit_->frame().size.width - 22, 8, 15, 15), NSLocalizedString("Save   "));
}

// Neither the note nor the login is checked yet; removeMessage does that after the user confirms.
void EditForm::onRemoveClick()
{
    if (busy())
        return;
    Utilites::messageBox(NSLocalizedString("Are you sure you wish to delete this message?"), NSLocalizedString("Cancel"),
        NSLocalizedString("Delete"), self<EditForm>(), kDeleteBox);
}

void EditForm::removeMessage()
{
    // Tested again because the confirmation box stands between the click and this call.
    if (busy() || !reciveItem_)
        return;
    if (!SystemUser::instance().logined()) {
        askToLogIn("Please Log in to delete messages");
        return;
    }
    PinClient::instance()->sendRequest("removeMessage", { static_cast<long long>(reciveItem_->messID()) }, 1, self<EditForm>());
    indRemove_ = ButtonSpinner::startInFrame(*btnRemove_, CGRectMake(btnRemove_->frame().size.width - 22, 8, 15, 15), NSLocalizedString("Delete   "));
}

void EditForm::clickedButtonAtIndex(UIAlertView* alert, long buttonIndex)
{
    // Index 0 is Cancel; 1 is Login or Delete, depending on the box's tag.
    if (buttonIndex != 1)
        return;
    if (alert->tag() == kLoginBox) {
        // Leaves the form before the panel turns to registration.
        onBackClick();
        if (auto panel = owner())
            panel->registerNewUser();
    } else if (alert->tag() == kDeleteBox) {
        removeMessage();
    }
}

void EditForm::didFinishRequest(const std::shared_ptr<Request>& request)
{
    bool edit = request->name() == "editMessage";
    if (!edit && request->name() != "removeMessage")
        return;
    // Must come before the error test and onBackClick: a failure has to free the buttons too, and
    // onBackClick refuses to leave while a spinner exists.
    if (edit)
        ButtonSpinner::stop(indCommit_, *btnCommit_, NSLocalizedString("Save"));
    else
        ButtonSpinner::stop(indRemove_, *btnRemove_, NSLocalizedString("Delete"));
    // On failure the form stays open with its text and note, so the user can try again.
    if (request->error() != 0)
        return;
    Utilites::showMessage(NSLocalizedString(edit ? "Your message edited successfully" : "Your message deleted successfully"));
    // Set before leaving, so the panel finds it true if it asks while closing the form.
    wasEdited_ = true;
    if (alpha() == 1)
        onBackClick();
}

void EditForm::textViewDidBeginEditing(UITextView*)
{
    if (auto panel = owner())
        panel->beginTyping("edit");
}

// Also reached through hideKeyboard, since giving up first responder ends the editing.
void EditForm::textViewDidEndEditing(UITextView*)
{
    if (auto panel = owner())
        panel->endTyping();
}
