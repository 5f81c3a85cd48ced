#include "platform/media/KeyValueObserving.h"

#include <algorithm>

KeyValueObservable::Token KeyValueObservable::addObserver(std::string keyPath, std::function<void()> block, bool initial)
{
    Token token = nextToken_++;
    observers_.push_back(Observer { token, std::move(keyPath), block });
    if (initial && block)
        block();
    return token;
}

void KeyValueObservable::removeObserver(Token token)
{
    std::erase_if(observers_, [token](const Observer& observer) { return observer.token == token; });
}

void KeyValueObservable::didChangeValueForKey(const std::string& keyPath)
{
    // A block may remove observers (its own included): call a copy, and only
    // those still registered when their turn comes.
    std::vector<Observer> snapshot = observers_;
    for (const Observer& observer : snapshot) {
        if (observer.keyPath != keyPath)
            continue;
        bool stillThere = std::any_of(observers_.begin(), observers_.end(), [&](const Observer& o) { return o.token == observer.token; });
        if (stillThere && observer.block)
            observer.block();
    }
}
