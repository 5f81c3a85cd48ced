/*
 * Gives UIApplication a set of hooks to call as its lifecycle moves on, with default bodies so
 * that a delegate overrides just those it needs.
 */
#pragma once

#include <string>

class UIApplication;

// The application's delegate: every message is optional.
class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;

    // application:didFinishLaunchingWithOptions: (the program is started without options).
    virtual bool didFinishLaunchingWithOptions(UIApplication*) { return true; }
    // UIApplication calls this and the lifecycle hooks below before it posts the matching
    // notification.
    virtual void applicationWillResignActive(UIApplication*) { }
    virtual void applicationDidEnterBackground(UIApplication*) { }
    virtual void applicationWillEnterForeground(UIApplication*) { }
    virtual void applicationDidBecomeActive(UIApplication*) { }
    virtual void applicationWillTerminate(UIApplication*) { }
    virtual void applicationDidReceiveMemoryWarning(UIApplication*) { }
    // application:handleOpenURL:
    virtual bool handleOpenURL(UIApplication*, const std::string& url) { return false; }
};
