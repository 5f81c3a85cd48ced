/*
 * Keeps a list of registrations under a mutex and, for each post, calls the blocks that match the
 * name and sender. Delivery is synchronous: the blocks run on the posting thread, outside the
 * lock, before the post returns. Observers and senders are held weakly, with raw addresses kept
 * beside them for matching, and registrations whose observer or tracked sender has died are swept
 * out at the next post.
 */
#include "platform/foundation/NSNotificationCenter.h"

NSNotificationCenter& NSNotificationCenter::defaultCenter()
{
    // Never destroyed: observers may remove themselves from destructors run at exit.
    static auto* center = new NSNotificationCenter();
    return *center;
}

void NSNotificationCenter::add(const std::shared_ptr<NSObject>& observer, std::string name, const NSObject* object, Block block)
{
    if (!observer)
        return;
    auto registration = std::make_shared<Registration>();
    registration->observer = observer;
    // The plain address still identifies the observer when it removes itself from its destructor,
    // at which point the weak pointer has already expired.
    registration->observerIdentity = observer.get();
    registration->name = std::move(name);
    registration->object = object;
    if (object) {
        registration->objectAlive = object->weak_from_this();
        // An object not owned by a shared_ptr gives an empty weak pointer from the start.
        // Recording that keeps the sweep from taking such a sender for dead.
        registration->objectTracked = !registration->objectAlive.expired();
    }
    registration->block = std::move(block);
    std::lock_guard lock(mutex_);
    registrations_.push_back(std::move(registration));
}

std::shared_ptr<NSObject> NSNotificationCenter::addObserverForName(std::string name, const NSObject* object, Block block)
{
    auto token = alloc_init<NSObject>();
    // The center holds the token only weakly, so the caller must keep it: dropping the last
    // reference ends the registration.
    add(token, std::move(name), object, std::move(block));
    return token;
}

void NSNotificationCenter::removeObserver(const NSObject* observer)
{
    // An empty name and a null object act as wildcards, so this removes the observer's
    // registrations for all names and senders.
    removeObserver(observer, {}, nullptr);
}

void NSNotificationCenter::removeObserver(const NSObject* observer, std::string_view name, const NSObject* object)
{
    if (!observer)
        return;
    // Declared before the lock, so it is destroyed after it. Releasing a block can run destructors
    // that call back into the center, which would need the mutex again.
    std::vector<std::shared_ptr<Registration>> removed; // released after unlocking
    std::lock_guard lock(mutex_);
    std::erase_if(registrations_, [&](const std::shared_ptr<Registration>& registration) {
        bool match = registration->observerIdentity == observer
            && (name.empty() || registration->name == name)
            && (!object || registration->object == object);
        if (match) {
            registration->removed = true;
            removed.push_back(registration);
        }
        return match;
    });
}

void NSNotificationCenter::postNotification(const NSNotification& notification)
{
    // Deliver from a snapshot so observers may add and remove during delivery;
    // the `removed` flag keeps a removed observer from hearing the rest.
    std::vector<std::shared_ptr<Registration>> snapshot;
    {
        std::lock_guard lock(mutex_);
        // Sweeping before matching also keeps a new object that lands at a dead sender's address
        // from matching the old registration.
        std::erase_if(registrations_, [](const std::shared_ptr<Registration>& registration) {
            return registration->observer.expired() || (registration->objectTracked && registration->objectAlive.expired());
        });
        for (auto& registration : registrations_) {
            // A registration with an empty name hears all names, and one with a null object hears
            // all senders.
            if (!registration->name.empty() && registration->name != notification.name)
                continue;
            if (registration->object && registration->object != notification.object.get())
                continue;
            snapshot.push_back(registration);
        }
    }
    for (auto& registration : snapshot) {
        if (registration->removed)
            continue;
        // The strong reference keeps the observer alive until its block has returned, even if its
        // other owners let go meanwhile.
        auto observer = registration->observer.lock();
        if (!observer)
            continue;
        registration->block(notification);
    }
}

void NSNotificationCenter::postNotificationName(std::string name, std::shared_ptr<NSObject> object, Dictionary userInfo)
{
    postNotification(NSNotification { std::move(name), std::move(object), std::move(userInfo) });
}
