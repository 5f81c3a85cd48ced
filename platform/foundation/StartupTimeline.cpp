/*
 * Event times are appended to one file, each event name at most once per run, under a single lock.
 * An ordinary mark is written at once, while markNextFrame only stores a name that frameShown
 * writes after "first-frame".
 */
#include "platform/foundation/StartupTimeline.h"

#include "platform/foundation/CPUTime.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <time.h>

namespace {

struct Timeline {
    std::mutex lock;
    FILE* file { nullptr };
    std::set<std::string> marked;
    std::string waitingForFrame;
};

// Made at the first mark; null when no file is asked for, for good.
Timeline* timeline()
{
    static Timeline* const shared = []() -> Timeline* {
        const char* path = std::getenv("VELMORA_TIMELINE");
        if (!path || !*path)
            return nullptr;
        // Appending keeps the lines of earlier runs. A file that cannot be opened turns marking
        // off for the rest of the run.
        FILE* file = std::fopen(path, "a");
        if (!file)
            return nullptr;
        auto* made = new Timeline;
        made->file = file;
        return made;
    }();
    return shared;
}

// The caller holds line.lock, which is not recursive; frameShown relies on this to write two
// events under one hold.
void markLocked(Timeline& line, const std::string& event)
{
    if (!line.marked.insert(event).second)
        return;
    // The wall clock: the benchmark compares it with the moment it started the program.
    double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::fprintf(line.file, "%s %.6f %.6f %.6f\n", event.c_str(), now, cpuSeconds(CLOCK_THREAD_CPUTIME_ID), cpuSeconds(CLOCK_PROCESS_CPUTIME_ID));
    // Flushed per line, so what was marked survives a later crash.
    std::fflush(line.file);
}

}

void StartupTimeline::mark(const char* event)
{
    if (auto* line = timeline()) {
        std::lock_guard hold(line->lock);
        markLocked(*line, event);
    }
}

void StartupTimeline::markNextFrame(const char* event)
{
    if (auto* line = timeline()) {
        std::lock_guard hold(line->lock);
        // One name waits at a time: a second call before the next frame replaces the first.
        if (!line->marked.count(event))
            line->waitingForFrame = event;
    }
}

void StartupTimeline::frameShown()
{
    if (auto* line = timeline()) {
        std::lock_guard hold(line->lock);
        markLocked(*line, "first-frame");
        if (!line->waitingForFrame.empty()) {
            markLocked(*line, line->waitingForFrame);
            line->waitingForFrame.clear();
        }
    }
}
