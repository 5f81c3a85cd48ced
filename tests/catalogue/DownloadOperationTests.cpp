/*
 * Runs real downloads against a loopback server and checks three things: how each one ended, what
 * it left on disk and what it asked the server for. A test puts a file or a misbehaving answer on
 * the server, creates an operation, attaches a watch and then queues it, in that order, because a
 * watch counts just the notifications posted after it was made. The main loop has to turn for the
 * end to be seen, so tests wait on conditions rather than sleep. Two tables drive the
 * parameterized suites, one of server answers and one of oversized bodies.
 */
#include "DownloadHelpers.h"
#include "support/Eventually.h"
#include "FileServer.h"

#include "catalogue/DownloadOperation.h"
#include "catalogue/DownloadWizard.h"
#include "platform/foundation/NSURLError.h"
#include "support/TemporaryAppHome.h"
#include "support/VirtualClockTest.h"

#include <filesystem>

namespace {

// Gives each test its own home folder and its own server, so files and request counts start empty.
class Downloads : public VirtualClockTest {
protected:
    // Queues the operation and turns the main loop until it has reported.
    void run(const std::shared_ptr<DownloadOperation>& operation, DownloadWatch& watch)
    {
        DownloadWizard::queueOperation(operation);
        // A failed assertion here leaves run() but not the test that called it; the checks after
        // the call still execute.
        ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return watch.ended(); }));
    }
    std::string path(const std::string& name) { return home_.file(name); }

    TemporaryAppHome home_;
    FileServer server_;
};

TEST_F(Downloads, CutDownloadResumesWithOnlyTheMissingBytes)
{
    // The server cuts the first answer after 100,000 of 300,000 bytes, so the second download has
    // 200,000 left to fetch.
    const std::string body = patternedBody(300 * 1000);
    server_.addFile("/atlas.bin", body);
    server_.cutNextAnswer("/atlas.bin", 100 * 1000);

    auto first = DownloadWizard::downloadDataAtURL(server_.url("/atlas.bin"), path("atlas.bin"));
    DownloadWatch firstWatch(first);
    run(first, firstWatch);
    EXPECT_EQ(firstWatch.failed(), 1);
    EXPECT_EQ(firstWatch.succeeded(), 0);
    ASSERT_TRUE(first->failure().has_value());
    std::string partial = fileContents(path("atlas.bin"));
    ASSERT_EQ(partial.size(), 100u * 1000);
    EXPECT_EQ(partial, body.substr(0, partial.size()));

    // The same address and path with the append argument left out: the partial file on disk is
    // what makes this a resume.
    auto second = DownloadWizard::downloadDataAtURL(server_.url("/atlas.bin"), path("atlas.bin"));
    DownloadWatch secondWatch(second);
    run(second, secondWatch);
    EXPECT_EQ(secondWatch.succeeded(), 1);
    EXPECT_EQ(server_.lastRange("/atlas.bin"), "bytes=100000-");
    // The count adds up both answers: 100,000 + 200,000 = 300,000. Fetching the file again from
    // the start would give 400,000.
    EXPECT_EQ(server_.bytesSent("/atlas.bin"), static_cast<int64_t>(body.size()));
    // Both totals speak of the whole file, including the 100,000 bytes that were on disk before
    // this operation began.
    EXPECT_EQ(second->willDownloadBytes(), static_cast<int64_t>(body.size()));
    EXPECT_EQ(second->didDownloadBytes(), static_cast<int64_t>(body.size()));
    EXPECT_TRUE(fileContents(path("atlas.bin")) == body);
}

// What the file holds and how the download ends, for the ways a server answers.
struct ServerCase {
    const char* name;
    FileServer::File file;
    std::optional<std::string> fileBefore; // nothing: no file before
    // Passed as the third argument of downloadDataAtURL: true continues the file on disk, false
    // starts it over.
    bool append;
    bool succeeds;
    // Computes the expected contents from the 20,000-byte pattern. An empty result also matches a
    // missing file, since fileContents returns "" for both.
    std::function<std::string(const std::string& body)> fileAfter;
    // For a failing case 0 means that the total is not checked; a succeeding case is compared
    // whatever the value.
    int64_t willDownloadBytes;
};

std::string wholeBody(const std::string& body) { return body; }
std::string nothing(const std::string&) { return {}; }

// A server that answers a resume with this status, Content-Range and body.
FileServer::File lyingAnswer(int status, std::string contentRange, std::string body)
{
    FileServer::File file;
    // Captures by value because the server calls this long after lyingAnswer has returned and its
    // parameters are gone.
    file.lie = [=](LoopbackServer&, const httplib::Request&, httplib::Response& response) {
        response.status = status;
        // An empty string leaves the header out altogether, which is how the 416 without a size is
        // made.
        if (!contentRange.empty())
            response.set_header("Content-Range", contentRange);
        if (!body.empty())
            response.set_content(body, "application/octet-stream");
    };
    return file;
}

std::vector<ServerCase> serverCases()
{
    // The pattern depends on the size alone, so the test body can build the same bytes again
    // instead of carrying them in each case.
    const std::string body = patternedBody(20000);
    // Starts from a server file holding the whole body and lets the case change just what it is
    // about.
    auto file = [&](auto change) {
        FileServer::File f;
        f.body = body;
        change(f);
        return f;
    };
    auto same = [](FileServer::File&) { };
    return {
        { "ResumeAppendsTheRest", file(same), body.substr(0, 1500), true, true, wholeBody, 20000 },
        { "ServerIgnoringTheRangeReplacesThePartialFile", file([](auto& f) { f.ignoresRange = true; }), body.substr(0, 1500), true, true, wholeBody, 20000 },
        { "AlreadyWholeFileAnswered416IsFinished", file(same), body, true, true, wholeBody, 20000 },
        // The server's file became shorter than the partial copy: the copy
        // is dropped, so the next visit starts afresh instead of failing again.
        { "PartialLongerThanTheServersFileIsDropped", file(same), body + "extra", true, false, nothing, 0 },
        { "RangeNotSatisfiableWithoutASizeIsNotWhole", lyingAnswer(416, "", ""), body.substr(0, 1500), true, false, nothing, 0 },
        { "RangeFromAnotherByteIsNotAppended", lyingAnswer(206, "bytes 0-19999/20000", body), body.substr(0, 1500), true, false, nothing, 0 },
        { "ShortRangeFailsAndKeepsWhatArrived", lyingAnswer(206, "bytes 1500-9999/20000", body.substr(1500, 8500)), body.substr(0, 1500), true, false, [](const std::string& b) { return b.substr(0, 10000); }, 20000 },
        { "AppendCreatesAMissingFile", file(same), std::nullopt, true, true, wholeBody, 20000 },
        { "FreshDownloadTruncatesAnOldFile", file(same), std::string(50000, 'x'), false, true, wholeBody, 20000 },
        { "ErrorPageIsAFailureAndNeverWritten", file([](auto& f) { f.status = 404; f.body = "<html>gone</html>"; }), std::nullopt, false, false, nothing, 0 },
        { "ErrorPageLeavesThePartialFileForLater", file([](auto& f) { f.status = 404; f.body = "<html>gone</html>"; }), body.substr(0, 1500), true, false, [](const std::string& b) { return b.substr(0, 1500); }, 0 },
        { "DroppedConnectionFailsWithWhatArrived", file([](auto& f) { f.cutNextAfter = 7000; }), std::nullopt, false, false, [](const std::string& b) { return b.substr(0, 7000); }, 20000 },
        { "IdentityTransferEncodingRunsToTheEnd", file([](auto& f) { f.headers = { { "Transfer-Encoding", "Identity" }, { "Connection", "close" } }; }), std::nullopt, false, true, wholeBody, 20000 },
    };
}

class ServerAnswers
    : public Downloads
    , public ::testing::WithParamInterface<ServerCase> { };

TEST_P(ServerAnswers, EndWithTheRightFile)
{
    const auto& c = GetParam();
    const std::string body = patternedBody(20000);
    server_.addFile("/feed.bin", c.file);
    if (c.fileBefore)
        writeFile(path("feed.bin"), *c.fileBefore);

    // The file from before must be on disk by now, because its length sets the range that is asked
    // for.
    auto operation = DownloadWizard::downloadDataAtURL(server_.url("/feed.bin"), path("feed.bin"), c.append);
    DownloadWatch watch(operation);
    run(operation, watch);

    // Checks both counters, so a download that reports twice, or reports both ends, fails as well.
    EXPECT_EQ(watch.succeeded(), c.succeeds ? 1 : 0);
    EXPECT_EQ(watch.failed(), c.succeeds ? 0 : 1);
    EXPECT_EQ(operation->failure().has_value(), !c.succeeds);
    std::string expected = c.fileAfter(body);
    std::string actual = fileContents(path("feed.bin"));
    // Sizes are compared first because they make a readable failure; the contents are compared
    // inside EXPECT_TRUE so that 20,000 raw bytes are not printed.
    EXPECT_EQ(actual.size(), expected.size());
    EXPECT_TRUE(actual == expected);
    if (c.succeeds || c.willDownloadBytes) {
        EXPECT_EQ(operation->willDownloadBytes(), c.willDownloadBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Downloads, ServerAnswers, ::testing::ValuesIn(serverCases()),
    [](const auto& info) { return std::string(info.param.name); });

// A server that sends more than a file may hold: the download fails and the
// file never grows past the bound, announced or not.
FileServer::File oneByteTooLong()
{
    FileServer::File file;
    // One byte more than the bound, so a check that is off by one would let it through.
    file.body = std::string(DownloadOperation::defaultMaximumBytes + 1, 'x');
    return file;
}

struct OversizeCase {
    const char* name;
    FileServer::File answer;
    std::optional<std::string> fileBefore;
};

class OversizeAnswers
    : public Downloads
    , public ::testing::WithParamInterface<OversizeCase> { };

TEST_P(OversizeAnswers, FailAtTheBound)
{
    const auto& c = GetParam();
    server_.addFile("/big", c.answer);
    if (c.fileBefore)
        writeFile(path("big"), *c.fileBefore);
    // A case with a file from before is a resume; without one the download starts fresh.
    auto operation = DownloadWizard::downloadDataAtURL(server_.url("/big"), path("big"), c.fileBefore.has_value());
    DownloadWatch watch(operation);
    run(operation, watch);
    EXPECT_EQ(watch.failed(), 1);
    ASSERT_TRUE(operation->failure().has_value());
    EXPECT_EQ(operation->failure()->code, NSURLErrorDataLengthExceedsMaximum);
    // Measures the whole file, so the 1,500 bytes that a resume starts with count towards the
    // bound too.
    EXPECT_LE(static_cast<int64_t>(fileContents(path("big")).size()), DownloadOperation::defaultMaximumBytes);
}

// The endless resume names 1500 as its first byte, which fits the file on disk, and gives "*" for
// the total, so nothing but the arriving bytes can reveal the excess. In the announced resume the
// remaining part is the bound + 1 - 1,500 bytes, which is below the bound by itself; it is too
// long only together with what is already on disk.
INSTANTIATE_TEST_SUITE_P(Downloads, OversizeAnswers,
    ::testing::Values(OversizeCase { "EndlessBody", endlessAnswer(""), std::nullopt },
        OversizeCase { "EndlessRestOfAResume", endlessAnswer("bytes 1500-999999999999/*"), std::string(1500, 'x') },
        OversizeCase { "AnnouncedLongerThanTheBound", oneByteTooLong(), std::nullopt },
        OversizeCase { "ResumeOfAFileAnnouncedLongerThanTheBound", oneByteTooLong(), std::string(1500, 'x') }),
    [](const auto& info) { return std::string(info.param.name); });

// A download that keeps receiving a little must still end, or two such servers would block the
// queue for good.
TEST_F(Downloads, DripsHoldTheSlotsNoLongerThanTheTimeLimit)
{
    FileServer::File drip;
    drip.lie = [](LoopbackServer& server, const httplib::Request&, httplib::Response& response) { server.answerWithoutEnd(response, 1, std::chrono::milliseconds(50)); };
    server_.addFile("/drip0", drip);
    server_.addFile("/drip1", drip);
    server_.addFile("/after", "after");
    std::vector<std::shared_ptr<DownloadOperation>> operations;
    // Held by pointer because each watch's observers captured its address; watches stored directly
    // in the vector would move when it grows.
    std::vector<std::unique_ptr<DownloadWatch>> watches;
    // The order matters: the two drips are queued first and take both slots, which leaves "after"
    // waiting.
    for (const char* name : { "drip0", "drip1", "after" }) {
        operations.push_back(DownloadWizard::downloadDataAtURL(server_.url(std::string("/") + name), path(name), false));
        watches.push_back(std::make_unique<DownloadWatch>(operations.back()));
        DownloadWizard::queueOperation(operations.back());
    }
    // Both slots are taken by servers that never stand still long enough to time out.
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return operations[0]->didDownloadBytes() > 1 && operations[1]->didDownloadBytes() > 1; }));
    // Shows that the third download is really waiting for a slot, so its later success proves that
    // the time limit freed one.
    EXPECT_EQ(server_.requestCount("/after"), 0);

    // Moves the virtual clock by the whole limit at once, so the test does not wait that long in
    // real time.
    advance(DownloadOperation::maximumDuration);
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return watches[0]->ended() && watches[1]->ended() && watches[2]->ended(); }));
    for (int drips : { 0, 1 }) {
        EXPECT_EQ(watches[drips]->failed(), 1);
        ASSERT_TRUE(operations[drips]->failure().has_value());
        EXPECT_EQ(operations[drips]->failure()->code, NSURLErrorTimedOut);
    }
    EXPECT_EQ(watches[2]->succeeded(), 1);
    EXPECT_EQ(fileContents(path("after")), "after");
}

// A resume continues only the version of the file that the partial copy
// holds; a changed file is never joined to it.
TEST_F(Downloads, ChangedFileIsNeverJoinedToThePartialCopy)
{
    const std::string before = patternedBody(20000);
    // Dropping the first 7 of 20,007 bytes gives a body of the same 20,000-byte length but with
    // shifted contents. The size cannot tell the two versions apart, so the entity tag has to.
    const std::string after = patternedBody(20007).substr(7);
    struct Case {
        const char* name;
        bool serverIgnoresIfRange;
    } cases[] = { { "server honours If-Range", false }, { "server sends the new file's range", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses its own name, which keeps its file, its validator and the server's counts
        // apart from the other's.
        std::string name = c.serverIgnoresIfRange ? "lying.bin" : "honest.bin";
        std::string address = server_.url("/" + name);
        FileServer::File first;
        first.body = before;
        first.etag = "\"v1\"";
        first.cutNextAfter = 5000;
        server_.addFile("/" + name, first);
        // Each call makes a new operation and watch for the same path, like another visit, and
        // tells whether it succeeded. What is on disk carries over from one call to the next.
        auto download = [&] {
            auto operation = DownloadWizard::downloadDataAtURL(address, path(name));
            DownloadWatch watch(operation);
            run(operation, watch);
            return watch.succeeded() == 1;
        };
        ASSERT_FALSE(download());
        ASSERT_EQ(fileContents(path(name)), before.substr(0, 5000));
        // The entity tag is kept in a file beside the partial copy, so a later operation can send
        // it as If-Range.
        EXPECT_EQ(fileContents(path(name + ".validator")), "\"v1\"");

        FileServer::File changed;
        changed.body = after;
        changed.etag = "\"v2\"";
        changed.ignoresIfRange = c.serverIgnoresIfRange;
        // Replaces the whole entry, body and tag together. The request records are kept separately
        // and survive this.
        server_.addFile("/" + name, changed);
        // The client asks for the bytes from 5,000 on with the old tag. An honest server sees that
        // "v1" is not "v2" and sends all 20,000 bytes; the other one sends 15,000 bytes of the new
        // version.
        bool whole = download();
        // Read before any further download, since the server remembers just the last request's
        // header.
        EXPECT_EQ(server_.lastIfRange("/" + name), "\"v1\"");
        if (c.serverIgnoresIfRange) {
            // The other version's bytes are refused and the copy dropped: the next visit starts afresh.
            EXPECT_FALSE(whole);
            EXPECT_EQ(fileContents(path(name)), "");
            whole = download();
        }
        EXPECT_TRUE(whole);
        EXPECT_TRUE(fileContents(path(name)) == after);
        // The validator describes a partial copy; once the file is whole it has to be gone.
        EXPECT_FALSE(std::filesystem::exists(path(name + ".validator")));
    }
}

TEST_F(Downloads, ResumeAsksForTheRangeFromTheFilesLength)
{
    server_.addFile("/icon.png", patternedBody(4000));
    // The pattern of a given size is generated from the front, so these 1,500 bytes are a true
    // beginning of the served file.
    writeFile(path("icon.png"), patternedBody(4000).substr(0, 1500));
    auto operation = DownloadWizard::downloadDataAtURL(server_.url("/icon.png"), path("icon.png"));
    DownloadWatch watch(operation);
    run(operation, watch);
    EXPECT_EQ(server_.lastRange("/icon.png"), "bytes=1500-");
    // 4,000 - 1,500 = 2,500 bytes; sending the whole file would count 4,000.
    EXPECT_EQ(server_.bytesSent("/icon.png"), 2500);

    // An empty file asks for everything from the first byte.
    writeFile(path("empty.png"), "");
    auto fromStart = DownloadWizard::downloadDataAtURL(server_.url("/icon.png"), path("empty.png"));
    DownloadWatch fromStartWatch(fromStart);
    run(fromStart, fromStartWatch);
    // Byte 0 is a valid start, so the server answers with a 206 that covers the whole file, and
    // the client has to accept it as a success.
    EXPECT_EQ(server_.lastRange("/icon.png"), "bytes=0-");
    EXPECT_EQ(fromStartWatch.succeeded(), 1);
}

TEST_F(Downloads, UnopenableFileOrBadAddressFailsWithoutARequest)
{
    server_.addFile("/x", "abc");
    // The parent folder does not exist, so the target cannot be opened, although the address
    // itself is good.
    auto noFolder = DownloadWizard::downloadDataAtURL(server_.url("/x"), path("missing-folder/x"), false);
    DownloadWatch noFolderWatch(noFolder);
    run(noFolder, noFolderWatch);
    EXPECT_EQ(noFolderWatch.failed(), 1);
    EXPECT_EQ(server_.requestCount("/x"), 0);

    // One text that is no address and two with schemes other than the web's. Each must report its
    // failure through the notification, or run() would wait in vain.
    for (const char* address : { "not an address", "file:///etc/passwd", "javascript:alert(1)" }) {
        auto operation = DownloadWizard::downloadDataAtURL(address, path("x"), false);
        DownloadWatch watch(operation);
        run(operation, watch);
        EXPECT_EQ(watch.failed(), 1) << address;
        EXPECT_EQ(fileContents(path("x")), "") << address;
    }
}

TEST_F(Downloads, ForceStopPostsNothing)
{
    FileServer::File held;
    held.body = "held";
    held.holds = true;
    server_.addFile("/held", held);
    auto operation = DownloadWizard::downloadDataAtURL(server_.url("/held"), path("held"), false);
    DownloadWatch watch(operation);
    DownloadWizard::queueOperation(operation);
    // Stops the download only once the server holds its request; an earlier stop would test an
    // operation that had not got that far.
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return server_.loopback().heldCount() == 1; }));
    operation->forceStop();
    // Lets the held answer go after the stop, so a reply that arrives late is covered too.
    server_.loopback().release();
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return operation->isFinished(); }));
    // Runs whatever is still queued on the main loop; a notification on its way would otherwise be
    // missed and the check below would pass too early.
    loop().runUntilIdle();
    EXPECT_FALSE(watch.ended());
}

TEST_F(Downloads, AtMostTwoRunAtOnceAndTheRestWaitInOrder)
{
    FileServer::File held;
    held.body = "held";
    held.holds = true;
    std::vector<std::shared_ptr<DownloadOperation>> operations;
    std::vector<std::unique_ptr<DownloadWatch>> watches;
    for (int i = 0; i < 3; ++i) {
        std::string name = "/held" + std::to_string(i);
        server_.addFile(name, held);
        // Drops the leading slash, so "/held0" on the server becomes "held0" in the home folder.
        operations.push_back(DownloadWizard::downloadDataAtURL(server_.url(name), path(name.substr(1)), false));
        watches.push_back(std::make_unique<DownloadWatch>(operations.back()));
        DownloadWizard::queueOperation(operations.back());
    }
    // Two held answers show that both slots are in use, and they stay in use until the release, so
    // the checks below do not depend on timing.
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return server_.loopback().heldCount() == 2; }));
    EXPECT_TRUE(operations[0]->isExecuting());
    EXPECT_TRUE(operations[1]->isExecuting());
    EXPECT_FALSE(operations[2]->isExecuting());
    EXPECT_EQ(server_.requestCount("/held2"), 0);

    // The third file is marked as held as well, yet this one release is enough for it to finish
    // after a slot comes free.
    server_.loopback().release();
    ASSERT_TRUE(eventuallyOnTheMainLoop([&] { return watches[0]->ended() && watches[1]->ended() && watches[2]->ended(); }));
    for (auto& watch : watches)
        EXPECT_EQ(watch->succeeded(), 1);
    EXPECT_EQ(fileContents(path("held2")), "held");
}

} // namespace
