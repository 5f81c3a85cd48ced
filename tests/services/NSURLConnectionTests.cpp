/*
 * Loads addresses from a local HTTP server and checks what a connection reports to its delegate,
 * or returns when called synchronously. Most tests build a request for one of the fixture's
 * routes, start it with a recording delegate and turn the main loop until the connection finishes
 * or fails. Stalled routes hold their answer until the server is released, which lets tests time
 * out, cancel or count transfers at a known moment. One test runs transfers on an operation
 * queue's threads instead, and the last ones check address parsing and request headers with no
 * server involved.
 */
#include "services/LoopbackServer.h"
#include "support/Eventually.h"
#include "support/VirtualClockTest.h"

#include "platform/foundation/NSHTTPURLResponse.h"
#include "platform/foundation/NSMutableURLRequest.h"
#include "platform/foundation/NSOperationQueue.h"
#include "platform/foundation/NSThread.h"
#include "platform/foundation/NSURLConnection.h"
#include "platform/foundation/NSURLConnectionDelegate.h"
#include "platform/foundation/NSURLError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>

namespace {

// Writes down every message a connection sends, and on which thread.
class Recorder : public NSURLConnectionDelegate {
public:
    void connection(NSURLConnection*, const NSURLResponseRef& response) override
    {
        // The cast gives null for a response that is not an HTTP one, so tests check response_
        // before they read a status from it.
        response_ = std::dynamic_pointer_cast<NSHTTPURLResponse>(response);
        note();
    }
    void connection(NSURLConnection*, const Data& data) override
    {
        body_.append(data.begin(), data.end());
        note();
    }
    void connection(NSURLConnection*, const NSError& error) override
    {
        error_ = error;
        note();
        // Set last in both ending messages, so whoever sees ended_ true also finds the error or
        // the finished flag and the count already written.
        ended_ = true;
    }
    void connectionDidFinishLoading(NSURLConnection*) override
    {
        finished_ = true;
        note();
        ended_ = true;
    }

    std::shared_ptr<NSHTTPURLResponse> response_;
    std::string body_;
    std::optional<NSError> error_;
    bool finished_ { false };
    std::atomic<bool> ended_ { false };
    bool allOnMainThread_ { true };
    int messages_ { 0 };

private:
    void note()
    {
        ++messages_;
        // Once false this stays false, so a single message on another thread is enough to fail the
        // check.
        allOnMainThread_ = allOnMainThread_ && NSThread::isMainThread();
    }
};

// The letters repeat every 26 bytes, so lost or shifted bytes usually change the text, which a
// body of one repeated letter would hide. Byte 1500, for example, is 's', as 1500 % 26 is 18.
std::string bodyOf(size_t length)
{
    std::string body;
    for (size_t i = 0; i < length; ++i)
        body += static_cast<char>('a' + i % 26);
    return body;
}

class URLLoadingTest : public VirtualClockTest {
protected:
    void SetUp() override
    {
        VirtualClockTest::SetUp();
        auto& s = server_.server();
        // The handler always offers the full 3000 bytes; cutting out a requested range is left to
        // the server library.
        s.Get("/file", [](const httplib::Request&, httplib::Response& res) { res.set_content(bodyOf(3000), "application/octet-stream"); });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<html>no such page</html>", "text/html");
        });
        s.Get("/old", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/new"); });
        s.Get("/new", [](const httplib::Request&, httplib::Response& res) { res.set_content("moved here", "text/plain; charset=utf-8"); });
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        // The handler blocks its server thread until release() is called, at the latest by the
        // server's destructor.
        s.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            server_.holdUntilReleased();
            res.set_content("late", "text/plain");
        });
    }

    // Returns the recorder even when the wait runs out, since that only records a failure. Callers
    // therefore assert on finished_ or error_ before they use the rest.
    std::shared_ptr<Recorder> load(std::shared_ptr<NSURLRequest> request)
    {
        auto recorder = std::make_shared<Recorder>();
        NSURLConnection::connectionWithRequest(std::move(request), recorder);
        EXPECT_TRUE(eventuallyOnTheMainLoop([&] { return recorder->ended_.load(); }));
        return recorder;
    }
    std::shared_ptr<NSMutableURLRequest> request(const std::string& path, double timeout = 15)
    {
        return NSMutableURLRequest::requestWithURL(NSURL::URLWithString(server_.url(path)), NSURLRequestUseProtocolCachePolicy, timeout);
    }

    // Constructed with the fixture, so the port is known and the server is listening before SetUp
    // adds the routes and any test asks for an address.
    LoopbackServer server_;
};

TEST_F(URLLoadingTest, AWholeBodyArrivesOnTheMainThreadThenFinishes)
{
    auto result = load(request("/file"));
    ASSERT_TRUE(result->finished_);
    EXPECT_FALSE(result->error_);
    ASSERT_TRUE(result->response_);
    EXPECT_EQ(result->response_->statusCode(), 200);
    EXPECT_EQ(result->response_->expectedContentLength(), 3000);
    EXPECT_EQ(result->body_, bodyOf(3000));
    EXPECT_TRUE(result->allOnMainThread_);
}

TEST_F(URLLoadingTest, ARangeRequestAsksForTheRestAndTheHeadersReadCaseInsensitively)
{
    auto partial = request("/file");
    partial->setValue("bytes=1500-", "Range");
    auto result = load(partial);
    ASSERT_TRUE(result->finished_);
    ASSERT_TRUE(result->response_);
    EXPECT_EQ(result->response_->statusCode(), 206);
    // Of the bytes 0 to 2999, "1500-" asks for 1500 to 2999, which is 1500 bytes. The body has to
    // be the second half alone.
    EXPECT_EQ(result->response_->valueForHTTPHeaderField("content-range").value_or(""), "bytes 1500-2999/3000");
    EXPECT_EQ(result->response_->valueForHTTPHeaderField("CONTENT-LENGTH").value_or(""), "1500");
    EXPECT_EQ(result->body_, bodyOf(3000).substr(1500));
}

TEST_F(URLLoadingTest, ANotFoundAnswerIsAFailureAndItsPageIsNotHandedOnAsData)
{
    auto result = load(request("/missing"));
    EXPECT_FALSE(result->finished_);
    ASSERT_TRUE(result->error_);
    EXPECT_EQ(result->error_->domain, NSURLErrorDomain);
    EXPECT_EQ(result->error_->code, NSURLErrorBadServerResponse);
    // The response is still handed on with its status, so a caller can tell a 404 from a broken
    // connection; only the page's text is held back.
    ASSERT_TRUE(result->response_);
    EXPECT_EQ(result->response_->statusCode(), 404);
    EXPECT_EQ(result->body_, "");

    // The synchronous call follows the same rule: no data is returned, but both the error and the
    // response are filled in.
    NSError error;
    NSURLResponseRef response;
    EXPECT_FALSE(NSURLConnection::sendSynchronousRequest(*request("/missing"), &response, &error));
    EXPECT_EQ(error.code, NSURLErrorBadServerResponse);
    ASSERT_TRUE(std::dynamic_pointer_cast<NSHTTPURLResponse>(response));
    EXPECT_EQ(std::dynamic_pointer_cast<NSHTTPURLResponse>(response)->statusCode(), 404);
}

TEST_F(URLLoadingTest, RedirectsAreFollowedToHttpOnly)
{
    auto result = load(request("/old"));
    ASSERT_TRUE(result->finished_);
    EXPECT_EQ(result->body_, "moved here");
    EXPECT_EQ(result->response_->statusCode(), 200);
    // The response describes the last address in the chain, not the one asked for, and its
    // Content-Type is split into the MIME type and the encoding name.
    EXPECT_EQ(result->response_->URL()->absoluteString(), server_.url("/new"));
    EXPECT_EQ(result->response_->MIMEType(), "text/plain");
    EXPECT_EQ(result->response_->textEncodingName(), "utf-8");

    auto refused = load(request("/to-file"));
    EXPECT_FALSE(refused->finished_);
    ASSERT_TRUE(refused->error_);
    EXPECT_EQ(refused->error_->code, NSURLErrorUnsupportedURL);
}

TEST_F(URLLoadingTest, AServerThatStaysSilentTimesOut)
{
    // The handler stays held after the client gives up, so the second stalled request below needs
    // another thread of the server.
    auto result = load(request("/stall", 0.3));
    ASSERT_TRUE(result->error_);
    EXPECT_EQ(result->error_->code, NSURLErrorTimedOut);
    EXPECT_FALSE(result->finished_);

    NSError error;
    // A null response pointer is allowed when the caller wants only the data and the error.
    EXPECT_FALSE(NSURLConnection::sendSynchronousRequest(*request("/stall", 0.3), nullptr, &error));
    EXPECT_EQ(error.code, NSURLErrorTimedOut);
}

TEST_F(URLLoadingTest, ABodyPastTheRequestsBoundFailsAndNothingPastItIsHandedOn)
{
    // Added here and not in SetUp, which is still in time because no request has been sent yet.
    server_.server().Get("/endless", [this](const httplib::Request&, httplib::Response& res) { server_.answerWithoutEnd(res, 16 * 1024); });
    struct Case {
        const char* path;
        int64_t bound;
    } cases[] = {
        { "/endless", 100 * 1000 }, // never announced: stopped when reached
        { "/file", 1000 }, // announced longer: refused before the body
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto bounded = request(c.path);
        bounded->setMaximumBodyLength(c.bound);
        auto result = load(bounded);
        ASSERT_TRUE(result->error_);
        EXPECT_EQ(result->error_->code, NSURLErrorDataLengthExceedsMaximum);
        EXPECT_FALSE(result->finished_);
        // For "/endless" six pieces of 16384 bytes make 98304 and the seventh would make 114688,
        // past the bound of 100000. What was handed on before may stay, but never more than the
        // bound.
        EXPECT_LE(static_cast<int64_t>(result->body_.size()), c.bound);
    }
}

TEST_F(URLLoadingTest, ACancelledConnectionSaysNothingMoreAndLetsItsDelegateGo)
{
    auto recorder = std::make_shared<Recorder>();
    std::weak_ptr<Recorder> weakDelegate = recorder;
    std::weak_ptr<NSURLConnection> weakConnection;
    {
        auto connection = NSURLConnection::connectionWithRequest(request("/stall"), recorder);
        weakConnection = connection;
        // Waits until the handler is really holding the request, so that the cancel meets a
        // transfer under way and not one that has yet to start.
        ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return server_.heldCount() == 1; }));
        connection->cancel();
    }
    recorder.reset();
    // With the test's own reference gone, the recorder can expire only if cancel() has already
    // dropped the connection's. It is checked before the release, so the transfer's end cannot be
    // what freed it.
    EXPECT_TRUE(weakDelegate.expired());
    server_.release();
    // The transfer notices the cancel, ends, and the connection goes.
    EXPECT_TRUE(eventuallyOnTheMainLoop([&] { return weakConnection.expired(); }));
}

TEST_F(URLLoadingTest, AddressesThatCannotBeLoadedFailWithoutANetworkRound)
{
    struct Case {
        const char* name;
        NSURLRef url;
        int code;
    };
    // Each failure has to come through the delegate like any other, even for a null URL; load()
    // would otherwise wait until its time ran out.
    const Case cases[] = {
        { "no URL", nullptr, NSURLErrorBadURL },
        { "file URL", NSURL::fileURLWithPath("/etc/hostname"), NSURLErrorUnsupportedURL },
        { "closed port", NSURL::URLWithString("http://127.0.0.1:1/"), NSURLErrorCannotConnectToHost },
    };
    for (const auto& c : cases) {
        auto result = load(NSURLRequest::requestWithURL(c.url));
        ASSERT_TRUE(result->error_) << c.name;
        EXPECT_EQ(result->error_->code, c.code) << c.name;
        EXPECT_FALSE(result->finished_) << c.name;
    }
}

// A transfer on an operation queue's thread, whose run loop it turns in
// slices until the connection ends: the way a download operation works.
class SlicedLoad : public NSOperation, public NSURLConnectionDelegate {
public:
    // The two counters are kept by reference and belong to the test, so they must outlive every
    // operation that uses them.
    SlicedLoad(NSURLRequestRef request, std::atomic<int>& running, std::atomic<int>& mostRunning)
        : request_(std::move(request))
        , running_(running)
        , mostRunning_(mostRunning)
    {
    }
    void main() override
    {
        int now = ++running_;
        // Raises the shared maximum without a lock. A failed exchange reloads seen, so the loop
        // ends once another thread has stored a value at least as large: with now at 2 and seen at
        // 1 it stores 2, but if another thread got there first, seen becomes 2 and nothing is
        // written.
        for (int seen = mostRunning_; now > seen && !mostRunning_.compare_exchange_weak(seen, now);) { }
        auto connection = NSURLConnection::connectionWithRequest(request_, self<SlicedLoad>());
        auto& loop = NSRunLoop::currentRunLoop();
        // The delegate's messages arrive while this thread turns its own run loop, so done_ and
        // body_ need no lock. Each slice lasts at most 0.25 before done_ is looked at again.
        while (!done_)
            loop.runModeBeforeDate(loop.now() + 0.25);
        connection->cancel();
        --running_;
    }
    void connection(NSURLConnection*, const Data& data) override
    {
        body_.append(data.begin(), data.end());
        onWorker_ = !NSThread::isMainThread();
    }
    void connectionDidFinishLoading(NSURLConnection*) override { done_ = true; }
    // A failure must end the loop too, or the operation would never return and the queue would
    // never empty.
    void connection(NSURLConnection*, const NSError&) override { done_ = true; }

    std::string body_;
    bool onWorker_ { false };

private:
    NSURLRequestRef request_;
    std::atomic<int>& running_;
    std::atomic<int>& mostRunning_;
    bool done_ { false };
};

TEST_F(URLLoadingTest, AQueueOfTwoRunsTransfersOnItsThreadsAtMostTwoAtATime)
{
    std::atomic<int> running { 0 };
    std::atomic<int> mostRunning { 0 };
    auto queue = alloc_init<NSOperationQueue>();
    queue->setMaxConcurrentOperationCount(2);
    std::vector<std::shared_ptr<SlicedLoad>> loads;
    for (int i = 0; i < 3; ++i) {
        // The first two loads stall and fill both places, so the third, which could finish at
        // once, can only be waiting for its turn.
        loads.push_back(std::make_shared<SlicedLoad>(request(i < 2 ? "/stall" : "/file"), running, mostRunning));
        queue->addOperation(loads.back());
    }
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return server_.heldCount() == 2; }));
    EXPECT_EQ(running.load(), 2);
    EXPECT_EQ(loads[2]->body_, "");
    server_.release();
    // This blocks the main thread, which works because the transfers are served by the workers'
    // run loops and do not need the main one.
    queue->waitUntilAllOperationsAreFinished();
    // Still 2 after all three have run: the third started only when a place was free.
    EXPECT_EQ(mostRunning.load(), 2);
    EXPECT_EQ(loads[0]->body_, "late");
    EXPECT_EQ(loads[2]->body_, bodyOf(3000));
    EXPECT_TRUE(loads[2]->onWorker_);
}

TEST(NSURLTest, StringsThatAreAndAreNotAddresses)
{
    struct Case {
        const char* text;
        const char* absolute; // null: no URL
        const char* scheme;
        const char* extension;
    };
    const Case cases[] = {
        { "http://example.org/a/movie.MP4?x=1", "http://example.org/a/movie.MP4?x=1", "http", "MP4" },
        { "HTTPS://example.org", "https://example.org/", "https", "" },
        { "mailto:someone@example.org", "mailto:someone@example.org", "mailto", "" },
        { "tel:+44123", "tel:+44123", "tel", "" },
        { "no scheme here", nullptr, "", "" },
        { "relative/path.html", nullptr, "", "" },
        { "http://", nullptr, "", "" },
        { "", nullptr, "", "" },
        { "http://example.org/a b", nullptr, "", "" },
    };
    for (const auto& c : cases) {
        auto url = NSURL::URLWithString(c.text);
        if (!c.absolute) {
            EXPECT_FALSE(url) << c.text;
            continue;
        }
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->absoluteString(), c.absolute) << c.text;
        EXPECT_EQ(url->scheme(), c.scheme) << c.text;
        EXPECT_EQ(url->pathExtension(), c.extension) << c.text;
    }
}

TEST(NSURLTest, LinksResolveAgainstTheirPageAndFilePathsAreEscaped)
{
    auto page = NSURL::URLWithString("http://example.org/docs/page.html");
    // A relative link replaces the last part of the page's path, one with a leading slash starts
    // from the host, and a full address ignores the page.
    EXPECT_EQ(NSURL::URLWithString("pic.png", page.get())->absoluteString(), "http://example.org/docs/pic.png");
    EXPECT_EQ(NSURL::URLWithString("/top.css", page.get())->absoluteString(), "http://example.org/top.css");
    EXPECT_EQ(NSURL::URLWithString("https://other.org/x", page.get())->absoluteString(), "https://other.org/x");

    auto file = NSURL::fileURLWithPath("/tmp/a b/c.mp4");
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->isFileURL());
    // The space is escaped in the address but comes back as a plain space from path(), which can
    // therefore be used to open the file.
    EXPECT_EQ(file->absoluteString(), "file:///tmp/a%20b/c.mp4");
    EXPECT_EQ(file->path(), "/tmp/a b/c.mp4");
    EXPECT_EQ(file->pathExtension(), "mp4");
}

TEST(NSURLRequestTest, HeaderFieldsAreSetOnceCaseInsensitivelyAndLineBreaksAreRefused)
{
    auto request = NSMutableURLRequest::requestWithURL(NSURL::URLWithString("http://example.org/"));
    EXPECT_EQ(request->timeoutInterval(), 60);
    request->setValue("bytes=0-", "Range");
    request->setValue("bytes=1500-", "range");
    request->setValue("evil\r\nX-Injected: 1", "Accept");
    // One field is left: the second value replaced the first although the name is spelled
    // differently, and the value with a line break was not stored at all.
    ASSERT_EQ(request->allHTTPHeaderFields().size(), 1u);
    EXPECT_EQ(request->valueForHTTPHeaderField("RANGE").value_or(""), "bytes=1500-");
    // An empty value removes the field instead of storing an empty one.
    request->setValue("", "Range");
    EXPECT_TRUE(request->allHTTPHeaderFields().empty());
}

} // namespace
