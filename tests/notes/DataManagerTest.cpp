#include "notes/NotesServerFixture.h"

#include "notes/DataManager.h"
#include "notes/DataManagerDelegate.h"
#include "notes/PinClient.h"
#include "notes/SystemUser.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/Reachability.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <thread>

namespace {

class RecordingPanel : public DataManagerDelegate {
public:
    void willBeginFillTable(const std::string&) override { ++began; }
    void didFinishUpdateTableWithErrors(int top, int latest, int mine) override { codes.push_back({ top, latest, mine }); }
    void didFinishRequest(const std::shared_ptr<Request>& request) override
    {
        ++finished;
        if (request->intParameter(1) == 3)
            ++mineFinished;
    }
    int began { 0 };
    int finished { 0 };
    int mineFinished { 0 };
    std::vector<std::array<int, 3>> codes;
};

std::vector<std::string> texts(const std::vector<std::shared_ptr<PostItem>>& items)
{
    std::vector<std::string> out;
    for (auto& item : items)
        out.push_back(item->message());
    return out;
}

} // namespace

class DataManagerTest : public NotesServerTest {
protected:
    std::shared_ptr<DataManager> manager()
    {
        auto manager = DataManager::instance();
        manager->setDelegate(panel_);
        client();
        return manager;
    }
    // Reads the pin and waits for the refresh that a read may start.
    DataManager::Lists readAndWait(const std::string& title)
    {
        auto notes = manager();
        int before = panel_->mineFinished;
        auto lists = notes->messagesForPin(title);
        if (panel_->began > began_) {
            began_ = panel_->began;
            runUntil([&] { return panel_->mineFinished > before; });
        }
        return lists;
    }
    std::shared_ptr<RecordingPanel> panel_ = std::make_shared<RecordingPanel>();
    int began_ { 0 };
};

TEST(DataManagerTableName, EachListedCharacterBecomesOneUnderscore)
{
    struct Case {
        const char* title;
        const char* table;
    };
    for (auto c : std::vector<Case> {
             { "Left atrium", "Left_atrium" },
             { "Vein (left)", "Vein__left_" },
             { "a,b.c*d\\e/f-g&h\"i'j", "a_b_c_d_e_f_g_h_i_j" },
             { "Größe_1 #2", "Größe_1_#2" },
         })
        EXPECT_EQ(DataManager::tableNameForPin(c.title), c.table) << c.title;
}

// The first read of a pin creates its table, returns empty lists and
// refreshes; the refresh fills TOP, NEW and MINE of that pin only.
TEST_F(DataManagerTest, ARefreshFillsTheThreeListsOfThePin)
{
    std::string nick = unique("dm");
    long long author = registerUser(nick + "@example.org", nick, "pw");
    long long reader = registerUser(unique("dm") + "@example.org", unique("dm"), "pw");
    std::string title = "Pin " + unique("(dm)");
    std::string table = DataManager::tableNameForPin(title);
    for (auto text : { "one", "two it's", "three" })
        ASSERT_EQ(send("postMessage", { author, table, std::string(text) }).error, 0);
    auto newest = send("update", { table, 2LL, 0LL });
    ASSERT_EQ(newest.rows.size(), 3u);
    send("voteMessage", { reader, std::atoll(newest.rows[2][3].c_str()), 100LL }); // "one" rated best

    auto& user = SystemUser::instance();
    user.setUserID(std::to_string(author));
    auto empty = readAndWait(title);
    for (auto& list : empty)
        EXPECT_TRUE(list.empty());
    ASSERT_EQ(panel_->codes.size(), 1u);
    EXPECT_EQ(panel_->codes[0], (std::array<int, 3> { 0, 0, 0 }));

    auto lists = manager()->messagesForPin(title);
    EXPECT_THAT(texts(lists[0]), ::testing::ElementsAre("one", "three", "two it's"));
    EXPECT_THAT(texts(lists[1]), ::testing::ElementsAre("three", "two it's", "one"));
    EXPECT_THAT(texts(lists[2]), ::testing::ElementsAre("three", "two it's", "one"));
    EXPECT_EQ(lists[0][0]->nickname(), nick);
    EXPECT_FLOAT_EQ(lists[0][0]->raiting(), 100);
    EXPECT_EQ(lists[0][0]->stringDate().size(), 21u);

    // Another pin's table is untouched.
    auto other = readAndWait("Other " + unique("pin"));
    for (auto& list : other)
        EXPECT_TRUE(list.empty());
}

// A NEW list delivered again (its TOP request failed, so nothing was
// cleared) replaces the cached NEW rows instead of adding to them.
TEST_F(DataManagerTest, ARepeatedNewFillDoesNotDoubleTheRows)
{
    auto notes = manager();
    std::string table = unique("Pin_");
    auto fill = [&](int kind, std::vector<std::string> messages) {
        auto request = alloc_init<Request>(&Request::initWithName, std::string("update"),
            std::vector<Request::Parameter> { table, static_cast<long long>(kind), 0LL }, std::weak_ptr<PinClientDelegate>());
        notes->willBeginFillTable(request);
        int id = 1;
        for (auto& message : messages)
            notes->addRow(request, { "nick", "2026-01-02 03:04:05", message, std::to_string(id++), "40" });
        notes->didEndFillTable(request);
    };
    fill(1, { "top" });
    fill(2, { "a", "b" });
    fill(3, { "mine" });
    fill(2, { "a", "b" });
    fill(3, { "mine" });
    auto lists = notes->messagesForPin(table);
    EXPECT_THAT(texts(lists[0]), ::testing::ElementsAre("top"));
    EXPECT_THAT(texts(lists[1]), ::testing::ElementsAre("a", "b"));
    EXPECT_THAT(texts(lists[2]), ::testing::ElementsAre("mine"));
    fill(1, { "top2" });
    lists = notes->messagesForPin(table);
    EXPECT_THAT(texts(lists[0]), ::testing::ElementsAre("top2"));
    EXPECT_TRUE(lists[1].empty()) << "a TOP fill clears the whole table";
}

// The rows of a refresh go to the table its requests name: a pin left while
// its refresh runs still gets its notes, and the pin shown now gets none of them.
TEST_F(DataManagerTest, RowsArrivingAfterASwitchToAnotherPinGoToTheFirstPin)
{
    std::string nick = unique("sw");
    long long author = registerUser(nick + "@example.org", nick, "pw");
    std::string first = "First " + unique("pin");
    std::string second = "Second " + unique("pin");
    ASSERT_EQ(send("postMessage", { author, DataManager::tableNameForPin(first), std::string("for the first pin") }).error, 0);
    auto notes = manager();
    notes->messagesForPin(first);
    notes->messagesForPin(second);
    EXPECT_EQ(notes->tableName(), DataManager::tableNameForPin(second));
    runUntil([&] { return panel_->mineFinished == 2; });

    auto now = notes->messagesForPin(second);
    for (auto& list : now)
        EXPECT_TRUE(list.empty());
    auto before = notes->messagesForPin(first);
    EXPECT_THAT(texts(before[0]), ::testing::ElementsAre("for the first pin"));
    EXPECT_THAT(texts(before[1]), ::testing::ElementsAre("for the first pin"));
}

// A second refresh asked for while the first one's TOP request is with the
// server: the running refresh answers both, and the cache keeps all three
// lists (a lone TOP fill arriving last would clear NEW and MINE).
TEST_F(DataManagerTest, ARefreshAskedForWhileOneRunsLeavesAllThreeLists)
{
    std::string nick = unique("tw");
    long long author = registerUser(nick + "@example.org", nick, "pw");
    std::string title = unique("Pin ");
    ASSERT_EQ(send("postMessage", { author, DataManager::tableNameForPin(title), std::string("kept") }).error, 0);
    SystemUser::instance().setUserID(std::to_string(author));
    auto notes = manager();
    auto client = notes->client();
    {
        ServerAdmin locker;
        locker.exec("LOCK TABLES messages WRITE");
        notes->messagesForPin(title);
        // TOP is with the server, NEW and MINE wait behind it.
        runUntil([&] { return client->queuedCount() == 2; });
        EXPECT_TRUE(notes->updateTable(false));
        locker.exec("UNLOCK TABLES");
    }
    runUntil([&] { return panel_->mineFinished >= 1 && !client->hasUnfinishedRefresh(notes->tableName()); });
    NSRunLoop::mainRunLoop().runUntilIdle();
    auto lists = notes->cachedMessages();
    EXPECT_THAT(texts(lists[0]), ::testing::ElementsAre("kept"));
    EXPECT_THAT(texts(lists[1]), ::testing::ElementsAre("kept"));
    EXPECT_THAT(texts(lists[2]), ::testing::ElementsAre("kept"));
}

// A row is as high as its text wrapped in the cell, plus the font size and
// 10, but never above 35: the panel's 12-point rows are all 35 high.
TEST(PostItemRowHeight, TheWrappedTextDecidesUpToThirtyFivePoints)
{
    TemporaryAppHome home;
    auto item = [](const std::string& text) {
        auto post = alloc_init<PostItem>();
        post->setMessage(text);
        return post;
    };
    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "word ";
    auto oneWord = item("word");
    auto many = item(longText);
    const float small = oneWord->heightWithFontSize(5, 300);
    EXPECT_LT(small, 35);
    EXPECT_GE(small, 5 + 10 + 5) << "a line of text, the font size and 10";
    EXPECT_EQ(small, std::floor(small)) << "whole points";
    EXPECT_GT(many->heightWithFontSize(5, 60), small) << "wrapped in a narrow cell";
    EXPECT_EQ(many->heightWithFontSize(5, 30), 35) << "capped";
    EXPECT_EQ(oneWord->heightWithFontSize(12, 300), 35);
}

// Manual refreshes: at most one per 15 s (on the clock the program reads);
// an automatic one is never refused.
TEST_F(DataManagerTest, ASecondManualRefreshWithinFifteenSecondsIsRefused)
{
    auto notes = manager();
    notes->messagesForPin(unique("Pin "));
    runUntil([&] { return panel_->mineFinished == 1; });
    // The monitors have reported; from here the clock stands still unless moved.
    auto& clock = NSRunLoop::mainRunLoop().useVirtualClock();
    EXPECT_TRUE(notes->updateTable(true));
    runUntil([&] { return panel_->mineFinished == 2; });
    clock.advance(10);
    EXPECT_FALSE(notes->updateTable(true));
    EXPECT_THAT(alertMessages(), ::testing::Contains("You can only refresh once\nper 15 seconds. Please try later."));
    EXPECT_TRUE(notes->updateTable(false));
    runUntil([&] { return panel_->mineFinished == 3; });
    clock.advance(5);
    EXPECT_TRUE(notes->updateTable(true));
    runUntil([&] { return panel_->mineFinished == 4; });
    NSRunLoop::mainRunLoop().useRealClock();
}

TEST_F(DataManagerTest, TheCacheFileHoldsTheListKindOfEachRow)
{
    std::string nick = unique("cf");
    long long author = registerUser(nick + "@example.org", nick, "pw");
    std::string title = unique("Pin ");
    std::string table = DataManager::tableNameForPin(title);
    send("postMessage", { author, table, std::string("only") });
    SystemUser::instance().setUserID(std::to_string(author));
    readAndWait(title);
    sqlite3* base = nullptr;
    ASSERT_EQ(sqlite3_open(home_->file("Documents/.PinsMessages.sqlite").c_str(), &base), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(base, ("SELECT Flags, Reserve1, Reserve4 FROM \"" + table + "\" ORDER BY Num").c_str(), -1, &statement, nullptr), SQLITE_OK);
    std::vector<int> flags;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        flags.push_back(sqlite3_column_int(statement, 0));
        EXPECT_EQ(sqlite3_column_type(statement, 1), SQLITE_NULL);
        EXPECT_EQ(sqlite3_column_int(statement, 2), 0);
    }
    sqlite3_finalize(statement);
    sqlite3_close(base);
    EXPECT_THAT(flags, ::testing::ElementsAre(1, 2, 3));
}

// The manager let go on the main thread while its client's worker reports a
// failed connection: the report waits for nobody, so the release returns, and
// the alert and the failed request's answer come on the next turn.
TEST_F(DataManagerTest, ReleasedWhileItsWorkerReportsAFailedConnection)
{
    Reachability::setStatusForTesting(NotReachable);
    auto notes = DataManager::instance()->client();
    NSRunLoop::mainRunLoop().runUntilIdle();
    size_t before = NSRunLoop::mainRunLoop().pendingCount();
    auto delegate = std::make_shared<RecordingDelegate>();
    ASSERT_TRUE(notes->sendRequest("update", { unique("Pin_"), 1LL, 0LL }, 1, delegate));
    notes.reset();
    // The worker has posted its report: the release meets it there.
    while (NSRunLoop::mainRunLoop().pendingCount() == before)
        std::this_thread::yield();
    DataManager::releaseInstance();
    NSRunLoop::mainRunLoop().runUntilIdle();
    EXPECT_THAT(alertMessages(), ::testing::Contains("Connect to database failed\nPlease check WI-FI"));
    EXPECT_EQ(delegate->finished(), 1);
    EXPECT_EQ(delegate->error(), -1);
}

// A manager let go while the notes panel still holds it keeps its client (the
// worker ending a fill reads it too): a refresh or a post asked of it then is
// answered at once as failed, so the panel's splash goes and nobody waits.
TEST_F(DataManagerTest, AManagerHeldPastItsReleaseAnswersWhatItIsAskedAsFailed)
{
    auto notes = manager();
    notes->messagesForPin(unique("Pin "));
    runUntil([&] { return panel_->mineFinished == 1; });
    DataManager::releaseInstance();
    ASSERT_TRUE(notes->client());

    EXPECT_TRUE(notes->updateTable(false));
    NSRunLoop::mainRunLoop().runUntilIdle();
    EXPECT_EQ(panel_->mineFinished, 2) << "the refresh's end reached the panel";

    auto post = std::make_shared<RecordingDelegate>();
    EXPECT_FALSE(notes->client()->sendRequest("postMessage", { 1LL, notes->tableName(), std::string("late") }, 1, post));
    NSRunLoop::mainRunLoop().runUntilIdle();
    EXPECT_EQ(post->finished(), 1);
    EXPECT_EQ(post->error(), -1);
    EXPECT_EQ(notes->client()->queuedCount(), 0u);
}

// The program ends while the notes client's worker runs and fails to connect:
// the manager and the client are never destroyed, the worker is stopped
// before the libraries go, and the process exits cleanly (no hang, no crash,
// no leak report). A fresh process of this program, so its exit is the test.
TEST(NotesAtExit, TheProgramExitsWhileTheClientsWorkerRuns)
{
    std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            {
                TemporaryAppHome home;
                Reachability::setStatusForTesting(NotReachable);
                auto notes = DataManager::instance()->client();
                notes->sendRequest("update", { std::string("Pin_exit"), 1LL, 0LL }, 1, {});
                // Its report posted: the worker is in the failure road.
                while (NSRunLoop::mainRunLoop().pendingCount() == 0)
                    std::this_thread::yield();
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}
