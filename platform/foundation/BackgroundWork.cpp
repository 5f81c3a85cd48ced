#include "platform/foundation/BackgroundWork.h"

#include "platform/foundation/NSRunLoop.h"

#include <atomic>
#include <utility>

namespace {

std::atomic<int> g_outstanding { 0 };
std::atomic<int> g_watches { 0 };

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
{
}

BackgroundWork& BackgroundWork::operator=(BackgroundWork&& other) noexcept
{
    if (this != &other) {
        end();
        counted_ = std::exchange(other.counted_, false);
    }
    return *this;
}

void BackgroundWork::end()
{
    if (std::exchange(counted_, false))
        endOne();
}

int BackgroundWork::outstanding()
{
    return g_outstanding.load();
}

BackgroundWork::Held::Held()
{
    endOne();
}

BackgroundWork::Held::~Held()
{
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
