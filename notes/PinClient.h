#pragma once

#include "notes/NotesConnection.h"
#include "notes/Request.h"
#include "platform/foundation/BackgroundWork.h"
#include "platform/foundation/NSObject.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class NSNotification;
class PinClientDelegate;
class Reachability;

// The one client of the notes server: a queue of named requests served in
// order by one worker thread over one database connection, behind a
// reachability gate. Replies go to each request's delegate (rows on the
// worker, the finishing messages on the main thread).
class PinClient : public NSObject {
public:
    // The process-wide client, made (and its worker started) on first use.
    static std::shared_ptr<PinClient> instance();
    // Stops the worker of the process-wide client and forgets it; a later
    // instance() makes a new one.
    static void releaseInstance();
    // Stops the worker and waits for it: the process-wide client's worker
    // at exit, where the client itself stays. What was still queued, and
    // whatever is sent from then on, is answered at once with -1.
    void stopWorker();

    void init() override;
    ~PinClient() override;

    // Queues a request unless an equal one (name and parameters) is queued;
    // answers whether it was queued. A stopped client queues nothing: the
    // request is answered with -1 instead. Main thread.
    bool sendRequest(const std::string& name, std::vector<Request::Parameter> parameters, int attempsCount,
        const std::weak_ptr<PinClientDelegate>& delegate);
    bool requestAlredyExist(const Request& request);

    // Drops the connection. The queued requests (not the one being served)
    // are answered with -1, so nobody waits for a reply that never comes.
    void disconnect();

    void checkNetworkStatus(const NSNotification& notification);

    bool connected() const { return connected_; }
    void setConnected(bool connected) { connected_ = connected; }
    bool isAllowInternet() const { return isAllowInternet_; }
    void setIsAllowInternet(bool allow) { isAllowInternet_ = allow; }

    size_t queuedCount();
    // A request of that name waits in the queue (not the one being served).
    bool hasQueuedRequest(const std::string& name);
    // The MINE "update" of that table, whose answer ends a refresh, waits in
    // the queue or is being served.
    bool hasUnfinishedRefresh(const std::string& table);
    // A session unused for longer than this is pinged before the next
    // statement, so a server that ended it meanwhile costs no request. A
    // session in use is not: its loss shows in the statement's error number.
    static constexpr double kIdleBeforePing = 5.0;
    // Keep-alive rule: a ping is due when strictly more than 30 s have passed.
    static bool keepAliveDue(double now, double lastKeepAlive) { return now - lastKeepAlive > 30.0; }

private:
    void executeRequests();
    void connect();
    void failAll(const std::vector<std::shared_ptr<Request>>& requests);
    // An alert from the worker, posted to the main thread and not waited for.
    static void tellUser(const std::string& message);
    void finish(const std::shared_ptr<Request>& request, bool updateTable);
    // Sends a statement; a lost connection (by error number) is marked. A
    // `repeatable` statement (one that changes nothing when run twice) is
    // sent once more over a new connection when the old one was found lost.
    NotesConnection::Result run(const std::string& statement, const std::vector<NotesConnection::Parameter>& parameters,
        bool repeatable);

    // Handlers (PinClientHandlers.cpp); each answers YES: the request is done.
    bool update(const std::shared_ptr<Request>& request);
    bool postMessage(const std::shared_ptr<Request>& request);
    bool editMessage(const std::shared_ptr<Request>& request);
    bool removeMessage(const std::shared_ptr<Request>& request);
    bool voteMessage(const std::shared_ptr<Request>& request);
    bool userVoteForMessage(const std::shared_ptr<Request>& request);
    bool userLogin(const std::shared_ptr<Request>& request);
    bool createNewUser(const std::shared_ptr<Request>& request);

    NotesConnection sql_;
    std::mutex connectMutex_;
    std::shared_ptr<Reachability> internetReach_, hostReach_, wifiReach_;

    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<std::shared_ptr<Request>> requests_;
    std::shared_ptr<Request> inFlight_;
    // Held from the first request queued until the queue is empty again and
    // every reply is posted.
    std::optional<BackgroundWork> busy_;

    std::atomic<bool> stopProcess_ { false };
    std::atomic<bool> connected_ { false };
    std::atomic<bool> isAllowInternet_ { false };
    double lastKeepAlive_ { 0 };
    // Worker only: when the session last answered (the main loop's clock).
    double lastUse_ { 0 };
    std::thread worker_;
};
