/*
 * Sends named requests through the notes client to a running server and checks the result code,
 * rows, answer text and alerts that come back. A request is queued, served by a worker and
 * answered on the main loop, so a test sees no reply until it runs that loop through send or
 * runUntil. Where a request must stay unfinished, a second database session locks the messages
 * table and the worker blocks on it. In these checks 0 is success, 1 a refusal, 3 an update that
 * found no notes and -1 a request that got no connection. Table names, addresses and nicknames are
 * made unique because the tests share one server.
 */
#include "notes/NotesServerFixture.h"
#include "support/Eventually.h"

#include "notes/NotesSettings.h"
#include "notes/PinClient.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/Reachability.h"
#include "platform/uikit/UIAlertView.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The starting data of a test: three accounts and one note on one pin. An ID still at -1 was never
// filled in.
struct World {
    std::string table;
    long long author { -1 }; // confirmed, wrote note
    long long reader { -1 }; // confirmed
    long long pending { -1 }; // registered, not confirmed
    long long note { -1 };
    std::string authorEmail;
    std::string authorNick;
};

} // namespace

// Adds the shared starting data to the server fixture; tests that need only an empty pin skip it
// and ask for a unique table name instead.
class PinClientTest : public NotesServerTest {
protected:
    // Builds the data through the client's own requests, so registering and posting must already
    // work. The note needs a confirmed author, which is why that account is registered before the
    // post.
    World makeWorld()
    {
        World world;
        world.table = unique("Pin_");
        world.authorNick = unique("author");
        world.authorEmail = world.authorNick + "@example.org";
        world.author = registerUser(world.authorEmail, world.authorNick, "secret");
        // Each call to unique is separate, so the address and the nickname of this account need
        // not share a stem. Only the author's two names are kept, because later checks compare
        // them.
        world.reader = registerUser(unique("reader") + "@example.org", unique("reader"), "secret");
        world.pending = registerUser(unique("pending") + "@example.org", unique("pending"), "secret", false);
        EXPECT_EQ(send("postMessage", { world.author, world.table, std::string("first note") }).error, 0);
        // The ID is read from the database through the admin session. The table name is fresh and
        // holds one note, so the highest ID is that note's.
        world.note = admin_->count("SELECT MAX(id) FROM messages WHERE pin_table = '" + world.table + "'");
        return world;
    }
};

// Every request kind against the real routines, with the result code and the
// rows the requester receives.
TEST_F(PinClientTest, EveryRequestKindGivesItsResultCodeAndRows)
{
    World w = makeWorld();
    // The address was registered in its original case; the capitals show that both login and the
    // check for an address in use ignore case.
    std::string upperEmail = w.authorEmail;
    for (char& c : upperEmail)
        c = static_cast<char>(std::toupper(c));

    // One request with everything its reply should hold. The error alone does not tell refusals
    // apart: votes on one's own note, between stars and on a missing note all give 1, while the
    // answers are 2, 3 and 4.
    struct Case {
        const char* name;
        std::string request;
        std::vector<Request::Parameter> parameters;
        int error;
        std::optional<Rows> rows; // nullopt: not compared
        std::string answer {}; // what a post or vote routine answered
    };
    // The order matters, since all cases share one note. The reader's earlier vote reads 0 until
    // the vote of 60 is sent and 60 afterwards, and the removal comes near the end because the
    // last update expects an empty pin (3) where the second one found the note (0).
    std::vector<Case> cases = {
        { "update of a pin without notes", "update", { unique("Empty_"), 2LL, 0LL }, 3, Rows {} },
        { "update NEW", "update", { w.table, 2LL, 0LL }, 0, std::nullopt },
        { "update MINE of nobody", "update", { w.table, 3LL, -1LL }, 3, Rows {} },
        { "post while not confirmed", "postMessage", { w.pending, w.table, std::string("x") }, 1, Rows {}, "1" },
        { "post by an unknown user", "postMessage", { 999999999LL, w.table, std::string("x") }, 1, Rows {}, "1" },
        { "earlier vote on own note", "userVoteForMessage", { w.author, w.note }, 1, Rows {} },
        { "earlier vote of a reader who never voted", "userVoteForMessage", { w.reader, w.note }, 0, Rows { { "0" } } },
        { "earlier vote while signed out", "userVoteForMessage", { -1LL, w.note }, 0, Rows { { "0" } } },
        { "vote on own note", "voteMessage", { w.author, w.note, 100LL }, 1, Rows {}, "2" },
        { "vote while not confirmed", "voteMessage", { w.pending, w.note, 100LL }, 1, Rows {}, "1" },
        { "vote between stars", "voteMessage", { w.reader, w.note, 50LL }, 1, Rows {}, "3" },
        { "vote on a note that is gone", "voteMessage", { w.reader, 999999999LL, 60LL }, 1, Rows {}, "4" },
        { "vote of a reader", "voteMessage", { w.reader, w.note, 60LL }, 0, Rows {}, "0" },
        { "the reader's vote is kept", "userVoteForMessage", { w.reader, w.note }, 0, Rows { { "60" } } },
        { "edit", "editMessage", { w.note, std::string("edited") }, 0, Rows {} },
        { "login with a wrong password", "Login", { w.authorEmail, std::string("wrong") }, 0, Rows { { "-1", "", "", "" } } },
        { "login with capitals in the address", "Login", { upperEmail, std::string("secret") }, 0,
            Rows { { std::to_string(w.author), "Name " + w.authorNick, w.authorNick, "0" } } },
        { "register an address in use", "CreateNewUser", { upperEmail, std::string("n"), unique("nick"), std::string("p") }, 0, Rows { { "" } } },
        { "register a nickname in use", "CreateNewUser", { unique("new") + "@example.org", std::string("n"), w.authorNick, std::string("p") }, 0, Rows {} },
        { "remove", "removeMessage", { w.note }, 0, Rows {} },
        { "the removed note is gone", "update", { w.table, 2LL, 0LL }, 3, Rows {} },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reply = send(c.request, c.parameters);
        EXPECT_EQ(reply.error, c.error);
        EXPECT_EQ(reply.answer, c.answer);
        if (c.rows) {
            EXPECT_EQ(reply.rows, *c.rows);
        }
        // An update announces the table even when it has no rows: the cases expecting 3 must have
        // begun just like the one expecting 0.
        if (c.request == "update") {
            EXPECT_EQ(reply.began, c.error != 2) << "willBeginFillTable before the rows";
        }
    }
    // Both refused registrations finish with error 0 and differ only in their rows, one empty
    // value for the address and no row for the nickname. The alerts tell the user the reason, and
    // they must come in the order of the cases, with none from the other requests.
    auto messages = alertMessages();
    EXPECT_THAT(messages, ElementsAre("Registration failed.\nThis Email is already in use", "Registration failed.\nThis nickname is already in use"));
}

// A refused registration is told from the worker without waiting for the
// main thread, which may be the one waiting for this worker (the program
// quitting joins it): the alert and the answer are queued on the main loop.
TEST_F(PinClientTest, ARefusedRegistrationIsToldWithoutWaitingForTheMainThread)
{
    std::string nick = unique("taken");
    std::string email = nick + "@example.org";
    registerUser(email, nick, "pw");
    struct Case {
        const char* name;
        std::vector<Request::Parameter> parameters;
        const char* message;
    };
    for (auto& c : std::vector<Case> {
             { "address in use", { email, std::string("n"), unique("other"), std::string("p") }, "Registration failed.\nThis Email is already in use" },
             { "nickname in use", { unique("other") + "@example.org", std::string("n"), nick, std::string("p") },
                 "Registration failed.\nThis nickname is already in use" },
         }) {
        SCOPED_TRACE(c.name);
        auto notes = client();
        auto& loop = NSRunLoop::mainRunLoop();
        // Emptied first, so that the count taken next is a steady baseline and growth beyond it
        // comes from this registration.
        loop.runUntilIdle();
        const size_t before = loop.pendingCount();
        auto delegate = std::make_shared<RecordingDelegate>();
        ASSERT_TRUE(notes->sendRequest("CreateNewUser", c.parameters, 1, delegate));
        // The main loop stands still meanwhile, as it does while it joins the worker.
        EXPECT_TRUE(eventually([&] { return loop.pendingCount() >= before + 2; })) << "the worker waits for the main thread";
        // Only now does the loop run, delivering the queued alert and answer; checking for the
        // alert any earlier would find nothing.
        runUntil([&] { return delegate->finished() == 1; });
        EXPECT_THAT(alertMessages(), ::testing::Contains(c.message));
        // Clears this case's alert so that it does not stay up during the next one.
        UIAlertView::discardVisibleAlerts();
    }
}

TEST_F(PinClientTest, UpdateRowsCarryNicknameDateTextIDAndRating)
{
    World w = makeWorld();
    // A single vote, so the rating expected below is exactly that vote, 80.
    send("voteMessage", { w.reader, w.note, 80LL });
    auto reply = send("update", { w.table, 1LL, 0LL });
    ASSERT_EQ(reply.rows.size(), 1u);
    auto& row = reply.rows[0];
    ASSERT_EQ(row.size(), 5u);
    EXPECT_EQ(row[0], w.authorNick);
    EXPECT_THAT(row[1], ::testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"));
    EXPECT_EQ(row[2], "first note");
    EXPECT_EQ(row[3], std::to_string(w.note));
    // Compared as a number, so the check does not depend on how many decimals the server prints.
    EXPECT_DOUBLE_EQ(std::atof(row[4].c_str()), 80.0);

    // The author's account is gone: the nickname reads "DELETED".
    admin_->exec("DELETE FROM users WHERE id = " + std::to_string(w.author));
    // Assigning the new reply replaces the rows that `row` refers to, so `row` must not be used
    // from here on.
    reply = send("update", { w.table, 2LL, 0LL });
    ASSERT_EQ(reply.rows.size(), 1u);
    EXPECT_EQ(reply.rows[0][0], "DELETED");
}

TEST_F(PinClientTest, AnUnknownRequestNameLeavesTheQueueWithoutAReply)
{
    auto notes = client();
    auto ignored = std::make_shared<RecordingDelegate>();
    auto after = std::make_shared<RecordingDelegate>();
    ASSERT_TRUE(notes->sendRequest("noSuchRequest", {}, 1, ignored));
    // A valid request queued behind the unknown one acts as a marker: once it has finished, the
    // unknown one has had its turn.
    ASSERT_TRUE(notes->sendRequest("update", { unique("Pin_"), 1LL, 0LL }, 1, after));
    runUntil([&] { return after->finished() > 0; });
    // Runs whatever is still waiting on the loop, so a late reply to the unknown request would
    // show up in the checks below.
    NSRunLoop::mainRunLoop().runUntilIdle();
    EXPECT_EQ(ignored->finished(), 0);
    EXPECT_TRUE(ignored->rows().empty());
    EXPECT_EQ(notes->queuedCount(), 0u);
}

// While the server holds the first request, equal requests are dropped;
// once it has left the queue an equal one is accepted again.
TEST_F(PinClientTest, AnEqualQueuedRequestIsDropped)
{
    auto notes = client();
    std::string table = unique("Pin_");
    // A session of its own, because the lock has to block the client's connection while this one
    // can still release it.
    ServerAdmin locker;
    locker.exec("LOCK TABLES messages WRITE");
    auto first = std::make_shared<RecordingDelegate>();
    // This post blocks on the lock and keeps the worker busy, so the updates sent next stay in the
    // queue where they can be compared.
    ASSERT_TRUE(notes->sendRequest("postMessage", { 1LL, table, std::string("held") }, 1, first));
    auto second = std::make_shared<RecordingDelegate>();
    std::vector<Request::Parameter> update = { table, 1LL, 0LL };
    EXPECT_TRUE(notes->sendRequest("update", update, 1, second));
    EXPECT_FALSE(notes->sendRequest("update", update, 1, second));
    EXPECT_TRUE(notes->sendRequest("update", { table, 2LL, 0LL }, 1, second)) << "another kind is another request";
    locker.exec("UNLOCK TABLES");
    // Two replies for three sends: the dropped duplicate is reported by the false return alone and
    // never reaches the delegate.
    runUntil([&] { return second->finished() == 2; });
    EXPECT_TRUE(notes->sendRequest("update", update, 1, second));
    runUntil([&] { return second->finished() == 3; });
}

TEST_F(PinClientTest, BeforeAnyReachabilityReportEveryRequestFailsWithTheMessage)
{
    Reachability::setStatusForTesting(NotReachable);
    auto notes = PinClient::instance();
    auto delegate = std::make_shared<RecordingDelegate>();
    notes->sendRequest("update", { unique("Pin_"), 1LL, 0LL }, 1, delegate);
    // Differs from the first in its kind, 2 instead of 1, so it is not dropped as a duplicate and
    // both must be answered.
    notes->sendRequest("update", { unique("Pin_"), 2LL, 0LL }, 1, delegate);
    runUntil([&] { return delegate->finished() == 2; });
    EXPECT_EQ(delegate->error(), -1);
    EXPECT_FALSE(delegate->finishedUpdate()) << "a request that never ran only finishes";
    EXPECT_THAT(alertMessages(), ::testing::Contains("Connect to database failed\nPlease check WI-FI"));
}

// The internet monitor reporting no route drops an open connection even
// though the probe host is reachable; the next request connects again.
TEST_F(PinClientTest, LosingTheInternetMonitorDropsTheConnectionAndTheNextRequestReconnects)
{
    auto notes = client();
    // Result 3 on an unused pin proves a full round trip, since only the server can say that there
    // are no notes; a failed connection would give -1.
    EXPECT_EQ(send("update", { unique("Pin_"), 1LL, 0LL }).error, 3);
    EXPECT_TRUE(notes->connected());
    Reachability::setStatusForTesting(NotReachable);
    // The drop is awaited on the main loop rather than expected at once, and the network is
    // reported reachable again only after it has happened.
    runUntil([&] { return !notes->connected(); });
    Reachability::setStatusForTesting(ReachableViaWiFi);
    EXPECT_EQ(send("update", { unique("Pin_"), 1LL, 0LL }).error, 3);
    EXPECT_TRUE(notes->connected());
}

// Settings replaced while the program runs reach the next connection: a
// client holding the ones of its start would keep reaching the old server.
TEST_F(PinClientTest, AReconnectionTakesTheSettingsThatStandThen)
{
    auto notes = client();
    EXPECT_EQ(send("update", { unique("Pin_"), 1LL, 0LL }).error, 3);
    auto refused = serverSettings();
    refused.notesDatabasePassword += "-not-it";
    NotesSettings::setCurrent(refused);
    // An open connection would go on working with its old login, so it is closed to make the next
    // request connect with the changed password.
    notes->disconnect();
    EXPECT_EQ(send("update", { unique("Pin_"), 1LL, 0LL }).error, -1) << "reconnected with the password of the start";
    EXPECT_FALSE(notes->connected());
    // No disconnect is needed this time: the refused login left no connection, so the next request
    // has to open one.
    NotesSettings::setCurrent(serverSettings());
    EXPECT_EQ(send("update", { unique("Pin_"), 1LL, 0LL }).error, 3);
    EXPECT_TRUE(notes->connected());
}

// Queued requests of a dropped connection are answered (-1), so the screens
// waiting on them (splash, forms, frozen main screen) are released.
TEST_F(PinClientTest, DisconnectAnswersTheQueuedRequests)
{
    auto notes = client();
    ServerAdmin locker;
    locker.exec("LOCK TABLES messages WRITE");
    auto held = std::make_shared<RecordingDelegate>();
    auto queued = std::make_shared<RecordingDelegate>();
    std::string table = unique("Pin_");
    notes->sendRequest("postMessage", { 1LL, table, std::string("held") }, 1, held);
    notes->sendRequest("update", { table, 3LL, -1LL }, 1, queued);
    notes->disconnect();
    // The lock is still held here, so the queued update must be answered without waiting for the
    // post that is blocked ahead of it.
    runUntil([&] { return queued->finished() == 1; });
    EXPECT_EQ(queued->error(), -1);
    locker.exec("UNLOCK TABLES");
    runUntil([&] { return held->finished() == 1; });
    EXPECT_EQ(held->finished(), 1) << "the request being served is answered once, by its handler";
}

// The limit itself is excluded: from 100.0 to 130.0 is exactly 30 seconds and not yet due, while
// 130.001 is just past it.
TEST_F(PinClientTest, KeepAliveIsDueOnlyAfterMoreThanThirtySeconds)
{
    EXPECT_FALSE(PinClient::keepAliveDue(130.0, 100.0));
    EXPECT_TRUE(PinClient::keepAliveDue(130.001, 100.0));
}
