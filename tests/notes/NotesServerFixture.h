#pragma once

#include "support/TemporaryAppHome.h"
#include "notes/NotesSettings.h"
#include "notes/PinClientDelegate.h"
#include "notes/Request.h"
#include "platform/host/HeadlessHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct st_mysql;
class PinClient;

// The whole file as bytes ("" when it cannot be read).
std::string readFile(const std::string& path);
// The confirmation link in the newest mail of the outbox addressed to `address`.
std::string confirmationLink(const std::string& outbox, const std::string& address);
// A plain GET; the status (0 when nothing answered) and the body.
long httpGet(const std::string& url, std::string* body = nullptr);
// Whether any regular file under `folder` holds `secret`.
bool anyFileHolds(const std::string& folder, const std::string& secret);

// Records what the notes client hands a delegate, from any thread.
class RecordingDelegate : public PinClientDelegate {
public:
    void willBeginFillTable(const std::shared_ptr<Request>&) override;
    void addRow(const std::shared_ptr<Request>&, const std::vector<std::string>& values) override;
    void didFinishUpdateTable(const std::shared_ptr<Request>&) override;
    void didFinishRequest(const std::shared_ptr<Request>& request) override;

    std::vector<std::vector<std::string>> rows();
    int finished();
    bool began();
    bool finishedUpdate();
    int error();
    std::string answer();

private:
    std::mutex mutex_;
    std::vector<std::vector<std::string>> rows_;
    int finished_ { 0 };
    bool began_ { false };
    bool finishedUpdate_ { false };
    int error_ { 0 };
    std::string answer_;
};

// The database owner's side of the test server, over its socket: what the
// application's account may not do (read tables, kill sessions, lock).
class ServerAdmin {
public:
    ServerAdmin();
    ~ServerAdmin();
    bool ok() const { return sql_ != nullptr; }
    bool exec(const std::string& statement);
    std::optional<std::string> value(const std::string& statement);
    long long count(const std::string& statement) { return std::atoll(value(statement).value_or("-1").c_str()); }

private:
    st_mysql* sql_ { nullptr };
};

// A test against the instance the CTest fixture started: a fresh app home, a
// headless window (alerts), the virtual clock, the network reported reachable
// and the notes client's gate open.
class NotesServerTest : public ::testing::Test {
public:
    static std::string serverDirectory();
    // The settings the fixture's server was started with, waiting a generous
    // time for every answer: a busy machine makes the server slow, and only
    // a case about the read time-out sets the program's own.
    static NotesSettings serverSettings();

protected:
    void SetUp() override;
    void TearDown() override;

    // Names that no earlier run of the same server used.
    static std::string unique(const std::string& prefix);

    std::shared_ptr<PinClient> client();
    struct Reply {
        int error { 0 };
        std::vector<std::vector<std::string>> rows;
        bool began { false };
        std::string answer;
    };
    // Sends one request and runs the main loop until its reply is in.
    Reply send(const std::string& name, std::vector<Request::Parameter> parameters);
    // A registered user (confirmed when asked); answers the user ID.
    long long registerUser(const std::string& email, const std::string& nickname, const std::string& password, bool confirmed = true);
    std::vector<std::string> alertMessages();
    // Runs the main loop until `done`, failing the test after `seconds` of
    // real time, a limit no busy machine comes near.
    void runUntil(const std::function<bool()>& done, double seconds = 120);

    std::unique_ptr<TemporaryAppHome> home_;
    std::unique_ptr<HeadlessHost> host_;
    std::unique_ptr<ServerAdmin> admin_;
};
