/*
 * Moves the application between active, inactive and background, and routes events to the key
 * window. A state change is stored first, then told to the delegate, then posted, so both kinds of
 * listener read the new state. Going to the background or becoming active runs the step in between
 * by calling the neighbouring method, so listeners get the whole sequence in order. Windows and
 * the first responder are held weakly and drop out when their owners release them.
 */
#include "platform/uikit/UIApplication.h"

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/UIApplicationDelegate.h"
#include "platform/uikit/UIEvent.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"

#include <algorithm>

const char* const UIApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
const char* const UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
const char* const UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
const char* const UIApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
const char* const UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
const char* const UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
const char* const UIApplicationDidReceiveMemoryWarningNotification = "UIApplicationDidReceiveMemoryWarningNotification";
const char* const UIApplicationWillChangeStatusBarOrientationNotification = "UIApplicationWillChangeStatusBarOrientationNotification";
const char* const UIApplicationStatusBarOrientationUserInfoKey = "UIApplicationStatusBarOrientationUserInfoKey";

const std::shared_ptr<UIApplication>& UIApplication::sharedApplication()
{
    // Made on the first call and kept until the program ends; reset() clears this same object
    // instead of replacing it.
    static std::shared_ptr<UIApplication> application = alloc_init<UIApplication>();
    return application;
}

std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const
{
    std::vector<std::shared_ptr<UIWindow>> alive;
    for (auto& weak : windows_)
        if (auto window = weak.lock())
            alive.push_back(window);
    return alive;
}

void UIApplication::addWindow(const std::shared_ptr<UIWindow>& window)
{
    // Expired entries are swept out here, so the list does not grow as windows come and go.
    windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [](auto& w) { return w.expired(); }), windows_.end());
    windows_.push_back(window);
}

void UIApplication::setKeyWindow(const std::shared_ptr<UIWindow>& window) { keyWindow_ = window; }

// Null clears it. A responder that no shared_ptr owns yields an empty weak pointer, so
// firstResponder() would then return null.
void UIApplication::setFirstResponder(UIResponder* responder)
{
    if (responder)
        firstResponder_ = responder->weak_from_this();
    else
        firstResponder_.reset();
}

bool UIApplication::openURL(const std::string& url)
{
    return urlOpener_ ? urlOpener_(url) : false;
}

void UIApplication::sendEvent(UIEvent* event)
{
    // The local pointer keeps the window alive while it handles the event. With no key window the
    // event is dropped.
    if (auto window = keyWindow())
        window->sendEvent(event);
}

void UIApplication::post(const char* name)
{
    NSNotificationCenter::defaultCenter().postNotificationName(name, sharedApplication());
}

void UIApplication::finishLaunching()
{
    auto keep = sharedApplication();
    if (delegate_)
        delegate_->didFinishLaunchingWithOptions(this);
    post(UIApplicationDidFinishLaunchingNotification);
    // Comes last, so launch listeners run before those for becoming active.
    becomeActive();
}

void UIApplication::resignActive()
{
    // Leaving the active state happens once; repeated calls tell nobody.
    if (state_ != UIApplicationStateActive)
        return;
    state_ = UIApplicationStateInactive;
    if (delegate_)
        delegate_->applicationWillResignActive(this);
    post(UIApplicationWillResignActiveNotification);
}

void UIApplication::enterBackground()
{
    // An active application reports resigning before it reports the background; an inactive one
    // reports the background alone.
    resignActive();
    if (state_ == UIApplicationStateBackground)
        return;
    state_ = UIApplicationStateBackground;
    if (delegate_)
        delegate_->applicationDidEnterBackground(this);
    post(UIApplicationDidEnterBackgroundNotification);
}

void UIApplication::enterForeground()
{
    if (state_ != UIApplicationStateBackground)
        return;
    // Stops at inactive; becomeActive does the rest.
    state_ = UIApplicationStateInactive;
    if (delegate_)
        delegate_->applicationWillEnterForeground(this);
    post(UIApplicationWillEnterForegroundNotification);
}

void UIApplication::becomeActive()
{
    if (state_ == UIApplicationStateActive)
        return;
    // From the background this sends the foreground messages first. From inactive it returns at
    // once.
    enterForeground();
    state_ = UIApplicationStateActive;
    if (delegate_)
        delegate_->applicationDidBecomeActive(this);
    post(UIApplicationDidBecomeActiveNotification);
}

void UIApplication::terminate()
{
    if (terminated_)
        return;
    // Set before anyone is told, so a terminate() made from a callback does not repeat the
    // messages.
    terminated_ = true;
    if (delegate_)
        delegate_->applicationWillTerminate(this);
    post(UIApplicationWillTerminateNotification);
}

// The delegate hears first, then the controllers, then the observers. windows() returns a list of
// strong pointers, so a controller that opens or closes a window does not disturb the loop.
void UIApplication::receiveMemoryWarning()
{
    if (delegate_)
        delegate_->applicationDidReceiveMemoryWarning(this);
    // Every controller on screen hears it too: the roots and what they present.
    for (auto& window : windows())
        for (auto controller = window->rootViewController(); controller; controller = controller->presentedViewController())
            controller->didReceiveMemoryWarning();
    post(UIApplicationDidReceiveMemoryWarningNotification);
}

// Tells nobody. Every field goes back to its initial value by hand, so a new field needs a line
// here too.
void UIApplication::reset()
{
    delegate_.reset();
    windows_.clear();
    keyWindow_.reset();
    firstResponder_.reset();
    urlOpener_ = nullptr;
    state_ = UIApplicationStateInactive;
    terminated_ = false;
    exitStatus_ = 0;
}
