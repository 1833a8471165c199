// CPU time of the calling thread: on a shared machine it is far steadier
// than wall time, and what the benchmarks measure (database, engine,
// painting) runs on the thread that asks.
#pragma once

#include <ctime>

namespace bench {

inline double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace bench
