#include "notes/NotesServerFixture.h"

#include "notes/PinClient.h"

#include <cstdlib>
#include <gmock/gmock.h>

class ConnectionLossTest : public NotesServerTest { };

TEST_F(ConnectionLossTest, ARequestAfterTheServerKilledTheSessionStillRuns)
{
    auto notes = client();
    EXPECT_EQ(send("update", { unique("Pin_"), 1LL, 0LL }).error, 3);
    long long killed = 0;
    while (auto id = admin_->value("SELECT id FROM information_schema.processlist WHERE user = 'velmora_app' LIMIT 1")) {
        admin_->exec("KILL " + *id);
        ++killed;
    }
    ASSERT_GE(killed, 1);
    EXPECT_EQ(send("update", { unique("Pin_"), 1LL, 0LL }).error, 3) << "reconnected before the statement";
    EXPECT_TRUE(notes->connected());
}

// A statement that waits longer than the read time-out fails with its
// failure code and marks the connection lost; the next one reconnects.
TEST_F(ConnectionLossTest, AStatementSlowerThanTheReadTimeOutFailsAndTheNextReconnects)
{
    auto notes = client();
    std::string table = unique("Pin_");
    ServerAdmin locker;
    locker.exec("LOCK TABLES messages WRITE");
    auto reply = send("postMessage", { 1LL, table, std::string("slow") });
    locker.exec("UNLOCK TABLES");
    EXPECT_EQ(reply.error, 3);
    EXPECT_FALSE(notes->connected());
    // The server finished the post once the lock went: it is there once.
    auto latest = send("update", { table, 2LL, 0LL });
    EXPECT_EQ(latest.error, 0);
    EXPECT_EQ(latest.rows.size(), 1u);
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
