#pragma once

#include "platform/uikit/UIViewController.h"

#include <memory>
#include <string>
#include <vector>

class MFMailComposeViewControllerDelegate;
class UIBarButtonItem;
class UINavigationBar;
class UITextField;
class UITextView;

// A compose screen - recipients, subject, body - whose Send hands the message
// to the local mail transfer program, `sendmail -t -i`, which reads the
// recipients from the headers. canSendMail is true only where such a program
// is installed; callers show their "set up your mail account" road otherwise.
//
// Addresses and the subject are header lines: any line break in them is
// turned into a space (and an address with spaces or angle brackets is
// dropped), so no text of the caller can add headers of its own.
class MFMailComposeViewController : public UIViewController {
public:
    static bool canSendMail();
    // The program used, looked up on $PATH or in /usr/sbin and /usr/lib when
    // it has no "/"; tests point it at a stand-in.
    static void setSendmailProgram(std::string program);

    std::shared_ptr<MFMailComposeViewControllerDelegate> mailComposeDelegate() const { return delegate_.lock(); }
    void setMailComposeDelegate(const std::shared_ptr<MFMailComposeViewControllerDelegate>& delegate) { delegate_ = delegate; }

    void setToRecipients(const std::vector<std::string>& recipients);
    void setCcRecipients(const std::vector<std::string>& recipients);
    void setSubject(const std::string& subject);
    void setMessageBody(const std::string& body, bool isHTML);

    const std::vector<std::string>& toRecipients() const { return to_; }
    const std::string& subject() const { return subject_; }

    // The buttons of the compose screen.
    void send();
    void cancel();
    // The message as handed to the program (headers, blank line, body).
    std::string composedMessage() const;

    void loadView() override;

private:
    void finish(int result, const std::string& failure);
    void takeEditedFields();

    std::weak_ptr<MFMailComposeViewControllerDelegate> delegate_;
    std::vector<std::string> to_;
    std::vector<std::string> cc_;
    std::string subject_;
    std::string body_;
    bool bodyIsHTML_ { false };
    bool sending_ { false };
    std::shared_ptr<UITextField> toField_;
    std::shared_ptr<UITextField> subjectField_;
    std::shared_ptr<UITextView> bodyView_;
    std::shared_ptr<UINavigationBar> bar_;
};
