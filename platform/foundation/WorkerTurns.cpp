/*
 * Keeps one process-wide tally in a relaxed atomic, so counting a turn takes no lock.
 */
#include "platform/foundation/WorkerTurns.h"

#include <atomic>

namespace {
std::atomic<uint64_t> g_turns { 0 };
}

void WorkerTurns::count()
{
    g_turns.fetch_add(1, std::memory_order_relaxed);
}

uint64_t WorkerTurns::total()
{
    return g_turns.load(std::memory_order_relaxed);
}
