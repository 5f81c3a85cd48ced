/*
 * The status comes from the system's interface list and, for a named host, a name lookup, and one
 * polling thread per started monitor compares it with the last reading. A Watcher is shared by the
 * monitor, its thread and a global set, which lets setStatusForTesting wake the started monitors.
 * A changed status is handed to the main run loop, where a weak pointer is turned back into the
 * monitor before the notification goes out. Stopping removes the watcher from the set, raises its
 * flag, wakes the thread and, unless called on that thread, waits for it to end.
 */
#include "platform/foundation/Reachability.h"

#include "platform/foundation/BackgroundWork.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/WorkerTurns.h"

#include <arpa/inet.h>
#include <filesystem>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <vector>

namespace {

// Guards g_testStatus, which worker threads read while a test sets it.
std::mutex g_testMutex;
std::optional<NetworkStatus> g_testStatus;
std::atomic<double> g_pollingInterval { 3.0 };

std::optional<NetworkStatus> testStatus()
{
    std::lock_guard lock(g_testMutex);
    return g_testStatus;
}

bool isWireless(const std::string& interface)
{
    std::error_code code;
    // The error_code overload makes a failed lookup count as not wireless instead of throwing.
    return std::filesystem::exists("/sys/class/net/" + interface + "/wireless", code);
}

bool isMobileOrPointToPoint(const std::string& interface, unsigned flags)
{
    // The rfind calls with position 0 are prefix tests: "wwan0" and "ppp0" match, "wlan0" does
    // not.
    return (flags & IFF_POINTOPOINT) || interface.rfind("ww", 0) == 0 || interface.rfind("ppp", 0) == 0;
}

struct Interfaces {
    bool wireless { false };
    bool lan { false };
    bool mobile { false };
};

// An interface is listed once per address, so the flags only accumulate. If the list cannot be
// read, all three stay false, which routeStatus turns into NotReachable.
Interfaces readInterfaces()
{
    Interfaces found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return found;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || !entry->ifa_name)
            continue;
        int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6)
            continue;
        unsigned flags = entry->ifa_flags;
        if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK))
            continue;
        std::string name = entry->ifa_name;
        // Tested first, so a point-to-point link never sets lan, even when it is also wireless.
        if (isMobileOrPointToPoint(name, flags))
            found.mobile = true;
        else if (isWireless(name))
            found.wireless = found.lan = true;
        else
            found.lan = true;
    }
    freeifaddrs(list);
    return found;
}

struct Resolution {
    bool resolved { false };
    bool loopbackOnly { false };
};

Resolution resolve(const std::string& host)
{
    Resolution result;
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type keeps the lookup from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list)
        return result;
    result.resolved = true;
    result.loopbackOnly = true;
    for (addrinfo* entry = list; entry; entry = entry->ai_next) {
        bool loopback = false;
        if (entry->ai_family == AF_INET)
            loopback = (ntohl(reinterpret_cast<sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr) >> 24) == 127;
        else if (entry->ai_family == AF_INET6)
            loopback = IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<sockaddr_in6*>(entry->ai_addr)->sin6_addr);
        result.loopbackOnly = result.loopbackOnly && loopback;
    }
    freeaddrinfo(list);
    return result;
}

// A local network wins when a mobile link is up as well.
NetworkStatus routeStatus(const Interfaces& interfaces)
{
    if (interfaces.lan)
        return ReachableViaWiFi;
    if (interfaces.mobile)
        return ReachableViaWWAN;
    return NotReachable;
}

} // namespace

// The worker of a started monitor: reads, and posts changes to the main thread.
struct Reachability::Watcher {
    // Guards stopping, poked and asked once the thread runs; status is atomic and read without it.
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping { false };
    bool poked { false };
    // A reading asked for (the first, or a poke) and not yet posted.
    std::optional<BackgroundWork> asked;
    // -1 means no reading yet. It equals no NetworkStatus, so the first reading always counts as a
    // change and is posted, even NotReachable (0).
    std::atomic<int> status { -1 };
    std::thread thread;
};

namespace {
// The started monitors. Never destroyed: a monitor held by another file's
// static (a singleton) stops while the program exits, possibly after this
// file's statics would have gone.
struct StartedWatchers {
    std::mutex mutex;
    std::set<std::shared_ptr<Reachability::Watcher>> watchers;
};

StartedWatchers& startedWatchers()
{
    static auto* started = new StartedWatchers();
    return *started;
}
}

std::shared_ptr<Reachability> Reachability::make(Kind kind, std::string hostName)
{
    auto monitor = alloc_init<Reachability>();
    monitor->kind_ = kind;
    monitor->hostName_ = std::move(hostName);
    return monitor;
}

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection()
{
    return make(Kind::Internet, {});
}

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(const std::string& hostName)
{
    return make(Kind::Host, hostName);
}

std::shared_ptr<Reachability> Reachability::reachabilityForLocalWiFi()
{
    return make(Kind::WiFi, {});
}

Reachability::~Reachability()
{
    stopNotifier();
}

NetworkStatus Reachability::read() const
{
    if (auto forced = testStatus())
        return *forced;
    Interfaces interfaces = readInterfaces();
    switch (kind_) {
    case Kind::Internet:
        return routeStatus(interfaces);
    case Kind::WiFi:
        // A mobile link alone does not count here, unlike for Kind::Internet.
        return interfaces.lan ? ReachableViaWiFi : NotReachable;
    case Kind::Host: {
        if (hostName_.empty())
            return NotReachable;
        Resolution resolution = resolve(hostName_);
        if (!resolution.resolved)
            return NotReachable;
        if (resolution.loopbackOnly)
            return ReachableViaWiFi;
        return routeStatus(interfaces);
    }
    }
    return NotReachable;
}

bool Reachability::startNotifier()
{
    if (watcher_)
        return true;
    auto watcher = std::make_shared<Watcher>();
    // Set before the thread exists, so the first reading is already pending when startNotifier
    // returns.
    watcher->asked.emplace();
    watcher_ = watcher;
    {
        std::lock_guard lock(startedWatchers().mutex);
        startedWatchers().watchers.insert(watcher);
    }
    // Weak, so neither the worker nor a queued post keeps the monitor alive; a post that finds it
    // gone does nothing.
    std::weak_ptr<Reachability> weak = self<Reachability>();
    Kind kind = kind_;
    std::string host = hostName_;
    // The worker reads through a detached copy, so it never touches a monitor being destroyed.
    auto reader = make(kind, host);
    watcher->thread = std::thread([watcher, weak, reader] {
        for (;;) {
            auto status = static_cast<int>(reader->read());
            // Stores the new status and compares it with the old one in a single step. The post is
            // queued before asked is reset below, so the work never looks finished while its
            // report is still unqueued.
            if (watcher->status.exchange(status) != status) {
                NSRunLoop::mainRunLoop().post([weak] {
                    if (auto monitor = weak.lock())
                        NSNotificationCenter::defaultCenter().postNotificationName(kReachabilityChangedNotification, monitor);
                });
            }
            std::unique_lock lock(watcher->mutex);
            // Posted (or unchanged); a poke meanwhile asks for one more reading.
            if (!watcher->poked)
                watcher->asked.reset();
            auto interval = std::chrono::duration<double>(g_pollingInterval.load());
            WorkerTurns::count();
            // The flags are tested under the lock before sleeping, so a stop or poke that arrived
            // during the reading ends the wait at once.
            watcher->wake.wait_for(lock, interval, [&] { return watcher->stopping || watcher->poked; });
            if (watcher->stopping) {
                watcher->asked.reset();
                return;
            }
            watcher->poked = false;
        }
    });
    return true;
}

void Reachability::stopNotifier()
{
    // Moving the pointer out makes a second stop do nothing and lets the monitor be started again.
    auto watcher = std::move(watcher_);
    if (!watcher)
        return;
    {
        std::lock_guard lock(startedWatchers().mutex);
        startedWatchers().watchers.erase(watcher);
    }
    {
        std::lock_guard lock(watcher->mutex);
        watcher->stopping = true;
    }
    watcher->wake.notify_all();
    // A thread cannot join itself. Detached, it still owns the watcher through its capture and
    // returns once it sees stopping.
    if (watcher->thread.get_id() == std::this_thread::get_id())
        watcher->thread.detach();
    else
        watcher->thread.join();
}

NetworkStatus Reachability::currentReachabilityStatus()
{
    if (auto forced = testStatus())
        return *forced;
    if (watcher_) {
        // Still negative before the first reading is in; the call then reads directly, which can
        // block on a name lookup for a host.
        int status = watcher_->status.load();
        if (status >= 0)
            return static_cast<NetworkStatus>(status);
    }
    return read();
}

void Reachability::setStatusForTesting(std::optional<NetworkStatus> status)
{
    {
        std::lock_guard lock(g_testMutex);
        g_testStatus = status;
    }
    // Started monitors read again now, and post if their status changed.
    std::lock_guard lock(startedWatchers().mutex);
    for (auto& watcher : startedWatchers().watchers) {
        {
            std::lock_guard wakeLock(watcher->mutex);
            watcher->poked = true;
            // A reading still pending already holds this, and it stays held until the poked
            // reading is done.
            if (!watcher->asked)
                watcher->asked.emplace();
        }
        watcher->wake.notify_all();
    }
}

void Reachability::setPollingInterval(double seconds)
{
    // Zero, negative and NaN values all become 0.01, so workers cannot spin. A worker already
    // waiting finishes its old interval first.
    g_pollingInterval = seconds > 0.01 ? seconds : 0.01;
}
