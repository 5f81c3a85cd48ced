/*
 * Sends mail through a small script in place of sendmail and looks at what the script was given
 * and what the delegate was told. The script saves its arguments and its standard input to files
 * in a temporary home, then exits with the number it reads from another file there. A test sets up
 * the composer, sends, waits for the delegate's result and compares the saved files. The program
 * name is static, so it is set before each test and put back after it.
 */
#include "support/TemporaryAppHome.h"
#include "support/VirtualClockSteps.h"
#include "support/VirtualClockTest.h"

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/services/MFMailComposeViewControllerDelegate.h"

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>

namespace {

// Keeps just the latest outcome. The result is optional so that a wait can tell "not answered yet"
// from every real answer, which is why it must be reset before a second outcome is checked.
class MailDelegate : public NSObject, public MFMailComposeViewControllerDelegate {
public:
    void mailComposeController(MFMailComposeViewController*, MFMailComposeResult result, const NSError* error) override
    {
        this->result = result;
        failed = error != nullptr;
    }
    std::optional<MFMailComposeResult> result;
    bool failed { false };
};

class MailComposerTest : public VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        // A stand-in for sendmail: keeps its arguments and the message, answers `status`.
        script = home.file("sendmail");
        NSFileManager::defaultManager().createFileAtPath(script,
            "#!/bin/sh\necho \"$@\" > \"" + home.file("arguments") + "\"\ncat > \"" + home.file("message") + "\"\nexit $(cat \"" + home.file("status") + "\")\n");
        chmod(script.c_str(), 0700);
        // The script reads this file when it exits, so a test changes the outcome by rewriting the
        // file and leaves the script alone.
        NSFileManager::defaultManager().createFileAtPath(home.file("status"), "0");
        MFMailComposeViewController::setSendmailProgram(script);
        composer = alloc_init<MFMailComposeViewController>();
        delegate = alloc_init<MailDelegate>();
        composer->setMailComposeDelegate(delegate);
    }
    void TearDown() override
    {
        MFMailComposeViewController::setSendmailProgram("sendmail");
        VirtualClockTest::TearDown();
    }

    // The sending counts as background work until its result is posted, so
    // the result is in once the threads have caught up with one step of the
    // clock, however long the program takes.
    void sendAndWait()
    {
        composer->send();
        ASSERT_TRUE(stepVirtualClockUntil([&] { return delegate->result.has_value(); }, 0.05));
    }

    TemporaryAppHome home;
    std::string script;
    std::shared_ptr<MFMailComposeViewController> composer;
    std::shared_ptr<MailDelegate> delegate;
};

TEST_F(MailComposerTest, TheMessageGoesToSendmailWhichReadsTheRecipientsFromItsHeaders)
{
    EXPECT_TRUE(MFMailComposeViewController::canSendMail());
    composer->setToRecipients({ "support@example.org" });
    composer->setSubject("Velmora feedback");
    composer->setMessageBody("<p>I like this app</p>", true);
    composer->view(); // the compose screen shows what was set
    sendAndWait();
    EXPECT_EQ(delegate->result, MFMailComposeResultSent);
    EXPECT_FALSE(delegate->failed);
    EXPECT_EQ(stringWithContentsOfFile(home.file("arguments")).value_or(""), "-t -i\n");
    // The true passed with the body selects text/html, and the message ends with a line break that
    // the body itself did not have.
    EXPECT_EQ(stringWithContentsOfFile(home.file("message")).value_or(""),
        "To: support@example.org\nSubject: Velmora feedback\nMIME-Version: 1.0\n"
        "Content-Type: text/html; charset=UTF-8\nContent-Transfer-Encoding: 8bit\n\n<p>I like this app</p>\n");
}

TEST_F(MailComposerTest, HeaderTextCannotAddHeadersOrRecipients)
{
    composer->setToRecipients({ "a@example.org\nBcc: victim@example.org", "b@example.org", "Name <c@example.org>" });
    composer->setSubject("Hi\r\nBcc: victim@example.org");
    composer->setMessageBody("body", false);
    sendAndWait();
    auto message = stringWithContentsOfFile(home.file("message")).value_or("");
    EXPECT_EQ(message.find("\nBcc:"), std::string::npos);
    EXPECT_NE(message.find("To: b@example.org\n"), std::string::npos);
    // The carriage return and the line feed each become a space, hence the two spaces. "Bcc:"
    // stays as subject text but no longer starts a line.
    EXPECT_NE(message.find("Subject: Hi  Bcc: victim@example.org\n"), std::string::npos);
}

TEST_F(MailComposerTest, FailuresAndCancelReachTheDelegate)
{
    composer->setToRecipients({ "support@example.org" });
    // A non-zero exit status, here 75, has to reach the delegate as a failed result with an error.
    NSFileManager::defaultManager().createFileAtPath(home.file("status"), "75");
    sendAndWait();
    EXPECT_EQ(delegate->result, MFMailComposeResultFailed);
    EXPECT_TRUE(delegate->failed);

    delegate->result.reset();
    composer->cancel();
    EXPECT_EQ(delegate->result, MFMailComposeResultCancelled);

    MFMailComposeViewController::setSendmailProgram(home.file("no-such-program"));
    EXPECT_FALSE(MFMailComposeViewController::canSendMail());
    delegate->result.reset();
    // Plain send() is enough here: with no program to start, the failure is expected by the time
    // the call returns, without a step of the clock.
    composer->send();
    EXPECT_EQ(delegate->result, MFMailComposeResultFailed);
}

} // namespace
