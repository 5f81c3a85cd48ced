// The word to the user when their pins or notes could not be saved.
#include "pins/Pins.h"

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSString.h"
#include "platform/uikit/UIAlertView.h"

// Tells the user in an alert that a save failed, putting the notification's reason into the
// localized message and offering only an OK button.
void Pins::userPinsNotSaved(const NSNotification& notification)
{
    // The reason is optional: without it the %@ is filled with an empty string and the alert still
    // appears.
    auto* reason = notification.userInfo.find("reason");
    auto message = stringWithFormat(NSLocalizedString("Your pins and notes could not be saved (%@). They are kept while the app is open and are saved again with your next change."),
        reason ? reason->stringValue() : std::string());
    auto alert = alloc_init<UIAlertView>(&UIAlertView::initWithTitle, NSLocalizedString("Pins Not Saved"), message, nullptr,
        NSLocalizedString("OK"), std::vector<std::string> {});
    alert->show();
}
