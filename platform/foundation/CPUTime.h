#pragma once

#include <ctime>

// CPU seconds spent by the process (CLOCK_PROCESS_CPUTIME_ID) or the calling
// thread (CLOCK_THREAD_CPUTIME_ID) so far: what the program itself costs,
// apart from the time it waits for a processor on a busy machine.
double cpuSeconds(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID);
