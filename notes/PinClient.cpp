#include "notes/PinClient.h"

#include "notes/NotesSettings.h"
#include "notes/PinClientDelegate.h"
#include "notes/Utilites.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/WorkerTurns.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

// The process-wide client and its lock. Never destroyed, like every
// singleton: the pointers keep them reachable for the leak checker.
std::mutex& instanceMutex()
{
    static auto* mutex = new std::mutex();
    return *mutex;
}

std::shared_ptr<PinClient>& sharedClient()
{
    static auto* client = new std::shared_ptr<PinClient>();
    return *client;
}

// The worker of the client alive at exit is stopped and joined then: left
// running, it would use the connector and its TLS library while they are
// torn down. The client itself stays.
void stopWorkerAtExit()
{
    std::shared_ptr<PinClient> client;
    {
        std::lock_guard lock(instanceMutex());
        client = sharedClient();
    }
    if (client)
        client->stopWorker();
}

} // namespace

std::shared_ptr<PinClient> PinClient::instance()
{
    std::lock_guard lock(instanceMutex());
    auto& client = sharedClient();
    if (!client) {
        // The connector (and its TLS library, which registers its own exit
        // clean-up) is set up before the exit handler is registered, so the
        // worker is stopped before the libraries go.
        NotesConnection::initialiseLibrary();
        // What the worker reads (the bundle's texts, the user defaults, the
        // home) is made first too, so it outlives the worker at exit.
        (void)NSLocalizedString("Connect to database failed");
        static const bool stoppedAtExit = std::atexit(stopWorkerAtExit) == 0;
        (void)stoppedAtExit;
        client = alloc_init<PinClient>();
    }
    return client;
}

void PinClient::releaseInstance()
{
    std::shared_ptr<PinClient> client;
    {
        std::lock_guard lock(instanceMutex());
        client.swap(sharedClient());
    }
    if (client)
        client->stopWorker();
}

void PinClient::init()
{
    connected_ = false;
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(self<PinClient>(), &PinClient::checkNetworkStatus, kReachabilityChangedNotification);
    auto settings = NotesSettings::current();
    internetReach_ = Reachability::reachabilityForInternetConnection();
    hostReach_ = Reachability::reachabilityWithHostName(settings.reachabilityProbeHost);
    wifiReach_ = Reachability::reachabilityForLocalWiFi();
    internetReach_->startNotifier();
    hostReach_->startNotifier();
    wifiReach_->startNotifier();
    isAllowInternet_ = false;
    stopProcess_ = false;
    lastKeepAlive_ = NSRunLoop::mainRunLoop().now();
    worker_ = std::thread([this] { executeRequests(); });
}

PinClient::~PinClient()
{
    stopWorker();
    NSNotificationCenter::defaultCenter().removeObserver(this);
    for (auto& monitor : { internetReach_, hostReach_, wifiReach_ })
        if (monitor)
            monitor->stopNotifier();
}

void PinClient::stopWorker()
{
    {
        // Under the queue's lock: a request is either queued before the stop
        // (and answered below) or refused by sendRequest after it.
        std::lock_guard lock(queueMutex_);
        stopProcess_ = true;
    }
    queueChanged_.notify_all();
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) {
        worker_.join();
        disconnect();
        // Nothing is left to serve, and nothing more is queued.
        std::lock_guard lock(queueMutex_);
        busy_.reset();
    } else if (worker_.joinable()) {
        worker_.detach();
    }
}

bool PinClient::requestAlredyExist(const Request& request)
{
    std::lock_guard lock(queueMutex_);
    for (auto& queued : requests_)
        if (queued->isSameRequest(request))
            return true;
    return false;
}

bool PinClient::sendRequest(const std::string& name, std::vector<Request::Parameter> parameters, int,
    const std::weak_ptr<PinClientDelegate>& delegate)
{
    auto request = alloc_init<Request>(&Request::initWithName, name, std::move(parameters), delegate);
    bool stopped = false;
    {
        std::lock_guard lock(queueMutex_);
        stopped = stopProcess_;
        if (!stopped) {
            for (auto& queued : requests_)
                if (queued->isSameRequest(*request))
                    return false;
            requests_.push_back(request);
            if (!busy_)
                busy_.emplace();
        }
    }
    if (stopped) {
        // No worker will serve it: answered at once, so nobody waits.
        failAll({ request });
        return false;
    }
    queueChanged_.notify_all();
    return true;
}

bool PinClient::hasQueuedRequest(const std::string& name)
{
    std::lock_guard lock(queueMutex_);
    for (auto& queued : requests_)
        if (queued != inFlight_ && queued->name() == name)
            return true;
    return false;
}

bool PinClient::hasUnfinishedRefresh(const std::string& table)
{
    std::lock_guard lock(queueMutex_);
    auto endsRefresh = [&](const std::shared_ptr<Request>& request) {
        return request && request->name() == "update" && request->intParameter(1) == 3 && request->stringParameter(0) == table;
    };
    return endsRefresh(inFlight_) || std::any_of(requests_.begin(), requests_.end(), endsRefresh);
}

size_t PinClient::queuedCount()
{
    std::lock_guard lock(queueMutex_);
    return requests_.size();
}

void PinClient::disconnect()
{
    connected_ = false;
    std::vector<std::shared_ptr<Request>> dropped;
    {
        std::lock_guard lock(queueMutex_);
        for (auto it = requests_.begin(); it != requests_.end();) {
            if (*it == inFlight_) {
                ++it;
                continue;
            }
            dropped.push_back(*it);
            it = requests_.erase(it);
        }
    }
    failAll(dropped);
}

void PinClient::failAll(const std::vector<std::shared_ptr<Request>>& requests)
{
    for (auto& request : requests) {
        request->setError(-1);
        finish(request, false);
    }
}

void PinClient::finish(const std::shared_ptr<Request>& request, bool updateTable)
{
    // Answered from here on: a refresh asked for on hearing this reply must
    // not find the request still in flight and wait for an answer already given.
    {
        std::lock_guard lock(queueMutex_);
        if (inFlight_ == request)
            inFlight_ = nullptr;
    }
    // The request lives in the posted work until its replies have run.
    NSRunLoop::mainRunLoop().post([request, updateTable] {
        auto delegate = request->delegate();
        if (!delegate)
            return;
        if (updateTable)
            delegate->didFinishUpdateTable(request);
        if (auto again = request->delegate())
            again->didFinishRequest(request);
    });
}

void PinClient::tellUser(const std::string& message)
{
    // Shown by the main thread, never waited for here: the main thread may be
    // queuing a request, or letting the client go (at exit too) and waiting
    // for this worker to end.
    NSRunLoop::mainRunLoop().post([message] { Utilites::showMessage(message); });
}

void PinClient::checkNetworkStatus(const NSNotification&)
{
    for (auto& monitor : { internetReach_, hostReach_, wifiReach_ }) {
        NetworkStatus status = monitor->currentReachabilityStatus();
        if (status == ReachableViaWiFi || status == ReachableViaWWAN) {
            isAllowInternet_ = true;
            return;
        }
        isAllowInternet_ = false;
        if (connected_)
            disconnect();
    }
}

void PinClient::connect()
{
    std::lock_guard lock(connectMutex_);
    if (connected_ || !isAllowInternet_)
        return;
    // Each connection takes the settings as they stand when it is made: new
    // ones (a server moved, a longer time-out) need no restart.
    auto failure = sql_.open(NotesSettings::current());
    connected_ = !failure;
    if (connected_)
        lastUse_ = NSRunLoop::mainRunLoop().now();
}

NotesConnection::Result PinClient::run(const std::string& statement, const std::vector<NotesConnection::Parameter>& parameters,
    bool repeatable)
{
    auto result = sql_.execute(statement, parameters);
    if (result.failed() && NotesConnection::isConnectionLost(result.errorNumber)) {
        connected_ = false;
        if (!repeatable)
            return result;
        connect();
        if (!connected_)
            return result;
        result = sql_.execute(statement, parameters);
        if (result.failed() && NotesConnection::isConnectionLost(result.errorNumber)) {
            connected_ = false;
            return result;
        }
    }
    lastUse_ = NSRunLoop::mainRunLoop().now();
    return result;
}

void PinClient::executeRequests()
{
    while (!stopProcess_) {
        double now = NSRunLoop::mainRunLoop().now();
        if (keepAliveDue(now, lastKeepAlive_)) {
            if (sql_.isOpen())
                sql_.ping();
            lastKeepAlive_ = now;
        }
        std::shared_ptr<Request> head;
        {
            std::unique_lock lock(queueMutex_);
            if (requests_.empty()) {
                busy_.reset();
                WorkerTurns::count();
                queueChanged_.wait_for(lock, std::chrono::milliseconds(200));
                continue;
            }
            head = requests_.front();
            inFlight_ = head;
        }
        // A session the server may have ended while it lay idle (killed,
        // restarted, timed out) is checked here and made again before the
        // statement, so the request is not lost. Back-to-back requests skip
        // the round trip.
        if (connected_ && now - lastUse_ > kIdleBeforePing && !sql_.ping())
            connected_ = false;
        if (connected_) {
            // Off the queue before its replies are posted: a requester that
            // queues an equal request on hearing the reply must not find this
            // one still queued and lose its own as a duplicate.
            {
                std::lock_guard lock(queueMutex_);
                if (auto it = std::find(requests_.begin(), requests_.end(), head); it != requests_.end())
                    requests_.erase(it);
            }
            const std::string& name = head->name();
            if (name == "update")
                update(head);
            else if (name == "postMessage")
                postMessage(head);
            else if (name == "editMessage")
                editMessage(head);
            else if (name == "removeMessage")
                removeMessage(head);
            else if (name == "Login")
                userLogin(head);
            else if (name == "CreateNewUser")
                createNewUser(head);
            else if (name == "voteMessage")
                voteMessage(head);
            else if (name == "userVoteForMessage")
                userVoteForMessage(head);
            std::lock_guard lock(queueMutex_);
            inFlight_ = nullptr;
            continue;
        }
        connect();
        if (connected_) {
            std::lock_guard lock(queueMutex_);
            inFlight_ = nullptr;
            continue;
        }
        std::vector<std::shared_ptr<Request>> failed;
        {
            std::lock_guard lock(queueMutex_);
            inFlight_ = nullptr;
            failed.assign(requests_.begin(), requests_.end());
            requests_.clear();
        }
        tellUser(NSLocalizedString("Connect to database failed\nPlease check WI-FI"));
        failAll(failed);
        std::unique_lock lock(queueMutex_);
        if (requests_.empty())
            busy_.reset();
        queueChanged_.wait_for(lock, std::chrono::seconds(1), [this] { return stopProcess_.load(); });
    }
    sql_.close();
}
