/*
 * Builds the notes screens' alerts under one localized "Attention" title, shows them at once and
 * returns them, so the caller has no show call of its own to make.
 */
#include "notes/Utilites.h"

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIAlertView.h"

std::shared_ptr<UIAlertView> Utilites::showMessage(const std::string& text)
{
    auto alert = alloc_init<UIAlertView>(&UIAlertView::initWithTitle, NSLocalizedString("Attention"), text,
        std::shared_ptr<UIAlertViewDelegate>(), std::string("OK"), std::vector<std::string> {});
    alert->show();
    return alert;
}

std::shared_ptr<UIAlertView> Utilites::messageBox(const std::string& text, const std::string& leftButton,
    const std::string& rightButton, const std::shared_ptr<UIAlertViewDelegate>& delegate, long messageID)
{
    auto alert = alloc_init<UIAlertView>(&UIAlertView::initWithTitle, NSLocalizedString("Attention"), text, delegate,
        leftButton, std::vector<std::string> { rightButton });
    // The tag goes on before show, so it is already set when the delegate is first called about
    // this box.
    alert->setTag(messageID);
    alert->show();
    return alert;
}
