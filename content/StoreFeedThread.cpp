#include "content/StoreFeedThread.h"

#include "platform/foundation/BackgroundWork.h"

#include <mutex>
#include <thread>

namespace {

// Never destroyed: the exit handler that joins the thread may run after this
// file's statics would have gone.
struct Holder {
    std::mutex mutex;
    std::thread thread;
    std::function<void()> stop;
};

Holder& holder()
{
    static auto* shared = new Holder();
    return *shared;
}

void joinOrLetGo(std::thread& thread)
{
    if (!thread.joinable())
        return;
    // The thread may hold the last reference to the store, which then ends
    // on it and asks for this.
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else
        thread.join();
}

} // namespace

void StoreFeedThread::start(std::function<void()> work)
{
    std::thread previous;
    {
        std::lock_guard lock(holder().mutex);
        previous = std::move(holder().thread);
    }
    joinOrLetGo(previous);
    std::lock_guard lock(holder().mutex);
    holder().thread = std::thread([work = std::move(work), counted = BackgroundWork()]() mutable { counted.doHere(work); });
}

void StoreFeedThread::setStop(std::function<void()> stop)
{
    std::lock_guard lock(holder().mutex);
    holder().stop = std::move(stop);
}

void StoreFeedThread::join()
{
    std::thread thread;
    {
        std::lock_guard lock(holder().mutex);
        thread = std::move(holder().thread);
    }
    joinOrLetGo(thread);
    std::function<void()> stop;
    {
        std::lock_guard lock(holder().mutex);
        stop = std::move(holder().stop);
        holder().stop = nullptr;
    }
    if (stop)
        stop();
}
