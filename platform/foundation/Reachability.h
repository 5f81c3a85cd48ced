#pragma once

#include "platform/foundation/NSObject.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

enum NetworkStatus {
    NotReachable = 0,
    ReachableViaWiFi = 1,
    // Any route that is not a local network (a mobile or point-to-point link).
    ReachableViaWWAN = 2,
};

inline constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

// A network monitor. Started, it reads the status on a worker thread, posts
// "kNetworkReachabilityChangedNotification" (object: the monitor) on the main
// thread once the first reading is in, and again whenever the status changes.
//
// The Linux reading: an interface that is up with an address, besides
// loopback, is a route (a point-to-point or mobile one counts as WWAN, any
// other as Wi-Fi); a named host must also resolve. A host that resolves to a
// loopback address is reachable with no other interface, so tests run offline.
//
// Tests set the status of every monitor with setStatusForTesting; monitors
// then stop reading the system and post the change. The first reading and
// each one setStatusForTesting asks for count as BackgroundWork until posted,
// so a test stepping the virtual clock sees the report before it moves on;
// the readings of the polling interval do not count.
class Reachability : public NSObject {
public:
    static std::shared_ptr<Reachability> reachabilityForInternetConnection();
    static std::shared_ptr<Reachability> reachabilityWithHostName(const std::string& hostName);
    static std::shared_ptr<Reachability> reachabilityForLocalWiFi();

    ~Reachability() override;

    bool startNotifier();
    void stopNotifier();
    // The last reading when started, else a reading taken now.
    NetworkStatus currentReachabilityStatus();
    const std::string& hostName() const { return hostName_; }

    // Every monitor reports `status` (nullopt: read the system again).
    static void setStatusForTesting(std::optional<NetworkStatus> status);
    // How often a started monitor reads the system, in seconds.
    static void setPollingInterval(double seconds);

    struct Watcher;

private:
    enum class Kind { Internet, Host, WiFi };

    NetworkStatus read() const;
    static std::shared_ptr<Reachability> make(Kind kind, std::string hostName);

    Kind kind_ { Kind::Internet };
    std::string hostName_;
    std::shared_ptr<Watcher> watcher_;
};
