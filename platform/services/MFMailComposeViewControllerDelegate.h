#pragma once

struct NSError;
class MFMailComposeViewController;

enum MFMailComposeResult {
    MFMailComposeResultCancelled = 0,
    MFMailComposeResultSaved = 1,
    MFMailComposeResultSent = 2,
    MFMailComposeResultFailed = 3,
};

class MFMailComposeViewControllerDelegate {
public:
    virtual ~MFMailComposeViewControllerDelegate() = default;
    // mailComposeController:didFinishWithResult:error: - on the main thread;
    // the delegate dismisses the composer. `error` is set for a failure.
    virtual void mailComposeController(MFMailComposeViewController* controller, MFMailComposeResult didFinishWithResult, const NSError* error) { }
};
