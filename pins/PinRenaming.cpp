// Renaming and deleting a user-made pin inside its title bubble. Every change
// is written to the user-pin file at once, so a kill never loses it.

#include "pins/Pins.h"

#include "app/MainViewController_Pad.h"
#include "app/UIRollMenu.h"
#include "content/Store.h"
#include "pins/CNBubbleController.h"
#include "pins/CustomFlag.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextView.h"

#include <algorithm>
#include <cmath>

namespace {

std::shared_ptr<MainViewController_Pad> mainScreen() { return MainViewController_Pad::fromStore(); }

int toWhole(double value) { return static_cast<int>(std::trunc(value)); }

// Shifts a view by the distance another one moved, cut to whole points: a move from (100, 80) to
// (103.7, 78.5) shifts it by 3 and -1.
void moveByWholePoints(UIView& view, CGPoint from, CGPoint to)
{
    auto c = view.center();
    view.setCenter(CGPointMake(c.x + toWhole(to.x - from.x), c.y + toWhole(to.y - from.y)));
}

} // namespace

// A change made through this pointer needs only a save to reach the file. Null when no user pin is
// selected or its flag has no record, so callers check it first.
Value* Pins::selectedCustomRecord() const
{
    auto flag = lastCustomPinSelected();
    return flag ? flag->dict() : nullptr;
}

void Pins::removeBackdrop()
{
    if (auto main = mainScreen(); main && main->pinNoteBackgroud())
        main->pinNoteBackgroud()->removeFromSuperview();
}

void Pins::showEditingAlert()
{
    // Return, the end of editing and the closing of the bubble can each ask for the alert, so a
    // call while one is visible does nothing.
    if (editingAlert_ && editingAlert_->isVisible())
        return;
    editingAlert_ = alloc<UIAlertView>();
    // The order of the titles fixes the numbers clickedButtonAtIndex works with: 0 continues, 1
    // reverts the name, 2 deletes the pin.
    editingAlert_->initWithTitle("", NSLocalizedString("Pin editing action"), self<Pins>(), NSLocalizedString("Continue"),
        { NSLocalizedString("Revert Name"), NSLocalizedString("Delete Pin") });
    editingAlert_->show();
}

void Pins::relayOutCustomBubble(const std::string& title)
{
    // The fallback of three spaces is just long enough for createBubbleOfFlag to show the info
    // button.
    createBubbleOfFlag(title, "", infoButtonOfHint_ ? infoButtonOfHint_->titleForState(UIControlStateNormal) : std::string("   "),
        lastPinPoint_, true);
    // Noted before the bubble is lifted in the next step; afterwards it would record the lifted
    // place as the one to return to.
    if (pinHint_)
        oldCenterHintLabel_ = pinHint_->center();
    updatePositionOfHintAndLabel();
}

void Pins::returnBubbleToOldCenter()
{
    if (!pinHint_)
        return;
    auto self = this->self<Pins>();
    UIView::animateWithDuration(0.3, [self] {
        // Read before the bubble moves: the info button lies beside the bubble, not inside it, and
        // has to be shifted by the same distance.
        auto from = self->pinHint_->center();
        self->pinHint_->setCenter(self->oldCenterHintLabel_);
        if (self->infoButtonOfHint_)
            moveByWholePoints(*self->infoButtonOfHint_, from, self->oldCenterHintLabel_);
    });
}

bool Pins::textFieldShouldBeginEditing(UITextField* field)
{
    auto main = mainScreen();
    if (!main || !pinHint_)
        return true;
    field->setSelected(true);
    // From here on the name counts as not stored, so the end of this edit will store it.
    renameStored_ = false;
    oldCenterHintLabel_ = pinHint_->center();
    // The default name makes way for typing. The empty title this leaves cannot be stored, since
    // textFieldShouldReturn refuses it.
    if (field->text() == NSLocalizedString("New pin"))
        field->setText("");
    if (auto shared = std::dynamic_pointer_cast<UITextField>(field->shared_from_this()))
        shared->performSelector(&UITextField::selectAll, static_cast<NSObject*>(nullptr), 0.2);
    auto self = this->self<Pins>();
    UIView::animateWithDuration(0.3, [self] {
        self->fadeOutInfoBubble(0);
        self->updatePositionOfHintAndLabel();
    });
    main->displayPinNoteChecker();
    main->view()->setUserInteractionEnabled(true);
    // Adding the bubble again brings it to the front of the detail view, so the info button and an
    // open menu are raised after it.
    main->rightDetailView()->addSubview(pinHint_);
    if (infoButtonOfHint_ && infoButtonOfHint_->superview())
        infoButtonOfHint_->superview()->bringSubviewToFront(infoButtonOfHint_.get());
    if (main->menu() && main->menu()->isOpen())
        main->bringMenuToFront();
    return true;
}

// Applies the edit itself and answers false either way, so the field does not apply it a second
// time. A range past the end is cut to the text: in "Oak" a location of 5 becomes 3, and the new
// characters go at the end.
bool Pins::textField(UITextField* field, NSRange range, const std::string& replacement)
{
    std::string text = field->text();
    const size_t at = std::min(range.location, text.size());
    text.replace(at, std::min(range.length, text.size() - at), replacement);
    // The bubble cannot grow past the screen: a longer title is refused quietly.
    if (sizeWithFont(text, field->font()).width > 470)
        return false;
    field->setText(text);
    relayOutCustomBubble(text);
    return false;
}

// Lifts a bubble whose lower edge is below 264 and leaves a higher one alone. One 52 points tall
// with its top at 230 would end at 282, so its centre goes to (160, 238).
void Pins::updatePositionOfHintAndLabel()
{
    if (!pinHint_)
        return;
    auto frame = pinHint_->frame();
    if (frame.origin.y + frame.size.height <= 264)
        return;
    auto from = pinHint_->center();
    pinHint_->setCenter(CGPointMake(160, toWhole(264 - frame.size.height / 2)));
    if (infoButtonOfHint_)
        moveByWholePoints(*infoButtonOfHint_, from, pinHint_->center());
}

// Stores the name and answers whether the editing may end. textFieldDidEndEditing calls it too, so
// a name is also kept when the field is left without Return.
bool Pins::textFieldShouldReturn(UITextField* field)
{
    if (!field || field->tag() != kTitleFieldTag || !lastCustomPinSelected())
        return true;
    if (field->text().empty()) {
        showEditingAlert();
        return false;
    }
    if (auto* record = selectedCustomRecord()) {
        record->asDictionary()->set("Label", Value(field->text()));
        Store::instance()->saveCustomPinsToFile();
    }
    // Set before the keyboard is given up, because that ends the editing and
    // textFieldDidEndEditing would store and announce the name again.
    renameStored_ = true;
    NSNotificationCenter::defaultCenter().postNotificationName("UNBChangeTitleOfCustomePin");
    removeBackdrop();
    field->resignFirstResponder();
    return true;
}

void Pins::textFieldDidEndEditing(UITextField* field)
{
    // Return has stored and announced the rename already; ending the editing
    // then only puts the bubble back.
    const bool stored = renameStored_ || textFieldShouldReturn(field);
    renameStored_ = false;
    // After a refused empty name the bubble stays where it is, as the alert decides what comes
    // next.
    if (!stored)
        return;
    returnBubbleToOldCenter();
    field->resignFirstResponder();
}

void Pins::clickedButtonAtIndex(UIAlertView* alert, long buttonIndex)
{
    if (alert != editingAlert_.get())
        return;
    auto field = titleLabelPinEditable_;
    switch (buttonIndex) {
    case 0:
        if (field)
            field->becomeFirstResponder();
        break;
    case 1: {
        // Typing changes only the field, so the record still holds the last stored name and can
        // give it back.
        auto* record = selectedCustomRecord();
        auto* label = record ? record->asDictionary()->find("Label") : nullptr;
        relayOutCustomBubble(label ? label->stringValue() : std::string());
        returnBubbleToOldCenter();
        // Marked as stored before resigning, here and after a deletion, so the end of the editing
        // does not try to store a name once more.
        renameStored_ = true;
        if (field)
            field->resignFirstResponder();
        removeBackdrop();
        break;
    }
    case 2:
        deleteCustomPin();
        renameStored_ = true;
        if (field)
            field->resignFirstResponder();
        break;
    default:
        break;
    }
}

void Pins::deleteCustomPin()
{
    auto flag = lastCustomPinSelected();
    if (!flag)
        return;
    // The record has to go before the save further down, or the file would still hold the pin. The
    // pointer held here keeps the flag alive while the views and the main screen let go of it.
    flag->removeRecord();
    flag->removeFromSuperview();
    if (auto main = mainScreen())
        main->removeCustomPin(flag.get());
    removeBackdrop();
    Store::instance()->saveCustomPinsToFile();
    lastCustomPinSelected_.reset();
    if (pinInfoBubble_)
        pinInfoBubble_->noteTextView()->resignFirstResponder();
    auto self = this->self<Pins>();
    // The views are faded, not thrown away, because createBubbleOfFlag uses the same ones for the
    // next pin.
    UIView::animateWithDuration(0.3, [self] {
        if (self->pinHint_)
            self->pinHint_->setAlpha(0);
        if (self->infoButtonOfHint_)
            self->infoButtonOfHint_->setAlpha(0);
        if (self->titleLabelPinEditable_)
            self->titleLabelPinEditable_->setAlpha(0);
        self->fadeOutInfoBubble(0);
    });
    NSNotificationCenter::defaultCenter().postNotificationName("UNBChangeTitleOfCustomePin");
}
