/*
 * Ties each test to a running MySQL notes server, whose folder is named by an environment
 * variable. There are two ways in: send() goes through the app's PinClient and gathers the answer
 * in a RecordingDelegate, while ServerAdmin opens its own connection over the server's socket to
 * look at or change rows directly. SetUp gives each test an empty app home and fresh shared
 * objects, and TearDown takes them apart in a fixed order. Waiting is done by running the main
 * loop, on which the client's progress depends.
 */
#include "notes/NotesServerFixture.h"

#include "notes/DataManager.h"
#include "notes/NotesSettings.h"
#include "notes/PinClient.h"
#include "notes/SystemUser.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/Reachability.h"
#include "platform/uikit/UIAlertView.h"

#include <mysql.h>

#include <curl/curl.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <chrono>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

std::string readFile(const std::string& path)
{
    // Binary mode keeps the \r\n of the mails, which confirmationLink searches for. A file that
    // cannot be opened reads as empty text.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string confirmationLink(const std::string& outbox, const std::string& address)
{
    std::string link;
    for (auto& entry : std::filesystem::directory_iterator(outbox)) {
        std::string mail = readFile(entry.path());
        // The line end belongs to the search, so a longer address that merely begins with this one
        // does not match. Upper and lower case count.
        if (mail.find("To: " + address + "\r\n") == std::string::npos)
            continue;
        std::smatch found;
        // Takes only a link to the local service, up to the end of its line. With several mails to
        // one address the last one visited wins, and the directory's order is not defined.
        if (std::regex_search(mail, found, std::regex("http://127\\.0\\.0\\.1:[0-9]+/confirm\\?[^\\r\\n]+")))
            link = found.str();
    }
    return link;
}

// Returns the HTTP status, or 0 if the transfer itself failed or took longer than ten seconds. The
// body is optional and may be partial after a failure.
long httpGet(const std::string& url, std::string* body)
{
    CURL* curl = curl_easy_init();
    std::string received;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    // The plus turns the lambda into a plain function pointer, which the variadic curl_easy_setopt
    // needs. Returning fewer bytes than were handed over would make curl abort the transfer.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
        static_cast<std::string*>(out)->append(data, size * count);
        return size * count;
    });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (body)
        *body = received;
    return status;
}

bool anyFileHolds(const std::string& folder, const std::string& secret)
{
    for (auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && readFile(entry.path()).find(secret) != std::string::npos)
            return true;
    return false;
}

void RecordingDelegate::willBeginFillTable(const std::shared_ptr<Request>&)
{
    std::lock_guard lock(mutex_);
    began_ = true;
}

void RecordingDelegate::addRow(const std::shared_ptr<Request>&, const std::vector<std::string>& values)
{
    std::lock_guard lock(mutex_);
    rows_.push_back(values);
}

void RecordingDelegate::didFinishUpdateTable(const std::shared_ptr<Request>&)
{
    std::lock_guard lock(mutex_);
    finishedUpdate_ = true;
}

// Count, error and answer change under one lock. A test that sees the count go up therefore also
// reads the error and answer of that request.
void RecordingDelegate::didFinishRequest(const std::shared_ptr<Request>& request)
{
    std::lock_guard lock(mutex_);
    ++finished_;
    error_ = request->error();
    answer_ = request->answer();
}

// Hands out a copy, so the caller can go through the rows without the lock while more are added.
std::vector<std::vector<std::string>> RecordingDelegate::rows()
{
    std::lock_guard lock(mutex_);
    return rows_;
}

int RecordingDelegate::finished()
{
    std::lock_guard lock(mutex_);
    return finished_;
}

bool RecordingDelegate::began()
{
    std::lock_guard lock(mutex_);
    return began_;
}

bool RecordingDelegate::finishedUpdate()
{
    std::lock_guard lock(mutex_);
    return finishedUpdate_;
}

int RecordingDelegate::error()
{
    std::lock_guard lock(mutex_);
    return error_;
}

std::string RecordingDelegate::answer()
{
    std::lock_guard lock(mutex_);
    return answer_;
}

ServerAdmin::ServerAdmin()
{
    sql_ = mysql_init(nullptr);
    std::string socket = NotesServerTest::serverDirectory() + "/mysqld.sock";
    // Signs in over the socket under the name of the system account running the test and without a
    // password, so the server must know that account.
    const passwd* account = getpwuid(geteuid());
    std::string user = account ? account->pw_name : "root";
    // CLIENT_MULTI_RESULTS is needed for CALL, which can return several results. After a failed
    // connection sql_ stays null, and exec and value check for that.
    if (!mysql_real_connect(sql_, nullptr, user.c_str(), nullptr, "public_notes", 0, socket.c_str(), CLIENT_MULTI_RESULTS)) {
        ADD_FAILURE() << "admin connection: " << mysql_error(sql_);
        mysql_close(sql_);
        sql_ = nullptr;
        return;
    }
    // Four-byte characters such as emoji need utf8mb4; MySQL's older utf8 holds three bytes at
    // most.
    mysql_set_character_set(sql_, "utf8mb4");
}

ServerAdmin::~ServerAdmin()
{
    if (sql_)
        mysql_close(sql_);
}

bool ServerAdmin::exec(const std::string& statement)
{
    if (!sql_ || mysql_real_query(sql_, statement.data(), statement.size()) != 0) {
        ADD_FAILURE() << statement << ": " << (sql_ ? mysql_error(sql_) : "no connection");
        return false;
    }
    // Every result has to be fetched and freed, even if nobody reads it, or the next statement on
    // this connection fails as out of sync.
    do {
        if (MYSQL_RES* result = mysql_store_result(sql_))
            mysql_free_result(result);
    } while (mysql_next_result(sql_) == 0);
    return true;
}

// Gives the first column of the first row. A failed statement, no row and an SQL NULL all come
// back as nullopt, and no test failure is recorded here.
std::optional<std::string> ServerAdmin::value(const std::string& statement)
{
    if (!sql_ || mysql_real_query(sql_, statement.data(), statement.size()) != 0)
        return std::nullopt;
    std::optional<std::string> found;
    if (MYSQL_RES* result = mysql_store_result(sql_)) {
        if (MYSQL_ROW row = mysql_fetch_row(result); row && row[0])
            found = row[0];
        mysql_free_result(result);
    }
    while (mysql_next_result(sql_) == 0)
        if (MYSQL_RES* more = mysql_store_result(sql_))
            mysql_free_result(more);
    return found;
}

std::string NotesServerTest::serverDirectory()
{
    const char* directory = std::getenv("VELMORA_NOTES_SERVER_DIR");
    return directory ? directory : "";
}

std::string NotesServerTest::unique(const std::string& prefix)
{
    static std::atomic<int> sequence { 0 };
    auto stamp = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // For process 4242 the third call ends in "x4242x2". The process number separates test
    // programs running at once, the counter calls within the same microsecond.
    return prefix + std::to_string(stamp) + "x" + std::to_string(getpid()) + "x" + std::to_string(sequence++);
}

void NotesServerTest::SetUp()
{
    ASSERT_FALSE(serverDirectory().empty()) << "run through ctest: the notes server fixture starts the server";
    // The home comes first so that the objects made after it find the temporary folder and not the
    // user's own; TearDown removes it last.
    home_ = std::make_unique<TemporaryAppHome>();
    host_ = std::make_unique<HeadlessHost>();
    NotesSettings::setCurrent(serverSettings());
    ASSERT_FALSE(NotesSettings::current().notesDatabasePassword.empty());
    SystemUser::resetInstance();
    admin_ = std::make_unique<ServerAdmin>();
    // Pretends there is Wi-Fi, so the client's gate does not depend on the network of the machine.
    Reachability::setStatusForTesting(ReachableViaWiFi);
}

void NotesServerTest::TearDown()
{
    DataManager::releaseInstance();
    PinClient::releaseInstance();
    // Runs what the released objects had already queued while the host still exists. Alerts are
    // discarded afterwards because this work may still raise some.
    NSRunLoop::mainRunLoop().runUntilIdle();
    UIAlertView::discardVisibleAlerts();
    Reachability::setStatusForTesting(std::nullopt);
    SystemUser::resetInstance();
    admin_.reset();
    host_.reset();
    home_.reset();
}

void NotesServerTest::runUntil(const std::function<bool()>& done, double seconds)
{
    bool reached = NSRunLoop::mainRunLoop().runUntil(done, seconds);
    // A failed ASSERT leaves only this function. The caller goes on after a timeout and must cope
    // with the condition not being met.
    ASSERT_TRUE(reached) << "timed out";
}

std::shared_ptr<PinClient> NotesServerTest::client()
{
    auto client = PinClient::instance();
    // The monitors report on the main loop; the gate opens on their notification.
    runUntil([&] { return client->isAllowInternet(); });
    return client;
}

// Blocks until the request has finished, running the main loop meanwhile. A refusal by the routine
// is no test failure here; it comes back in the reply's error for the caller to judge.
NotesServerTest::Reply NotesServerTest::send(const std::string& name, std::vector<Request::Parameter> parameters)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    auto notes = client();
    EXPECT_TRUE(notes->sendRequest(name, std::move(parameters), 1, delegate));
    runUntil([&] { return delegate->finished() > 0; });
    return { delegate->error(), delegate->rows(), delegate->began(), delegate->answer() };
}

long long NotesServerTest::registerUser(const std::string& email, const std::string& nickname, const std::string& password, bool confirmed)
{
    auto reply = send("CreateNewUser", { email, std::string("Name ") + nickname, nickname, password });
    // Success is one row whose first value has the form number_code; anything else records a
    // failure and returns -1.
    if (reply.rows.size() != 1 || reply.rows[0].empty() || reply.rows[0][0].find('_') == std::string::npos) {
        ADD_FAILURE() << "registration of " << email << " failed";
        return -1;
    }
    const std::string& value = reply.rows[0][0];
    long long userID = std::atoll(value.substr(0, value.find('_')).c_str());
    // Sets the state a confirmed user has, without sending a mail or opening its link.
    if (confirmed)
        admin_->exec("UPDATE users SET activate = '0' WHERE id = " + std::to_string(userID));
    return userID;
}

NotesSettings NotesServerTest::serverSettings()
{
    auto settings = NotesSettings::load(serverDirectory() + "/notes-settings.plist");
    // Overrides the value from the file, so that a slow answer or one held up by a table lock does
    // not end the request early.
    settings.readTimeout = 120;
    return settings;
}

std::vector<std::string> NotesServerTest::alertMessages()
{
    std::vector<std::string> messages;
    for (auto& alert : UIAlertView::visibleAlerts())
        messages.push_back(alert->message());
    return messages;
}
