#pragma once

#include "platform/foundation/Selector.h"

#include <any>
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class NSObject;

// A message as a value: a target held weakly, a selector naming the message,
// and the argument bound when the action was made. Sending it to a target that
// has gone does nothing (a message to nil), never a crash. Target/action pairs,
// delayed performs, timers and stored callbacks all use it.
//
//   Action(self, &Panel::hide)                 // [panel hide]
//   Action(self, &Panel::showPin, pin)         // [panel showPin:pin]
//   Action(self, "refresh", [](Panel& p) { p.refresh(); })   // a selector kept by name
class Action {
public:
    Action() = default;

    template<class T, class U>
    Action(const std::shared_ptr<T>& target, void (U::*member)())
        : target_(target)
        , selector_(Selector::of(member))
    {
        std::weak_ptr<T> weak = target;
        invoke_ = [weak, member] {
            auto strong = weak.lock();
            if (!strong)
                return false;
            (static_cast<U&>(*strong).*member)();
            return true;
        };
    }

    // The argument is stored as the member's parameter type, so two actions
    // made with the same member and equal arguments compare equal.
    template<class T, class U, class P, class A>
    Action(const std::shared_ptr<T>& target, void (U::*member)(P), A&& argument)
        : target_(target)
        , selector_(Selector::of(member))
    {
        using Stored = std::decay_t<P>;
        Stored stored(std::forward<A>(argument));
        std::weak_ptr<T> weak = target;
        invoke_ = [weak, member, stored] {
            auto strong = weak.lock();
            if (!strong)
                return false;
            (static_cast<U&>(*strong).*member)(stored);
            return true;
        };
        argument_ = std::move(stored);
        argumentsEqual_ = &Action::equalArguments<Stored>;
    }

    template<class T, class F>
        requires std::invocable<F&, T&>
    Action(const std::shared_ptr<T>& target, std::string name, F body)
        : target_(target)
        , selector_(std::move(name))
    {
        std::weak_ptr<T> weak = target;
        invoke_ = [weak, body = std::move(body)]() mutable {
            auto strong = weak.lock();
            if (!strong)
                return false;
            body(*strong);
            return true;
        };
    }

    // Sends the message. Returns false when there is nothing to send or the
    // target has gone.
    bool send() const { return invoke_ ? invoke_() : false; }

    explicit operator bool() const { return static_cast<bool>(invoke_); }
    std::shared_ptr<NSObject> target() const { return target_.lock(); }
    bool hasTarget(const NSObject* object) const;
    const Selector& selector() const { return selector_; }
    bool hasArgument() const { return argument_.has_value(); }

    // Same target, same selector, and (when `other` carries one) an equal argument.
    bool matches(const Action& other, bool compareArgument) const;

private:
    template<class A>
    static bool equalArguments(const std::any& left, const std::any& right);
    static bool objectsEqual(const NSObject* left, const NSObject* right);

    std::weak_ptr<NSObject> target_;
    Selector selector_;
    std::function<bool()> invoke_;
    std::any argument_;
    bool (*argumentsEqual_)(const std::any&, const std::any&) { nullptr };
};

template<class T>
struct IsSharedPtr : std::false_type { };
template<class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type { };

template<class A>
bool Action::equalArguments(const std::any& left, const std::any& right)
{
    auto* a = std::any_cast<A>(&left);
    auto* b = std::any_cast<A>(&right);
    if (!a || !b)
        return false;
    if constexpr (IsSharedPtr<A>::value) {
        using Pointee = typename A::element_type;
        if constexpr (std::is_base_of_v<NSObject, Pointee>)
            return objectsEqual(a->get(), b->get());
        else
            return *a == *b;
    } else if constexpr (std::is_pointer_v<A> && std::is_base_of_v<NSObject, std::remove_cv_t<std::remove_pointer_t<A>>>) {
        return objectsEqual(*a, *b);
    } else if constexpr (std::equality_comparable<A>) {
        return *a == *b;
    } else {
        return false;
    }
}

#include "platform/foundation/NSObject.h"
