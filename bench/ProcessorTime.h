// Processor time read from one of the system's clocks, for benchmarks that must tell work from
// waiting on a shared machine.
#pragma once

#include <time.h>

// Seconds of processor time so far on `clock` (CLOCK_THREAD_CPUTIME_ID for the calling thread,
// CLOCK_PROCESS_CPUTIME_ID for all of the process's threads).
inline double processorSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}
