/*
 * Joins a POSIX clock's seconds and nanoseconds: 2 and 500000000 give 2.5.
 */
#include "platform/foundation/CPUTime.h"

double cpuSeconds(clockid_t clock)
{
    timespec time {};
    clock_gettime(clock, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}
