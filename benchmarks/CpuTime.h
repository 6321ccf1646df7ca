#pragma once

#include <benchmark/benchmark.h>

#include <ctime>

/** Runs the benchmark's timed loop around body and returns the processor time of one
    iteration. The library only reports rates with a unit suffix, so the per-frame and
    share-of-a-core counters are derived from this instead. */
template <typename Body>
double cpuSecondsPerIteration (benchmark::State& state, Body&& body)
{
    const auto start = std::clock();

    for (auto _ : state)
        body();

    const auto elapsed = (double) (std::clock() - start) / CLOCKS_PER_SEC;
    return elapsed / (double) std::max<benchmark::IterationCount> (1, state.iterations());
}

/** Processor time used so far by the clock's subject, in seconds: the whole process
    (all its threads) or only the calling thread. */
inline double cpuSeconds (clockid_t clock)
{
    timespec now {};
    clock_gettime (clock, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

inline double processCpuSeconds() { return cpuSeconds (CLOCK_PROCESS_CPUTIME_ID); }
inline double threadCpuSeconds() { return cpuSeconds (CLOCK_THREAD_CPUTIME_ID); }
