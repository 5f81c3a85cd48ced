#pragma once

#include "platform/foundation/NSObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct NSError;

inline constexpr const char* AVAudioSessionCategoryAmbient = "AVAudioSessionCategoryAmbient";
inline constexpr const char* AVAudioSessionCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
inline constexpr const char* AVAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";
inline constexpr const char* AVAudioSessionPortBuiltInSpeaker = "Speaker";
inline constexpr const char* AVAudioSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";

struct AVAudioSessionPortDescription {
    std::string portType;
    std::string portName;
};

struct AVAudioSessionRouteDescription {
    std::vector<AVAudioSessionPortDescription> outputs;
};

// The process's audio session. Sound goes to the desktop's default output,
// which is the one route there is: the category is kept, activation always
// works, and no route change is ever reported (listeners are accepted and
// never called).
class AVAudioSession : public NSObject {
public:
    static const std::shared_ptr<AVAudioSession>& sharedInstance();

    bool setCategory(const std::string& category, NSError* error = nullptr);
    const std::string& category() const { return category_; }
    bool setActive(bool active, NSError* error = nullptr);
    bool isActive() const { return active_; }
    AVAudioSessionRouteDescription currentRoute() const;

    // The C interface's route-change listener, with its client data.
    using RouteChangeListener = std::function<void(void* clientData)>;
    void addRouteChangeListener(RouteChangeListener listener, void* clientData);
    size_t routeChangeListenerCount() const { return listeners_.size(); }

private:
    std::string category_ { AVAudioSessionCategorySoloAmbient };
    bool active_ { false };
    std::vector<std::pair<RouteChangeListener, void*>> listeners_;
};
