/*
 * Decides what a touch on the dimming means, first match winning: end a title edit, show the
 * bubble's alert when checkForSave() says so, or remove the dimming and pass the touch on to the
 * main screen.
 */
#include "pins/UIViewOff.h"

#include "app/MainViewController_Pad.h"
#include "pins/CNBubbleController.h"
#include "pins/CustomFlag.h"
#include "pins/Pins.h"
#include "platform/uikit/UITextField.h"

void UIViewOff::touchesBegan(const UITouchSet& touches, UIEvent* event)
{
    auto main = MainViewController_Pad::fromStore();
    if (!main || main->helpView())
        return;
    auto pins = Pins::center();
    auto field = pins->titleLabelPinEditable();
    if (field && field->isEditing() && pins->lastCustomPinSelected()) {
        pins->textFieldDidEndEditing(field.get());
        return;
    }
    if (auto bubble = pins->pinInfoBubble(); bubble && bubble->checkForSave()) {
        bubble->showAlert();
        return;
    }
    // Leaving the superview may drop the last owner, so this reference keeps the view alive until
    // the call returns.
    auto self = shared_from_this();
    removeFromSuperview();
    if (auto flag = pins->lastCustomPinSelected())
        flag->setAnimate(false);
    main->touchesBegan(touches, event);
}
