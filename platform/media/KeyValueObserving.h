#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Key-value observing as the media classes need it: an observer names a key
// ("status", "rate", "currentItem") and a block, optionally called at once
// (the "initial" option); every change of that key calls it on the main
// thread. Removing the token ends the observation.
class KeyValueObservable {
public:
    using Token = uint64_t;
    Token addObserver(std::string keyPath, std::function<void()> block, bool initial = false);
    void removeObserver(Token token);
    size_t observerCount() const { return observers_.size(); }

protected:
    void didChangeValueForKey(const std::string& keyPath);

private:
    struct Observer {
        Token token;
        std::string keyPath;
        std::function<void()> block;
    };
    std::vector<Observer> observers_;
    Token nextToken_ { 1 };
};
