/*
 * Checks which observers the default notification center calls, on which thread, and what happens
 * when observers or senders go away. Tests register listeners, post, and then read what the
 * listeners recorded; this works without waiting because delivery ends before the post returns.
 * The center is shared by the tests, so the fixture keeps the listeners it hands out and removes
 * them afterwards. Listeners that must die during a test need that extra reference dropped, or
 * must be made without the fixture.
 */
#include "platform/foundation/NSNotificationCenter.h"

#include <gtest/gtest.h>

#include <new>
#include <thread>

namespace {

class Listener : public NSObject {
public:
    void heard(const NSNotification& notification)
    {
        names_.push_back(notification.name);
        lastUserInfo_ = notification.userInfo;
        thread_ = std::this_thread::get_id();
        // Runs last, so the notification is already recorded when the callback removes observers
        // or releases listeners.
        if (onHear_)
            onHear_();
    }
    void poked() { ++pokes_; }

    std::vector<std::string> names_;
    Dictionary lastUserInfo_;
    std::thread::id thread_;
    std::function<void()> onHear_;
    int pokes_ { 0 };
};

class NotificationCenter : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (auto& listener : listeners_)
            center().removeObserver(listener.get());
    }
    // The fixture keeps a second reference, so a listener outlives the test's own variable until
    // it is taken out of listeners_.
    std::shared_ptr<Listener> listener()
    {
        listeners_.push_back(alloc_init<Listener>());
        return listeners_.back();
    }
    NSNotificationCenter& center() { return NSNotificationCenter::defaultCenter(); }
    std::vector<std::shared_ptr<Listener>> listeners_;
};

TEST_F(NotificationCenter, DeliversByNameAndSenderWithUserInfo)
{
    auto sender = alloc_init<NSObject>();
    auto other = alloc_init<NSObject>();
    auto anySender = listener();
    auto onlySender = listener();
    auto everything = listener();
    center().addObserver(anySender, &Listener::heard, "PinAdded");
    center().addObserver(onlySender, &Listener::heard, "PinAdded", sender.get());
    // An empty name observes every name: this listener hears all three posts, while the one bound
    // to the sender hears just the first.
    center().addObserver(everything, &Listener::heard, "");

    center().postNotificationName("PinAdded", sender, Dictionary { { "pin", 3 } });
    center().postNotificationName("PinAdded", other);
    center().postNotificationName("NoteSaved");

    EXPECT_EQ(anySender->names_, (std::vector<std::string> { "PinAdded", "PinAdded" }));
    EXPECT_EQ(onlySender->names_, (std::vector<std::string> { "PinAdded" }));
    EXPECT_EQ(onlySender->lastUserInfo_["pin"].intValue(), 3);
    EXPECT_EQ(everything->names_.size(), 3u);
}

TEST_F(NotificationCenter, RemovalDuringDeliveryIsSafe)
{
    auto first = listener();
    auto second = listener();
    auto third = listener();
    center().addObserver(first, &Listener::heard, "Close");
    center().addObserver(second, &Listener::heard, "Close");
    center().addObserver(third, &Listener::heard, "Close");
    // The first removes itself and the second, and drops the third's last reference.
    std::weak_ptr<Listener> thirdWatch = third;
    // pop_back() takes away the fixture's reference to the third listener because that one was
    // made last; the reset then drops the test's own. The first stays alive through its own
    // callback, as listeners_ still holds it.
    first->onHear_ = [&, raw = first.get()] {
        center().removeObserver(raw);
        center().removeObserver(second.get());
        listeners_.pop_back();
        third.reset();
    };
    center().postNotificationName("Close");
    EXPECT_EQ(first->names_.size(), 1u);
    EXPECT_TRUE(second->names_.empty()) << "removed before its turn";
    // Nothing in the center may keep the third alive once the post has returned, not even a
    // reference taken for the delivery.
    EXPECT_TRUE(thirdWatch.expired());

    center().postNotificationName("Close");
    EXPECT_EQ(first->names_.size(), 1u);
}

TEST_F(NotificationCenter, RemoveByNameKeepsOtherNames)
{
    auto l = listener();
    center().addObserver(l, &Listener::poked, "A");
    center().addObserver(l, &Listener::poked, "B");
    center().removeObserver(l.get(), "A");
    center().postNotificationName("A");
    center().postNotificationName("B");
    EXPECT_EQ(l->pokes_, 1);
}

TEST_F(NotificationCenter, ObserverThatHasGoneIsSkipped)
{
    // Made without listener(), whose stored reference would keep it alive past the reset.
    auto gone = alloc_init<Listener>();
    center().addObserver(gone, &Listener::poked, "A");
    gone.reset();
    center().postNotificationName("A"); // must not crash
    int blockCalls = 0;
    // An observation by block lasts until its token is removed, so of the two posts that follow
    // just the first is counted.
    auto token = center().addObserverForName("A", nullptr, [&](const NSNotification&) { ++blockCalls; });
    center().postNotificationName("A");
    center().removeObserver(token.get());
    center().postNotificationName("A");
    EXPECT_EQ(blockCalls, 1);
}

// Makes every sender in the same storage, so the next sender lives at the
// address of the one that has gone (what the heap often does once an object
// made apart from its count block is freed).
std::shared_ptr<NSObject> senderInTheSameSlot()
{
    // One slot means one sender at a time: the earlier must be gone before the next is made. The
    // deleter runs the destructor alone, as static storage is not to be freed.
    alignas(NSObject) static unsigned char slot[sizeof(NSObject)];
    return std::shared_ptr<NSObject>(new (slot) NSObject(), [](NSObject* object) { object->~NSObject(); });
}

TEST_F(NotificationCenter, ObservationOfOneSenderEndsWhenTheSenderGoes)
{
    auto watcher = listener();
    auto first = senderInTheSameSlot();
    const NSObject* firstAddress = first.get();
    center().addObserver(watcher, &Listener::poked, "Done", first.get());
    first.reset();
    auto second = senderInTheSameSlot();
    // Without the same address the test would pass and prove nothing. With it, a center comparing
    // bare addresses would take the second sender for the first and poke the watcher.
    ASSERT_EQ(second.get(), firstAddress);
    center().postNotificationName("Done", second);
    EXPECT_EQ(watcher->pokes_, 0);
}

TEST_F(NotificationCenter, DeliveryHappensOnThePostingThread)
{
    auto l = listener();
    center().addObserver(l, &Listener::heard, "Fetched");
    std::thread::id worker;
    std::thread thread([&] {
        worker = std::this_thread::get_id();
        center().postNotificationName("Fetched");
    });
    // Joining first makes it sound to read here what the worker thread wrote, both its id and the
    // listener's record.
    thread.join();
    ASSERT_EQ(l->names_.size(), 1u) << "delivered before the post returned";
    EXPECT_EQ(l->thread_, worker);
}

} // namespace
