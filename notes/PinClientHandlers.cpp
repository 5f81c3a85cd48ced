// The eight request handlers of the notes client: each calls one routine of
// the notes database through a prepared statement and turns its reply into
// rows for the delegate and a result code.
#include "notes/PinClient.h"
#include "notes/PinClientDelegate.h"
#include "platform/foundation/NSBundle.h"

namespace {

using Outcome = NotesConnection::Result::Outcome;

// A NULL column reads as "".
std::string text(const NotesConnection::Row& row, size_t column)
{
    return column < row.size() && row[column] ? *row[column] : std::string();
}

// Addresses are kept in lower case; only ASCII letters change here, the
// routines lower the rest.
std::string lowercaseAddress(std::string address)
{
    for (char& c : address)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return address;
}

void sendRow(const std::shared_ptr<Request>& request, const std::vector<std::string>& values)
{
    if (auto delegate = request->delegate())
        delegate->addRow(request, values);
}

} // namespace

bool PinClient::update(const std::shared_ptr<Request>& request)
{
    auto result = run("CALL selectMessages(?, ?, ?)",
        { request->stringParameter(0), request->intParameter(1), request->intParameter(2) }, true);
    auto delegate = request->delegate();
    if (result.failed()) {
        request->setError(2);
        // The receiver may be holding earlier fills of this refresh to write together.
        if (delegate)
            delegate->didEndFillTable(request);
        finish(request, true);
        return true;
    }
    if (delegate)
        delegate->willBeginFillTable(request);
    if (result.outcome == Outcome::NoResultSet) {
        request->setError(1);
    } else if (result.rows.empty()) {
        request->setError(3);
    } else {
        for (auto& row : result.rows) {
            std::string nickname = row.size() > 0 && row[0] ? *row[0] : std::string("DELETED");
            sendRow(request, { nickname, text(row, 1), text(row, 2), text(row, 3), text(row, 4) });
        }
        request->setError(0);
    }
    if (delegate)
        delegate->didEndFillTable(request);
    finish(request, true);
    return true;
}

// postMessage and voteMessage: "0" from the function is accepted; any other
// answer is a refusal, kept with the request so the requester can say why.
static void takeAcceptance(Request& request, const NotesConnection::Result& result)
{
    if (result.failed()) {
        request.setError(3);
    } else if (result.outcome == Outcome::NoResultSet) {
        request.setError(2);
    } else if (result.rows.empty()) {
        request.setError(1);
    } else {
        request.setAnswer(text(result.rows.back(), 0));
        request.setError(request.answer() == "0" ? 0 : 1);
    }
}

bool PinClient::postMessage(const std::shared_ptr<Request>& request)
{
    auto result = run("SELECT postMessage(?, ?, ?)",
        { request->intParameter(0), request->stringParameter(1), request->stringParameter(2) }, false);
    takeAcceptance(*request, result);
    finish(request, false);
    return true;
}

bool PinClient::voteMessage(const std::shared_ptr<Request>& request)
{
    auto result = run("SELECT voteMessage(?, ?, ?)",
        { request->intParameter(0), request->intParameter(1), request->intParameter(2) }, true);
    takeAcceptance(*request, result);
    finish(request, false);
    return true;
}

bool PinClient::editMessage(const std::shared_ptr<Request>& request)
{
    auto result = run("CALL editMessage(?, ?)", { request->intParameter(0), request->stringParameter(1) }, true);
    request->setError(result.failed() ? 3 : 0);
    finish(request, false);
    return true;
}

bool PinClient::removeMessage(const std::shared_ptr<Request>& request)
{
    auto result = run("CALL removeMessage(?)", { request->intParameter(0) }, true);
    request->setError(result.failed() ? 3 : 0);
    finish(request, false);
    return true;
}

bool PinClient::userVoteForMessage(const std::shared_ptr<Request>& request)
{
    auto result = run("SELECT userVoteForMessage(?, ?)", { request->intParameter(0), request->intParameter(1) }, true);
    if (result.failed()) {
        request->setError(3);
    } else if (result.outcome == Outcome::NoResultSet) {
        request->setError(2);
    } else if (result.rows.empty()) {
        request->setError(0);
    } else if (std::string value = text(result.rows.front(), 0); value == "-2") {
        request->setError(1);
    } else {
        sendRow(request, { value });
        request->setError(0);
    }
    finish(request, false);
    return true;
}

bool PinClient::userLogin(const std::shared_ptr<Request>& request)
{
    auto result = run("CALL userLogin(?, ?)", { lowercaseAddress(request->stringParameter(0)), request->stringParameter(1) }, true);
    if (result.failed()) {
        // Not "wrong password": the form tells the user the server failed.
        request->setError(3);
    } else if (result.rows.empty()) {
        sendRow(request, { "-1", "", "", "" });
    } else {
        auto& row = result.rows.front();
        sendRow(request, { text(row, 0), text(row, 1), text(row, 2), text(row, 3) });
    }
    finish(request, false);
    return true;
}

bool PinClient::createNewUser(const std::shared_ptr<Request>& request)
{
    auto result = run("SELECT createNewUser(?, ?, ?, ?)",
        { lowercaseAddress(request->stringParameter(0)), request->stringParameter(1), request->stringParameter(2),
            request->stringParameter(3) }, false);
    if (result.failed() || result.rows.empty()) {
        // The form tells the user the server failed, instead of ending silently.
        request->setError(3);
    } else if (std::string value = text(result.rows.front(), 0); value.empty()) {
        tellUser(NSLocalizedString("Registration failed.\nThis Email is already in use"));
        sendRow(request, { "" });
    } else if (value == "_nick") {
        tellUser(NSLocalizedString("Registration failed.\nThis nickname is already in use"));
    } else {
        sendRow(request, { value });
    }
    finish(request, false);
    return true;
}
