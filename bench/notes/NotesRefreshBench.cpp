// A refresh of three lists of 50 notes through the notes client into the
// local cache, against the bare baseline: the same three prepared calls and
// 150 inserts with the C APIs of both libraries in one transaction.
#include "NotesBenchServer.h"

#include "notes/DataManager.h"
#include "notes/DataManagerDelegate.h"
#include "notes/NotesConnection.h"
#include "notes/NotesSettings.h"
#include "notes/PinClient.h"
#include "notes/Request.h"
#include "notes/SystemUser.h"
#include "platform/foundation/NSRunLoop.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>

namespace {

// The test data both benchmarks share: the table name and the author's id, made once per process
// by fixture().
struct Fixture {
    std::string table;
    long long author { 0 };
};

const Fixture& fixture()
{
    static const Fixture made = [] {
        // This comes first because it loads the settings that NotesSettings::current() returns and
        // sets the app home. Both benchmarks therefore call fixture() before they touch the client
        // or open a connection.
        NotesBenchServer::prepareProcess();
        Fixture f;
        f.table = "Bench_" + std::to_string(getpid());
        std::string nick = "bench" + std::to_string(getpid()) + "_" + std::to_string(time(nullptr));
        std::string created = NotesBenchServer::adminValue("SELECT createNewUser('" + nick + "@example.org', 'Bench', '" + nick + "', 'pw')");
        f.author = std::atoll(created.c_str());
        NotesBenchServer::adminValue("UPDATE users SET activate = '0' WHERE id = " + std::to_string(f.author));
        // All 50 notes have the same author and table, which is the count the client benchmark
        // later expects in the MINE list.
        for (int i = 0; i < 50; ++i)
            NotesBenchServer::adminValue("SELECT postMessage(" + std::to_string(f.author) + ", '" + f.table + "', 'Note number " + std::to_string(i)
                + " with a few words of text, as a note has')");
        return f;
    }();
    return made;
}

// Counts finished refreshes whatever the three arguments report, so a waiter watches the number
// grow.
class Counter : public DataManagerDelegate {
public:
    void didFinishUpdateTableWithErrors(int, int, int) override { ++refreshes; }
    int refreshes { 0 };
};

// Mean seconds per iteration, overwritten by each call of its benchmark and read at exit. Zero
// means that side was not measured, for instance when a filter left it out.
double clientSeconds = 0;
double bareSeconds = 0;

void BM_RefreshThroughClient(benchmark::State& state)
{
    const Fixture& f = fixture();
    SystemUser::instance().setUserID(std::to_string(f.author));
    auto manager = DataManager::instance();
    auto counter = std::make_shared<Counter>();
    manager->setDelegate(counter);
    auto& loop = NSRunLoop::mainRunLoop();
    loop.runUntil([&] { return manager->client()->isAllowInternet(); });
    if (!manager->client()->isAllowInternet())
        state.SkipWithError("the reachability gate did not open");
    // A first refresh fills the cache (a later run of this function finds it filled).
    manager->messagesForPin(f.table);
    manager->updateTable(false);
    loop.runUntil([&] { return counter->refreshes >= 1; }, 30);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Read before the refresh starts: if it finishes inside updateTable, the count is already
        // higher and the wait ends at once.
        int before = counter->refreshes;
        manager->updateTable(false);
        loop.runUntil([&] { return counter->refreshes > before; }, 30);
    }
    clientSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / state.iterations();
    if (manager->messagesFromTable()[2].size() != 50)
        state.SkipWithError("the cache does not hold 50 MINE notes");
    DataManager::releaseInstance();
}

void BM_BareCallsAndInserts(benchmark::State& state)
{
    // Connection, file, table and prepared insert are all set up before the clock starts, so the
    // loop times just the calls and the inserts.
    const Fixture& f = fixture();
    NotesConnection connection;
    if (auto failure = connection.open(NotesSettings::current())) {
        state.SkipWithError(failure->c_str());
        return;
    }
    std::string path = std::filesystem::temp_directory_path() / ("velmora-bare-" + std::to_string(getpid()) + ".sqlite");
    sqlite3* base = nullptr;
    sqlite3_open(path.c_str(), &base);
    sqlite3_exec(base, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE IF NOT EXISTS t (Num INTEGER PRIMARY KEY AUTOINCREMENT, Flags INTEGER, Nickname TEXT, Date TEXT, Message TEXT, MessID INTEGER, MessRait NUMBER, Reserve1 TEXT, Reserve2 TEXT, Reserve3 TEXT, Reserve4 INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(base, "INSERT INTO t (Flags, Nickname, Date, Message, MessID, MessRait, Reserve4) VALUES (?, ?, ?, ?, ?, ?, 0)", -1, &insert, nullptr);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Emptying the table in the same transaction makes each iteration replace the rows instead
        // of adding 150 more, with one commit for them all.
        sqlite3_exec(base, "BEGIN; DELETE FROM t;", nullptr, nullptr, nullptr);
        // The kind is both the call's second argument and the Flags value. Kind 3 passes the
        // author's id, kinds 1 and 2 pass 0.
        for (long long kind = 1; kind <= 3; ++kind) {
            auto result = connection.execute("CALL selectMessages(?, ?, ?)", { f.table, kind, kind == 3 ? f.author : 0LL });
            for (auto& row : result.rows) {
                // A stepped statement must be reset before it takes new bindings.
                sqlite3_reset(insert);
                sqlite3_bind_int(insert, 1, static_cast<int>(kind));
                // Result columns 0 to 2 go to parameters 2 to 4 (Nickname, Date, Message), with a
                // null stored as empty text.
                for (int c = 0; c < 3; ++c)
                    sqlite3_bind_text(insert, 2 + c, row[c] ? row[c]->c_str() : "", -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(insert, 5, std::atoi(row[3]->c_str()));
                sqlite3_bind_double(insert, 6, std::atof(row[4]->c_str()));
                sqlite3_step(insert);
            }
        }
        sqlite3_exec(base, "COMMIT", nullptr, nullptr, nullptr);
    }
    bareSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / state.iterations();
    // Finalized before the close, since sqlite3_close refuses with SQLITE_BUSY while a statement
    // is open.
    sqlite3_finalize(insert);
    sqlite3_close(base);
    std::filesystem::remove(path);
    // SQLite usually deletes these two itself on the last close; remove just returns false for a
    // missing file.
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
}

// Its destructor runs at normal exit, after both benchmarks, so the ratio needs no main of its
// own. With 0.030 s and 0.024 s it prints 1.25x.
struct RatioPrinter {
    ~RatioPrinter()
    {
        if (clientSeconds > 0 && bareSeconds > 0)
            std::printf("refresh through the client / bare calls and inserts: %.2fx (target at most 1.5x)\n", clientSeconds / bareSeconds);
    }
} ratioPrinter;

} // namespace

// Real time, because much of the work is waiting for the server, which this thread's CPU time
// would miss.
BENCHMARK(BM_BareCallsAndInserts)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RefreshThroughClient)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
