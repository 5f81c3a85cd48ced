#pragma once

#include "notes/PinClientDelegate.h"
#include "notes/PostItem.h"
#include "platform/foundation/NSObject.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class DataManagerDelegate;
class PinClient;
struct sqlite3;

// The local cache of public notes: one SQLite table per pin in
// Documents/.PinsMessages.sqlite holding the TOP (1), NEW (2) and MINE (3)
// lists as the server last delivered them. It owns the notes client, starts
// refreshes and writes their rows as they arrive.
class DataManager : public NSObject, public PinClientDelegate {
public:
    using Lists = std::array<std::vector<std::shared_ptr<PostItem>>, 3>;

    static std::shared_ptr<DataManager> instance();
    // Gives up the process-wide manager: its client is disconnected and its
    // worker ended. A holder of the manager keeps a client that answers every
    // request at once as failed.
    static void releaseInstance();

    void init() override;
    ~DataManager() override;

    // The pin's table name: each of space ( ) , . * \ / - & " ' becomes "_".
    static std::string tableNameForPin(const std::string& title);

    Lists messagesForPin(const std::string& title);
    Lists messagesFromTable();
    // The current pin's lists as cached, never starting a refresh (for a
    // reader that has just heard the end of one).
    Lists cachedMessages();
    bool updateTable(bool manual);

    void insertDataInTable(const std::string& table, int flags, const std::string& nickname, const std::string& date,
        const std::string& message, int messID, double messageRait);
    void clearTable(const std::string& table, int flag);
    bool openBase();

    const std::string& tableName() const { return tableName_; }
    const std::shared_ptr<PinClient>& client() const { return client_; }
    std::shared_ptr<DataManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<DataManagerDelegate>& delegate) { delegate_ = delegate; }
    bool dbOpened() const { return dbOpened_; }
    const std::array<int, 3>& requestsError() const { return requestsError_; }

    // PinClientDelegate
    void willBeginFillTable(const std::shared_ptr<Request>& request) override;
    void addRow(const std::shared_ptr<Request>& request, const std::vector<std::string>& values) override;
    void didEndFillTable(const std::shared_ptr<Request>& request) override;
    void didFinishUpdateTable(const std::shared_ptr<Request>& request) override;
    void didFinishRequest(const std::shared_ptr<Request>& request) override;

private:
    bool createTable(const std::string& table);
    // The cached lists; `found` tells whether the table held any row.
    Lists readLists(bool& found);
    bool execute(const std::string& statement);

    bool dbOpened_ { false };
    sqlite3* dataBase_ { nullptr };
    std::string tableName_;
    double refreshTime_ { -1.0 };
    std::array<int, 3> requestsError_ { 0, 0, 0 };
    // Set by init and never changed: the client's worker reads it.
    std::shared_ptr<PinClient> client_;
    std::weak_ptr<DataManagerDelegate> delegate_;
    // The fills of a refresh as they arrive, written together once its last
    // request is done: one transaction per refresh, so a read sees the lists
    // before or after it, and the file's lock is held only for the write.
    struct PendingFill {
        std::string table;
        int kind { 0 };
        std::vector<std::vector<std::string>> rows;
    };
    void writePendingFills();

    // One statement at a time on the file.
    std::recursive_mutex baseMutex_;
    // The thread serving the fills only (the client's worker).
    std::vector<PendingFill> pendingFills_;
};
