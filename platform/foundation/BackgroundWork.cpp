#include "platform/foundation/BackgroundWork.h"

#include "platform/foundation/NSRunLoop.h"

#include <atomic>
#include <utility>

namespace {

std::atomic<int> g_outstanding { 0 };
std::atomic<int> g_watches { 0 };
// The work the calling thread is doing (BackgroundWork::doHere).
thread_local BackgroundWork* t_doing = nullptr;

void beginOne()
{
    g_outstanding.fetch_add(1);
}

void endOne()
{
    if (g_outstanding.fetch_sub(1) == 1 && g_watches.load() > 0)
        NSRunLoop::mainRunLoop().post([] { });
}

} // namespace

BackgroundWork::BackgroundWork()
{
    beginOne();
}

BackgroundWork::~BackgroundWork()
{
    end();
}

BackgroundWork::BackgroundWork(BackgroundWork&& other) noexcept
    : counted_(std::exchange(other.counted_, false))
    , held_(std::exchange(other.held_, false))
{
}

BackgroundWork& BackgroundWork::operator=(BackgroundWork&& other) noexcept
{
    if (this != &other) {
        end();
        counted_ = std::exchange(other.counted_, false);
        held_ = std::exchange(other.held_, false);
    }
    return *this;
}

void BackgroundWork::end()
{
    // Work that ends while held was taken out of the count already.
    if (std::exchange(counted_, false) && !held_)
        endOne();
}

void BackgroundWork::doHere(const std::function<void()>& body)
{
    struct Doing {
        BackgroundWork* previous;
        ~Doing() { t_doing = previous; }
    } doing { std::exchange(t_doing, this) };
    body();
}

int BackgroundWork::outstanding()
{
    return g_outstanding.load();
}

BackgroundWork::Held::Held()
{
    BackgroundWork* work = t_doing;
    if (!work || !work->counted_ || work->held_)
        return;
    work->held_ = true;
    released_ = work;
    endOne();
}

BackgroundWork::Held::~Held()
{
    if (!released_)
        return;
    released_->held_ = false;
    if (released_->counted_)
        beginOne();
}

BackgroundWork::Watch::Watch()
{
    g_watches.fetch_add(1);
}

BackgroundWork::Watch::~Watch()
{
    g_watches.fetch_sub(1);
}
