/*
 * Keeps a mail draft, shows it in an editable screen and pipes the finished text to a local mail
 * program. The stored members are the truth until the screen exists; from then on setters write to
 * both, and sending first pulls the user's edits back into the members. The program runs on its
 * own thread, and its exit status returns through the main run loop, where the sending flag is
 * cleared and the delegate hears the result. Each outcome, cancelling included, leaves through
 * finish.
 */
#include "platform/services/MFMailComposeViewController.h"

#include "platform/foundation/BackgroundWork.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSString.h"
#include "platform/graphics/UIFont.h"
#include "platform/services/ChildProcess.h"
#include "platform/services/MFMailComposeViewControllerDelegate.h"
#include "platform/uikit/UIBarButtonItem.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextView.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace {

// Guards sendmailProgram, which can be replaced while another thread reads it; readers take a copy
// through program().
std::mutex programMutex;
std::string sendmailProgram = "sendmail";

std::string program()
{
    std::lock_guard lock(programMutex);
    return sendmailProgram;
}

// Looks on $PATH first, then in two system folders that a desktop user's $PATH often lacks. A name
// holding a "/" is tried just as given, since putting a folder before it would name a different
// file. The search is repeated on each call, so installing or changing the program takes effect at
// once.
std::optional<std::string> findSendmail()
{
    std::string name = program();
    if (auto found = ChildProcess::findProgram(name))
        return found;
    if (name.find('/') != std::string::npos)
        return std::nullopt;
    for (const char* folder : { "/usr/sbin/", "/usr/lib/" })
        if (auto found = ChildProcess::findProgram(folder + name))
            return found;
    return std::nullopt;
}

// A header value on one line.
std::string oneLine(const std::string& text)
{
    std::string line = text;
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

// Accepts a bare address only: it needs an "@" and none of the characters that separate, quote or
// comment in an address header. A form such as "Name <address>" fails on its space and brackets.
// This is a filter for header use, not a full syntax check.
bool isPlainAddress(const std::string& address)
{
    if (address.empty() || address.find('@') == std::string::npos)
        return false;
    return address.find_first_of(" \t\r\n<>,;\"()") == std::string::npos;
}

// Unusable entries are dropped silently, so the result can be shorter than the input, or empty;
// send checks for that.
std::vector<std::string> plainAddresses(const std::vector<std::string>& addresses)
{
    std::vector<std::string> kept;
    for (const auto& address : addresses) {
        std::string trimmed = oneLine(address);
        // For text of spaces alone, find_first_not_of gives npos and the erase empties the string.
        // The next line then gets npos + 1, which wraps to 0, and erases from the start of an
        // empty string, which is harmless.
        trimmed.erase(0, trimmed.find_first_not_of(' '));
        trimmed.erase(trimmed.find_last_not_of(' ') + 1);
        if (isPlainAddress(trimmed))
            kept.push_back(trimmed);
    }
    return kept;
}

std::string joined(const std::vector<std::string>& items, const std::string& separator)
{
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : separator) + item;
    return text;
}

// RFC 2047: non-ASCII subjects as a base64 encoded word.
std::string encodedHeaderText(const std::string& text)
{
    // The cast to unsigned char matters: where char is signed, bytes of 0x80 and above would be
    // negative and pass as ASCII.
    bool ascii = std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x80; });
    if (ascii)
        return text;
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string encoded;
    size_t i = 0;
    // Three bytes make 24 bits, read out as four 6-bit indexes into the alphabet. Testing i + 2
    // against the size, rather than i against size - 2, avoids unsigned underflow on short texts.
    for (; i + 2 < text.size(); i += 3) {
        unsigned n = (static_cast<unsigned char>(text[i]) << 16) | (static_cast<unsigned char>(text[i + 1]) << 8) | static_cast<unsigned char>(text[i + 2]);
        encoded += { alphabet[(n >> 18) & 63], alphabet[(n >> 12) & 63], alphabet[(n >> 6) & 63], alphabet[n & 63] };
    }
    // One or two bytes may remain; they are padded with zero bits, and "=" fills the missing
    // characters. For "é" the bytes C3 A9 give n = 0xC3A900, indexes 48, 58 and 36, so "w6k=" and
    // in the header "=?UTF-8?B?w6k=?=".
    if (i + 1 == text.size()) {
        unsigned n = static_cast<unsigned char>(text[i]) << 16;
        encoded += { alphabet[(n >> 18) & 63], alphabet[(n >> 12) & 63], '=', '=' };
    } else if (i + 2 == text.size()) {
        unsigned n = (static_cast<unsigned char>(text[i]) << 16) | (static_cast<unsigned char>(text[i + 1]) << 8);
        encoded += { alphabet[(n >> 18) & 63], alphabet[(n >> 12) & 63], alphabet[(n >> 6) & 63], '=' };
    }
    return "=?UTF-8?B?" + encoded + "?=";
}

// Gives the text shown in the plain text view for an HTML body: "<b>Hi</b>" becomes "Hi". Entities
// such as "&amp;" stay as written. takeEditedFields compares against this same result, so the two
// uses must stay alike.
std::string withoutTags(const std::string& html)
{
    std::string text;
    bool inTag = false;
    for (char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            text += c;
    }
    return text;
}

} // namespace

bool MFMailComposeViewController::canSendMail()
{
    return findSendmail().has_value();
}

void MFMailComposeViewController::setSendmailProgram(std::string name)
{
    std::lock_guard lock(programMutex);
    sendmailProgram = std::move(name);
}

void MFMailComposeViewController::setToRecipients(const std::vector<std::string>& recipients)
{
    to_ = plainAddresses(recipients);
    // The field exists only after loadView; before that the value is just stored and loadView
    // fills the field from it.
    if (toField_)
        toField_->setText(joined(to_, ", "));
}

void MFMailComposeViewController::setCcRecipients(const std::vector<std::string>& recipients)
{
    cc_ = plainAddresses(recipients);
}

void MFMailComposeViewController::setSubject(const std::string& subject)
{
    subject_ = oneLine(subject);
    if (subjectField_)
        subjectField_->setText(subject_);
}

// The HTML itself is kept in body_ while the view shows it without tags, so an untouched message
// still goes out as HTML.
void MFMailComposeViewController::setMessageBody(const std::string& body, bool isHTML)
{
    body_ = body;
    bodyIsHTML_ = isHTML;
    if (bodyView_)
        bodyView_->setText(isHTML ? withoutTags(body) : body);
}

// Builds the text from the stored members alone, so edits on the screen count only after
// takeEditedFields. The Cc line is left out when there is no such recipient, while To is written
// even if empty.
std::string MFMailComposeViewController::composedMessage() const
{
    std::string message;
    message += "To: " + joined(to_, ", ") + "\n";
    if (!cc_.empty())
        message += "Cc: " + joined(cc_, ", ") + "\n";
    message += "Subject: " + encodedHeaderText(subject_) + "\n";
    message += "MIME-Version: 1.0\n";
    message += std::string("Content-Type: ") + (bodyIsHTML_ ? "text/html" : "text/plain") + "; charset=UTF-8\n";
    // The second line break makes the blank line that ends the headers; whatever follows is body.
    message += "Content-Transfer-Encoding: 8bit\n\n";
    message += body_;
    if (message.empty() || message.back() != '\n')
        message += "\n";
    return message;
}

// Copies the screen's contents into the members, doing nothing for fields that were never created.
// Recipients and body are replaced only when their text differs from what was put there.
void MFMailComposeViewController::takeEditedFields()
{
    if (toField_ && toField_->text() != joined(to_, ", ")) {
        std::vector<std::string> typed;
        // The typed list is split at commas before filtering, because an address that still holds
        // a comma would be dropped whole.
        for (auto& address : componentsSeparatedByString(toField_->text(), ","))
            typed.push_back(address);
        to_ = plainAddresses(typed);
    }
    if (subjectField_)
        subject_ = oneLine(subjectField_->text());
    // Comparing with the shown form tells an edit from an untouched body. After an edit the tags
    // cannot be put back, so the message becomes plain text.
    if (bodyView_ && bodyView_->text() != (bodyIsHTML_ ? withoutTags(body_) : body_)) {
        body_ = bodyView_->text();
        bodyIsHTML_ = false;
    }
}

void MFMailComposeViewController::send()
{
    // A second tap while the program is running is ignored, so one message is not handed over
    // twice.
    if (sending_)
        return;
    // This must come before the recipient check and composedMessage, as both read the members.
    takeEditedFields();
    auto sendmail = findSendmail();
    if (!sendmail) {
        finish(MFMailComposeResultFailed, "No mail transfer program is installed.");
        return;
    }
    if (to_.empty()) {
        finish(MFMailComposeResultFailed, "The message has no recipient.");
        return;
    }
    sending_ = true;
    // The program may take its time (a queue, a network); the screen waits
    // on the main loop, not in it.
    auto self = this->self<MFMailComposeViewController>();
    // Counted until the result is posted: it ends by itself.
    std::thread([self, path = *sendmail, message = composedMessage(), work = BackgroundWork()] {
        // With -t the recipients are taken from the headers; with -i a line holding a single dot
        // does not end the message.
        auto status = ChildProcess::runWithInput({ path, "-t", "-i" }, message);
        // Back on the main loop before sending_ changes or the delegate is called. No status means
        // that the program did not run or was killed; a status other than 0 is reported with its
        // number.
        NSRunLoop::mainRunLoop().post([self, status] {
            self->sending_ = false;
            if (status && *status == 0)
                self->finish(MFMailComposeResultSent, {});
            else
                self->finish(MFMailComposeResultFailed, status ? "The mail program reported status " + std::to_string(*status) + "." : "The mail program could not run.");
        });
    }).detach();
}

void MFMailComposeViewController::cancel()
{
    // Once the message is with the program, Cancel does nothing and the screen waits for the
    // result.
    if (!sending_)
        finish(MFMailComposeResultCancelled, {});
}

// Tells the delegate and does not close the screen itself. An empty failure text means no error is
// passed. The error lives on this stack frame, so a delegate that needs it later must copy it.
void MFMailComposeViewController::finish(int result, const std::string& failure)
{
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    NSError error { "MFMailComposeErrorDomain", 1, failure, {} };
    delegate->mailComposeController(this, static_cast<MFMailComposeResult>(result), failure.empty() ? nullptr : &error);
}

// Builds the screen from the stored values, so everything set beforehand appears. Cc has no row:
// those recipients are still sent but cannot be seen or edited here.
void MFMailComposeViewController::loadView()
{
    auto root = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, 0, 320, 480));
    root->setBackgroundColor(UIColor::whiteColor());
    root->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    bar_ = alloc_init<UINavigationBar>(&UINavigationBar::initWithFrame, CGRectMake(0, 0, 320, 44));
    auto item = alloc_init<UINavigationItem>(&UINavigationItem::initWithTitle, subject_.empty() ? std::string("New Message") : subject_);
    auto self = this->self<MFMailComposeViewController>();
    auto cancelItem = alloc<UIBarButtonItem>();
    cancelItem->initWithBarButtonSystemItem(UIBarButtonSystemItemCancel, self, &MFMailComposeViewController::cancel);
    auto sendItem = alloc<UIBarButtonItem>();
    sendItem->initWithTitle("Send", UIBarButtonItemStyleDone, self, &MFMailComposeViewController::send);
    item->setLeftBarButtonItem(cancelItem);
    item->setRightBarButtonItem(sendItem);
    bar_->pushNavigationItem(item, false);
    root->addSubview(bar_);

    // Adds one caption, input and separator row, and returns the input. A row is 36 points plus a
    // 1 point line, so after the 44 point bar the rows start at 44 and 81 and the body at 118,
    // which leaves 362 of 480.
    auto field = [&](CGFloat y, const std::string& caption, const std::string& text) {
        auto label = alloc_init<UILabel>(&UILabel::initWithFrame, CGRectMake(8, y, 70, 36));
        label->setText(caption);
        label->setTextColor(UIColor::grayColor());
        label->setFont(UIFont::systemFontOfSize(15));
        root->addSubview(label);
        auto input = alloc_init<UITextField>(&UITextField::initWithFrame, CGRectMake(78, y, 234, 36));
        input->setFont(UIFont::systemFontOfSize(15));
        input->setContentVerticalAlignment(UIControlContentVerticalAlignmentCenter);
        input->setText(text);
        root->addSubview(input);
        auto line = alloc_init<UIView>(&UIView::initWithFrame, CGRectMake(0, y + 36, 320, 1));
        line->setBackgroundColor(UIColor::colorWithWhite(0.85, 1));
        root->addSubview(line);
        return input;
    };
    toField_ = field(44, "To:", joined(to_, ", "));
    toField_->setKeyboardType(UIKeyboardTypeEmailAddress);
    subjectField_ = field(81, "Subject:", subject_);
    bodyView_ = alloc_init<UITextView>(&UITextView::initWithFrame, CGRectMake(0, 118, 320, 362));
    bodyView_->setFont(UIFont::systemFontOfSize(15));
    bodyView_->setText(bodyIsHTML_ ? withoutTags(body_) : body_);
    root->addSubview(bodyView_);
    setView(root);
}
