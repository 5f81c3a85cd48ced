#pragma once

class UIAlertView;

// Every message is optional. The alert holds its delegate weakly.
class UIAlertViewDelegate {
public:
    virtual ~UIAlertViewDelegate() = default;
    // alertView:clickedButtonAtIndex:
    virtual void clickedButtonAtIndex(UIAlertView*, long buttonIndex) { }
    virtual void didDismissWithButtonIndex(UIAlertView*, long buttonIndex) { }
};
