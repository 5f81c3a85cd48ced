// Start-up of the full demo bundle in a fresh home up to the first organ
// picture (the end of the first image preparation), and the process's peak
// memory by then. One launch per process, since the application's singletons
// live as long as it does; bench/startup.sh runs it a few times.
//   build-bench/bench/app/startup_measure

#include "bench/support/LaunchedAtlas.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

int main()
{
    auto start = std::chrono::steady_clock::now();
    LaunchedAtlas atlas("/tmp/velmora-startup-XXXXXX", HeadlessHost::Options {});
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("first organ picture after %.3f s; peak memory %.1f MB\n", seconds, usage.ru_maxrss / 1024.0);
    return 0;
}
