/*
 * Each address maps to its own recursive mutex, which a guard locks when made and finds again by
 * the same address to unlock.
 */
#include "platform/foundation/Synchronized.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

std::recursive_mutex& lockFor(const void* object)
{
    static std::mutex tableMutex;
    // Never destroyed: guards may run in destructors at exit.
    static auto* table = new std::unordered_map<const void*, std::unique_ptr<std::recursive_mutex>>();
    // Held for the lookup alone, so waiting on one object does not block guards of others.
    std::lock_guard guard(tableMutex);
    auto& slot = (*table)[object];
    if (!slot)
        slot = std::make_unique<std::recursive_mutex>();
    return *slot;
}

} // namespace

Synchronized::Synchronized(const void* object)
    : object_(object)
{
    lockFor(object_).lock();
}

Synchronized::~Synchronized()
{
    lockFor(object_).unlock();
}
