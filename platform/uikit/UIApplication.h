#pragma once

#include "platform/uikit/UIResponder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIApplicationDelegate;
class UIEvent;
class UIWindow;

enum UIInterfaceOrientation {
    UIInterfaceOrientationUnknown = 0,
    UIInterfaceOrientationPortrait = 1,
    UIInterfaceOrientationPortraitUpsideDown = 2,
    UIInterfaceOrientationLandscapeLeft = 4,
    UIInterfaceOrientationLandscapeRight = 3,
};

enum UIApplicationState {
    UIApplicationStateActive,
    UIApplicationStateInactive,
    UIApplicationStateBackground,
};

extern const char* const UIApplicationDidFinishLaunchingNotification;
extern const char* const UIApplicationWillResignActiveNotification;
extern const char* const UIApplicationDidEnterBackgroundNotification;
extern const char* const UIApplicationWillEnterForegroundNotification;
extern const char* const UIApplicationDidBecomeActiveNotification;
extern const char* const UIApplicationWillTerminateNotification;
extern const char* const UIApplicationDidReceiveMemoryWarningNotification;
extern const char* const UIApplicationWillChangeStatusBarOrientationNotification;
extern const char* const UIApplicationStatusBarOrientationUserInfoKey;

// The one application object: its delegate, its windows and the lifecycle the
// host drives (launch, resign, background, foreground, active, terminate,
// memory warning), each told to the delegate and posted as a notification.
class UIApplication : public UIResponder {
public:
    static const std::shared_ptr<UIApplication>& sharedApplication();

    std::shared_ptr<UIApplicationDelegate> delegate() const { return delegate_; }
    // The application keeps its delegate for the whole run.
    void setDelegate(std::shared_ptr<UIApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

    std::shared_ptr<UIWindow> keyWindow() const { return keyWindow_.lock(); }
    std::vector<std::shared_ptr<UIWindow>> windows() const;
    UIApplicationState applicationState() const { return state_; }
    // Portrait only.
    UIInterfaceOrientation statusBarOrientation() const { return UIInterfaceOrientationPortrait; }

    // Hands the address to the opener the host installed (tests record it);
    // false when there is none or it refuses.
    bool openURL(const std::string& url);
    void setURLOpener(std::function<bool(const std::string&)> opener) { urlOpener_ = std::move(opener); }

    // Touch events go to the key window.
    void sendEvent(UIEvent* event);

    // Lifecycle, driven by the host.
    void finishLaunching();
    void resignActive();
    void enterBackground();
    void enterForeground();
    void becomeActive();
    void terminate();
    void receiveMemoryWarning();
    bool isTerminated() const { return terminated_; }
    // The status the process ends with when the host closes the application
    // (its window closed): 0 unless the application has failed and said so.
    int exitStatus() const { return exitStatus_; }
    void setExitStatus(int status) { exitStatus_ = status; }

    // Windows and first responder bookkeeping.
    void addWindow(const std::shared_ptr<UIWindow>& window);
    void setKeyWindow(const std::shared_ptr<UIWindow>& window);
    UIResponder* firstResponder() const { return dynamic_cast<UIResponder*>(firstResponder_.lock().get()); }
    void setFirstResponder(UIResponder* responder);

    // Forgets windows, delegate and state (a host's teardown, between tests).
    void reset();

private:
    void post(const char* name);

    std::shared_ptr<UIApplicationDelegate> delegate_;
    std::vector<std::weak_ptr<UIWindow>> windows_;
    std::weak_ptr<UIWindow> keyWindow_;
    std::weak_ptr<NSObject> firstResponder_;
    std::function<bool(const std::string&)> urlOpener_;
    UIApplicationState state_ { UIApplicationStateInactive };
    bool terminated_ { false };
    int exitStatus_ { 0 };
};
