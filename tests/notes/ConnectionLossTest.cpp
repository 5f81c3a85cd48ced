#include "notes/NotesServerFixture.h"

#include "notes/NotesSettings.h"
#include "notes/PinClient.h"
#include "support/Eventually.h"

#include <cstdlib>
#include <gmock/gmock.h>

class ConnectionLossTest : public NotesServerTest { };

TEST_F(ConnectionLossTest, ARequestAfterTheServerKilledTheSessionStillRuns)
{
    auto notes = client();
    EXPECT_EQ(send("update", { unique("Pin_"), 1LL, 0LL }).error, 3);
    // A session of an earlier test may still be closing: it is listed, and
    // gone by the time it is killed, so a refused KILL is no failure here.
    long long listed = 0;
    while (auto id = admin_->value("SELECT id FROM information_schema.processlist WHERE user = 'velmora_app' LIMIT 1")) {
        admin_->value("KILL " + *id);
        ++listed;
    }
    ASSERT_GE(listed, 1);
    EXPECT_EQ(send("update", { unique("Pin_"), 1LL, 0LL }).error, 3) << "reconnected before the statement";
    EXPECT_TRUE(notes->connected());
}

// A statement that waits longer than the read time-out fails with its
// failure code and marks the connection lost; the next one reconnects, with
// the settings that stand by then. The
// statement waits behind a lock held until its answer is in, so it outlasts
// the program's own time-out however fast or slow the machine.
TEST_F(ConnectionLossTest, AStatementSlowerThanTheReadTimeOutFailsAndTheNextReconnects)
{
    auto settings = serverSettings();
    settings.readTimeout = NotesSettings {}.readTimeout;
    NotesSettings::setCurrent(settings);
    auto notes = client();
    std::string table = unique("Pin_");
    ServerAdmin locker;
    locker.exec("LOCK TABLES messages WRITE");
    // The server lists a prepared statement with its placeholders, so the
    // post shows nothing of this case's table: it is told from an earlier
    // case's (a session perhaps still closing) by its connection, one that
    // was not there before this case's client sent it.
    const std::string earlier = admin_->value("SELECT IFNULL(GROUP_CONCAT(id), '0') FROM information_schema.processlist WHERE user = 'velmora_app'")
                                    .value_or("0");
    auto reply = send("postMessage", { 1LL, table, std::string("slow") });
    EXPECT_EQ(reply.error, 3);
    EXPECT_FALSE(notes->connected());
    // The short time-out has done its part; the reconnection and what follows
    // wait on a server that may be slow beside other work, under the long one.
    NotesSettings::setCurrent(serverSettings());
    // The abandoned post still waits on the server. Whether the server
    // finishes it or drops it with its connection once the lock goes is the
    // server's choice; wait until its connection has left the statement (its
    // listed text is no guide: while the function runs, the server lists the
    // statement inside it), then the reconnected client reads what the table
    // holds: the post once, or not.
    std::string abandoned;
    ASSERT_TRUE(eventually([&] {
        abandoned = admin_->value("SELECT id FROM information_schema.processlist WHERE user = 'velmora_app' AND id NOT IN (" + earlier
                                  + ") AND info LIKE '%postMessage%'").value_or("");
        return !abandoned.empty();
    })) << "the post waits behind the lock";
    locker.exec("UNLOCK TABLES");
    std::string stillAtIt = "SELECT COUNT(*) FROM information_schema.processlist WHERE id = " + abandoned + " AND command <> 'Sleep'";
    ASSERT_TRUE(eventually([&] { return admin_->count(stillAtIt) == 0; })) << "the server is done with the abandoned post";
    long long stored = admin_->count("SELECT COUNT(*) FROM messages WHERE pin_table = '" + table + "'");
    ASSERT_LE(stored, 1);
    auto latest = send("update", { table, 2LL, 0LL });
    EXPECT_EQ(latest.error, stored == 1 ? 0 : 3);
    EXPECT_EQ(latest.rows.size(), static_cast<size_t>(stored));
    EXPECT_TRUE(notes->connected());
}

// The server stops while a request waits on it: the request fails, the next
// one reports the connection message, and after a restart requests work.
TEST_F(ConnectionLossTest, TheServerStoppedMidRequestThenRestarted)
{
    auto notes = client();
    std::string table = unique("Pin_");
    auto locker = std::make_unique<ServerAdmin>();
    locker->exec("LOCK TABLES messages WRITE");
    auto held = std::make_shared<RecordingDelegate>();
    notes->sendRequest("postMessage", { 1LL, table, std::string("interrupted") }, 1, held);
    std::string script = std::string(VELMORA_NOTES_SOURCE_DIR) + "/scripts/notes-server.sh";
    std::string directory = serverDirectory();
    ASSERT_EQ(std::system(("bash '" + script + "' stop '" + directory + "' >/dev/null").c_str()), 0);
    locker.reset();
    admin_.reset();
    runUntil([&] { return held->finished() == 1; });
    EXPECT_EQ(held->error(), 3);

    auto offline = send("update", { table, 2LL, 0LL });
    EXPECT_EQ(offline.error, -1);
    EXPECT_THAT(alertMessages(), ::testing::Contains("Connect to database failed\nPlease check WI-FI"));

    std::string service = VELMORA_NOTES_SERVICE;
    ASSERT_EQ(std::system(("bash '" + script + "' start '" + directory + "' --service '" + service + "' >/dev/null").c_str()), 0);
    admin_ = std::make_unique<ServerAdmin>();
    EXPECT_EQ(send("update", { table, 2LL, 0LL }).error, 3) << "served by the restarted server";
}
