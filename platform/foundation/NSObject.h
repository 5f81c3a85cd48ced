#pragma once

#include "platform/foundation/Action.h"

#include <memory>
#include <type_traits>
#include <utility>

class NSThread;

// The root of every platform and atlas object. Objects live in shared_ptr (a
// retain) and are pointed at weakly by delegates, targets and back pointers.
// They are made in two steps, as on the phone: allocated, then initialised by
// an init... member; shared_from_this() already works inside that member.
//
//   auto view = alloc_init<UIView>(&UIView::initWithFrame, frame);
//   auto plain = alloc_init<Store>();          // calls Store::init()
//
// Delayed and cross-thread messages to self go through the main run loop and
// keep this object alive until they have run:
//
//   performSelector(&Panel::hide, 0.1);                   // afterDelay:0.1
//   performSelector(&Panel::showPin, pin, 0.2);           // withObject:pin afterDelay:0.2
//   NSObject::cancelPreviousPerformRequestsWithTarget(this);
//   NSObject::cancelPreviousPerformRequestsWithTarget(this, &Panel::showPin, pin);
//   performSelectorOnMainThread(&Panel::reload, /*waitUntilDone*/ false);
class NSObject : public std::enable_shared_from_this<NSObject> {
public:
    NSObject() = default;
    NSObject(const NSObject&) = delete;
    NSObject& operator=(const NSObject&) = delete;
    virtual ~NSObject() = default;

    // The plain initialiser; subclasses that need one override it and call up.
    virtual void init() { }

    // Identity unless a subclass says otherwise (used to compare perform arguments).
    virtual bool isEqual(const NSObject& other) const { return this == &other; }

    template<class T>
    bool isKindOfClass() const { return dynamic_cast<const T*>(this) != nullptr; }

    // shared_from_this() as the caller's own type.
    template<class T>
    std::shared_ptr<T> self()
    {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }
    template<class T>
    std::weak_ptr<T> weakSelf() { return self<T>(); }

    template<class U>
    void performSelector(void (U::*member)(), double delay)
    {
        schedulePerform(Action(self<U>(), member), delay);
    }
    template<class U, class P, class A>
    void performSelector(void (U::*member)(P), A&& argument, double delay)
    {
        schedulePerform(Action(self<U>(), member, std::forward<A>(argument)), delay);
    }

    // With waitUntilDone from the main thread the message runs at once; from
    // another thread the caller blocks until the main thread has run it.
    template<class U>
    void performSelectorOnMainThread(void (U::*member)(), bool waitUntilDone)
    {
        postToMainThread(Action(self<U>(), member), waitUntilDone);
    }
    template<class U, class P, class A>
    void performSelectorOnMainThread(void (U::*member)(P), A&& argument, bool waitUntilDone)
    {
        postToMainThread(Action(self<U>(), member, std::forward<A>(argument)), waitUntilDone);
    }

    // performSelector:onThread:withObject:waitUntilDone: - runs when that
    // thread turns its run loop (NSRunLoop::runModeBeforeDate); at once when
    // it is the calling thread and waitUntilDone. Dropped if the thread has ended.
    template<class U>
    void performSelectorOnThread(const std::shared_ptr<NSThread>& thread, void (U::*member)(), bool waitUntilDone)
    {
        postToThread(thread.get(), Action(self<U>(), member), waitUntilDone);
    }
    template<class U, class P, class A>
    void performSelectorOnThread(const std::shared_ptr<NSThread>& thread, void (U::*member)(P), A&& argument, bool waitUntilDone)
    {
        postToThread(thread.get(), Action(self<U>(), member, std::forward<A>(argument)), waitUntilDone);
    }

    // Cancels the delayed performs (not timers, not posts) aimed at target.
    static void cancelPreviousPerformRequestsWithTarget(const NSObject* target);
    template<class U>
    static void cancelPreviousPerformRequestsWithTarget(NSObject* target, void (U::*member)())
    {
        cancelPerforms(target, Selector::of(member), nullptr);
    }
    // Only the requests whose argument is equal (isEqual for objects) are cancelled.
    template<class U, class P, class A>
    static void cancelPreviousPerformRequestsWithTarget(NSObject* target, void (U::*member)(P), A&& argument)
    {
        if (!target)
            return;
        auto probe = Action(target->self<U>(), member, std::forward<A>(argument));
        cancelPerforms(target, Selector::of(member), &probe);
    }

private:
    static void schedulePerform(Action action, double delay);
    static void postToMainThread(Action action, bool waitUntilDone);
    static void postToThread(NSThread* thread, Action action, bool waitUntilDone);
    static void cancelPerforms(const NSObject* target, const Selector& selector, const Action* withArgument);
};

// [T alloc]: the object, not yet initialised.
template<class T>
std::shared_ptr<T> alloc()
{
    return std::make_shared<T>();
}

// [[T alloc] init...]. When the init member answers false or a null pointer
// (the phone's "returns nil"), the result is null.
template<class T, class Init, class... Args>
std::shared_ptr<T> alloc_init(Init init, Args&&... arguments)
{
    auto object = alloc<T>();
    T& receiver = *object;
    using Result = decltype((receiver.*init)(std::forward<Args>(arguments)...));
    if constexpr (std::is_void_v<Result>) {
        (receiver.*init)(std::forward<Args>(arguments)...);
    } else {
        if (!(receiver.*init)(std::forward<Args>(arguments)...))
            return nullptr;
    }
    return object;
}

template<class T>
std::shared_ptr<T> alloc_init()
{
    auto object = alloc<T>();
    object->init();
    return object;
}
