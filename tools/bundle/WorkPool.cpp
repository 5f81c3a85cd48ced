/*
 * Spreads indexed jobs over threads that draw the next index from a shared counter, so slow jobs
 * do not hold up the rest.
 */
#include "WorkPool.h"

#include <algorithm>
#include <atomic>
#include <thread>

std::vector<std::string> runOnEveryCore(std::size_t count, std::function<std::string(std::size_t)> const& work)
{
    // One slot per index lets threads write without a lock.
    std::vector<std::string> errors(count);
    std::atomic<std::size_t> next { 0 };
    // hardware_concurrency may return 0 when unknown.
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < threads; ++i) {
        workers.emplace_back([&] {
            for (std::size_t index = next++; index < count; index = next++)
                errors[index] = work(index);
        });
    }
    for (auto& worker : workers)
        worker.join();
    std::erase_if(errors, [](std::string const& text) { return text.empty(); });
    return errors;
}
