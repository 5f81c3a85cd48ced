/*
 * Routes the menu's command to whichever text field or text view is first responder.
 */
#include "platform/uikit/UIMenuController.h"

#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextView.h"

const std::shared_ptr<UIMenuController>& UIMenuController::sharedMenuController()
{
    static const auto shared = alloc_init<UIMenuController>();
    return shared;
}

bool UIMenuController::selectAll()
{
    auto* responder = UIApplication::sharedApplication()->firstResponder();
    // Hides the menu before dispatch, so it closes even when no text input takes the command.
    menuVisible_ = false;
    if (auto* field = dynamic_cast<UITextField*>(responder)) {
        field->selectAll(this);
        return true;
    }
    if (auto* view = dynamic_cast<UITextView*>(responder)) {
        view->selectAll(this);
        return true;
    }
    return false;
}
