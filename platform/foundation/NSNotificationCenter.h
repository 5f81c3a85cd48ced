#pragma once

#include "platform/foundation/NSNotification.h"
#include "platform/foundation/NSObject.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Notifications are delivered synchronously on the posting thread, in the
// order the observers were added. Observers are held weakly (one that has gone
// is skipped and forgotten). An observation of one sender ends when that
// sender goes (when it lived in a shared_ptr). Removing an observer, from any thread or from
// inside a delivery, stops every delivery to it that has not started yet.
//
//   center.addObserver(self<Panel>(), &Panel::languageChanged, "LanguageChanged");
//   center.addObserver(self<Panel>(), &Panel::itemDone, "ItemDone", item.get()); // only from `item`
//   center.postNotificationName("LanguageChanged", nullptr, Dictionary { { "lang", "fr" } });
//   center.removeObserver(this);
class NSNotificationCenter {
public:
    using Block = std::function<void(const NSNotification&)>;

    static NSNotificationCenter& defaultCenter();

    // An empty name observes every name; a null object observes every sender
    // (the sender is matched by identity).
    template<class T, class U>
    void addObserver(const std::shared_ptr<T>& observer, void (U::*selector)(const NSNotification&), std::string name, const NSObject* object = nullptr)
    {
        std::weak_ptr<T> weak = observer;
        add(observer, std::move(name), object, [weak, selector](const NSNotification& notification) {
            if (auto strong = weak.lock())
                (static_cast<U&>(*strong).*selector)(notification);
        });
    }
    template<class T, class U>
    void addObserver(const std::shared_ptr<T>& observer, void (U::*selector)(), std::string name, const NSObject* object = nullptr)
    {
        std::weak_ptr<T> weak = observer;
        add(observer, std::move(name), object, [weak, selector](const NSNotification&) {
            if (auto strong = weak.lock())
                (static_cast<U&>(*strong).*selector)();
        });
    }
    // addObserverForName:object:queue:nil:usingBlock:. Keep the returned token
    // and pass it to removeObserver; the block runs until then.
    std::shared_ptr<NSObject> addObserverForName(std::string name, const NSObject* object, Block block);

    void removeObserver(const NSObject* observer);
    void removeObserver(const NSObject* observer, std::string_view name, const NSObject* object = nullptr);

    void postNotification(const NSNotification& notification);
    void postNotificationName(std::string name, std::shared_ptr<NSObject> object = nullptr, Dictionary userInfo = {});

private:
    struct Registration {
        std::weak_ptr<NSObject> observer;
        const NSObject* observerIdentity { nullptr };
        std::string name;
        const NSObject* object { nullptr };
        // The sender as it was when observed: once it has gone, another object
        // made at its address must not reach this observer.
        std::weak_ptr<const NSObject> objectAlive;
        bool objectTracked { false };
        Block block;
        std::atomic<bool> removed { false };
    };

    void add(const std::shared_ptr<NSObject>& observer, std::string name, const NSObject* object, Block block);

    std::mutex mutex_;
    std::vector<std::shared_ptr<Registration>> registrations_;
};
