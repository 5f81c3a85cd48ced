#pragma once

#include "platform/foundation/NSObject.h"
#include "platform/foundation/Selector.h"

#include <functional>

// A selector kept as a value for a message with one object argument
// (performSelector:withObject:), to be sent to whatever target its owner holds
// at the time. A target "answers" it when it is of the class whose member the
// selector names; sending it to any other target does nothing.
template<class Argument>
class SelectorWithObject {
public:
    SelectorWithObject() = default;

    template<class U>
    SelectorWithObject(void (U::*member)(Argument*))
        : selector_(Selector::of(member))
        , send_([member](NSObject& target, Argument* argument) {
            auto* receiver = dynamic_cast<U*>(&target);
            if (!receiver)
                return false;
            (receiver->*member)(argument);
            return true;
        })
        , answers_([](const NSObject& target) { return dynamic_cast<const U*>(&target) != nullptr; })
    {
    }

    explicit operator bool() const { return static_cast<bool>(send_); }
    const Selector& selector() const { return selector_; }

    // respondsToSelector: on the target.
    bool isAnsweredBy(const NSObject& target) const { return answers_ && answers_(target); }
    // Sends the message; false when the target does not answer it.
    bool performWith(NSObject& target, Argument* argument) const { return send_ && send_(target, argument); }

private:
    Selector selector_;
    std::function<bool(NSObject&, Argument*)> send_;
    std::function<bool(const NSObject&)> answers_;
};
