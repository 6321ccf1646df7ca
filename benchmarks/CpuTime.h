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
