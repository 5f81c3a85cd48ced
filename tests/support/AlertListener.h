#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIAlertViewDelegate.h"

#include <string>
#include <vector>

// Writes down what an alert tells its delegate: "clicked <index> tag <tag>",
// then "dismissed <index>".
class AlertListener : public NSObject, public UIAlertViewDelegate {
public:
    void clickedButtonAtIndex(UIAlertView* alert, long index) override { log.push_back("clicked " + std::to_string(index) + " tag " + std::to_string(alert->tag())); }
    void didDismissWithButtonIndex(UIAlertView*, long index) override { log.push_back("dismissed " + std::to_string(index)); }
    std::vector<std::string> log;
};
