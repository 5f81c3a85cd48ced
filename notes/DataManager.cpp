#include "notes/DataManager.h"

#include "notes/DataManagerDelegate.h"
#include "notes/PinClient.h"
#include "notes/Request.h"
#include "notes/SystemUser.h"
#include "notes/Utilites.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSRunLoop.h"

#include <sqlite3.h>

namespace {

// The process-wide manager and its lock. Never destroyed: a singleton lives
// as long as the program, and the notes screens or the client's worker may
// still reach it while the statics go at exit. The pointers keep them
// reachable, so the leak checker does not count them.
std::mutex& instanceMutex()
{
    static auto* mutex = new std::mutex();
    return *mutex;
}

std::shared_ptr<DataManager>& sharedManager()
{
    static auto* manager = new std::shared_ptr<DataManager>();
    return *manager;
}

// Table names are always written as quoted identifiers.
std::string quoted(const std::string& name)
{
    std::string out = "\"";
    for (char c : name) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

// One row of a list; the values are bound as parameters 1 to 6.
std::string insertStatement(const std::string& table)
{
    return "INSERT INTO " + quoted(table)
        + " (Flags, Nickname, Date, Message, MessID, MessRait, Reserve1, Reserve2, Reserve3, Reserve4)"
          " VALUES (?, ?, ?, ?, ?, ?, NULL, NULL, NULL, 0)";
}

struct Statement {
    sqlite3_stmt* handle { nullptr };
    Statement(sqlite3* base, const std::string& text)
    {
        if (base)
            sqlite3_prepare_v2(base, text.c_str(), static_cast<int>(text.size()), &handle, nullptr);
    }
    ~Statement() { sqlite3_finalize(handle); }
    explicit operator bool() const { return handle != nullptr; }
};

std::string columnText(sqlite3_stmt* statement, int column)
{
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, sqlite3_column_bytes(statement, column)) : std::string();
}

} // namespace

std::shared_ptr<DataManager> DataManager::instance()
{
    std::lock_guard lock(instanceMutex());
    auto& manager = sharedManager();
    if (!manager)
        manager = alloc_init<DataManager>();
    return manager;
}

void DataManager::releaseInstance()
{
    std::shared_ptr<DataManager> manager;
    {
        std::lock_guard lock(instanceMutex());
        manager.swap(sharedManager());
    }
    if (!manager)
        return;
    // The manager keeps its client as long as it lives: the worker reads it
    // while ending a fill, and a panel still holding the manager sends through
    // it. The client is stopped instead, and answers at once, as failed,
    // whatever it is sent from now on.
    manager->client_->disconnect();
    manager->client_->stopWorker();
    PinClient::releaseInstance();
}

void DataManager::init()
{
    client_ = PinClient::instance();
    dbOpened_ = false;
    openBase();
    refreshTime_ = -1.0;
}

DataManager::~DataManager()
{
    if (dataBase_)
        sqlite3_close_v2(dataBase_);
}

bool DataManager::openBase()
{
    std::lock_guard lock(baseMutex_);
    if (dbOpened_)
        return true;
    auto folder = NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSUserDomainMask, true).front();
    std::string path = stringByAppendingPathComponent(folder, ".PinsMessages.sqlite");
    if (sqlite3_open_v2(path.c_str(), &dataBase_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(dataBase_);
        dataBase_ = nullptr;
        return false;
    }
    // A refresh writes a few dozen rows; the write-ahead log keeps its commit cheap.
    execute("PRAGMA journal_mode=WAL");
    execute("PRAGMA synchronous=NORMAL");
    dbOpened_ = true;
    return true;
}

bool DataManager::execute(const std::string& text)
{
    return dataBase_ && sqlite3_exec(dataBase_, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string DataManager::tableNameForPin(const std::string& title)
{
    static const std::string replaced = " (),.*\\/-&\"'";
    std::string name = title;
    for (char& c : name)
        if (replaced.find(c) != std::string::npos)
            c = '_';
    return name;
}

DataManager::Lists DataManager::messagesForPin(const std::string& title)
{
    tableName_ = tableNameForPin(title);
    return messagesFromTable();
}

bool DataManager::createTable(const std::string& table)
{
    return execute("CREATE TABLE IF NOT EXISTS " + quoted(table)
        + " (Num INTEGER PRIMARY KEY AUTOINCREMENT, Flags INTEGER, Nickname TEXT, Date TEXT, Message TEXT,"
          " MessID INTEGER, MessRait NUMBER, Reserve1 TEXT, Reserve2 TEXT, Reserve3 TEXT, Reserve4 INTEGER)");
}

DataManager::Lists DataManager::readLists(bool& found)
{
    Lists lists;
    found = false;
    std::lock_guard lock(baseMutex_);
    Statement statement(dataBase_, "SELECT Flags, Nickname, Date, Message, MessID, MessRait FROM " + quoted(tableName_) + " ORDER BY Num");
    if (!statement) {
        createTable(tableName_);
        return lists;
    }
    while (sqlite3_step(statement.handle) == SQLITE_ROW) {
        found = true;
        int flags = sqlite3_column_int(statement.handle, 0);
        if (flags < 1 || flags > 3)
            continue;
        auto item = alloc_init<PostItem>(&PostItem::initWithDate, PostItem::dateFromText(columnText(statement.handle, 2)));
        item->setFlags(flags);
        item->setNickname(columnText(statement.handle, 1));
        item->setMessage(columnText(statement.handle, 3));
        item->setMessID(sqlite3_column_int(statement.handle, 4));
        item->setRaiting(static_cast<float>(sqlite3_column_double(statement.handle, 5)));
        lists[flags - 1].push_back(std::move(item));
    }
    return lists;
}

DataManager::Lists DataManager::messagesFromTable()
{
    bool found = false;
    Lists lists = readLists(found);
    if (!found)
        updateTable(false);
    return lists;
}

DataManager::Lists DataManager::cachedMessages()
{
    bool found = false;
    return readLists(found);
}

bool DataManager::updateTable(bool manual)
{
    if (manual) {
        double now = NSRunLoop::mainRunLoop().now();
        if (refreshTime_ >= 0 && now - refreshTime_ < 15.0) {
            Utilites::showMessage(NSLocalizedString("You can only refresh once\nper 15 seconds. Please try later."));
            return false;
        }
        refreshTime_ = now;
    }
    if (auto delegate = delegate_.lock())
        delegate->willBeginFillTable("update");
    // A refresh of this table still under way brings fresh lists. Another one
    // now would queue only its TOP request (the others equal queued ones), and
    // that lone TOP fill, coming last, would clear the NEW and MINE lists just
    // written; the running refresh's end answers this one too. Only while its
    // MINE request is still to come, though: that answer is the end the panel
    // waits for (a lost connection answers the queued ones at once).
    if (client_->hasUnfinishedRefresh(tableName_))
        return true;
    long long user = SystemUser::instance().userNumber();
    std::weak_ptr<PinClientDelegate> self = this->self<DataManager>();
    client_->sendRequest("update", { tableName_, 1LL, 0LL }, 1, self);
    client_->sendRequest("update", { tableName_, 2LL, 0LL }, 1, self);
    client_->sendRequest("update", { tableName_, 3LL, user }, 1, self);
    requestsError_ = { 0, 0, 0 };
    return true;
}

void DataManager::clearTable(const std::string& table, int flag)
{
    std::lock_guard lock(baseMutex_);
    Statement statement(dataBase_, flag == 0 ? "DELETE FROM " + quoted(table) : "DELETE FROM " + quoted(table) + " WHERE Flags = ?");
    if (!statement)
        return;
    if (flag != 0)
        sqlite3_bind_int(statement.handle, 1, flag);
    sqlite3_step(statement.handle);
}

void DataManager::insertDataInTable(const std::string& table, int flags, const std::string& nickname, const std::string& date,
    const std::string& message, int messID, double messageRait)
{
    std::lock_guard lock(baseMutex_);
    if (!dbOpened_)
        return;
    Statement statement(dataBase_, insertStatement(table));
    if (!statement)
        return;
    sqlite3_bind_int(statement.handle, 1, flags);
    sqlite3_bind_text(statement.handle, 2, nickname.data(), static_cast<int>(nickname.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement.handle, 3, date.data(), static_cast<int>(date.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement.handle, 4, message.data(), static_cast<int>(message.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(statement.handle, 5, messID);
    sqlite3_bind_double(statement.handle, 6, messageRait);
    sqlite3_step(statement.handle);
}

void DataManager::willBeginFillTable(const std::shared_ptr<Request>& request)
{
    pendingFills_.push_back({ request->stringParameter(0), static_cast<int>(request->intParameter(1)), {} });
}

void DataManager::addRow(const std::shared_ptr<Request>& request, const std::vector<std::string>& values)
{
    if (values.size() < 5 || pendingFills_.empty())
        return;
    PendingFill& fill = pendingFills_.back();
    if (fill.table != request->stringParameter(0) || fill.kind != request->intParameter(1))
        return;
    fill.rows.push_back(values);
}

void DataManager::didEndFillTable(const std::shared_ptr<Request>& request)
{
    // A refresh ends with its MINE request; before that, the rest of it is
    // still queued and its fills join this write. MINE always writes, so
    // refreshes asked for back to back never hold the rows back for ever.
    if (request->intParameter(1) != 3 && client_->hasQueuedRequest("update"))
        return;
    writePendingFills();
}

void DataManager::writePendingFills()
{
    if (pendingFills_.empty())
        return;
    std::lock_guard lock(baseMutex_);
    execute("BEGIN");
    for (auto& fill : pendingFills_) {
        createTable(fill.table);
        switch (fill.kind) {
        case 1:
            clearTable(fill.table, 0);
            break;
        case 2:
            // Also when the TOP request of this refresh failed and left the old
            // rows: the fresh NEW list replaces the cached one instead of adding to it.
            clearTable(fill.table, 2);
            break;
        case 3:
            clearTable(fill.table, 3);
            break;
        default:
            continue;
        }
        Statement insert(dataBase_, insertStatement(fill.table));
        if (!insert)
            continue;
        for (auto& values : fill.rows) {
            sqlite3_reset(insert.handle);
            sqlite3_bind_int(insert.handle, 1, fill.kind);
            for (int column = 0; column < 3; ++column)
                sqlite3_bind_text(insert.handle, 2 + column, values[column].data(), static_cast<int>(values[column].size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert.handle, 5, std::atoi(values[3].c_str()));
            sqlite3_bind_double(insert.handle, 6, std::atof(values[4].c_str()));
            sqlite3_step(insert.handle);
        }
    }
    execute("COMMIT");
    pendingFills_.clear();
}

void DataManager::didFinishUpdateTable(const std::shared_ptr<Request>& request)
{
    long long kind = request->intParameter(1);
    if (kind < 1 || kind > 3)
        return;
    requestsError_[kind - 1] = request->error();
    if (kind == 3)
        if (auto delegate = delegate_.lock())
            delegate->didFinishUpdateTableWithErrors(requestsError_[0], requestsError_[1], requestsError_[2]);
}

void DataManager::didFinishRequest(const std::shared_ptr<Request>& request)
{
    if (auto delegate = delegate_.lock())
        delegate->didFinishRequest(request);
}
