#include "AudioScenario.h"
#include "ReferenceKernel.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
template <typename Body>
double secondsOf (Body&& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

/** processBlock and the reference kernel on the same blocks, in turns of about
    8192 frames each, so that both see the same machine load; reported per
    stereo frame, with our time as a multiple of the reference's. */
void processBlock (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const auto gliding = state.range (1) != 0;
    const auto analyser = state.range (2) != 0;

    FilterAudioProcessor processor;
    scenario::prepare (processor, blockSize, analyser);
    scenario::ProcessorRun ours (processor, blockSize, gliding);
    ReferenceKernel reference (blockSize, gliding);
    juce::ScopedNoDenormals noDenormals;

    const auto blocksPerTurn = std::max (1, 8192 / blockSize);
    auto oursSeconds = 0.0, referenceSeconds = 0.0;
    long long frames = 0;

    for (auto _ : state)
    {
        oursSeconds += secondsOf ([&]
        {
            for (int b = 0; b < blocksPerTurn; ++b)
                ours.processNextBlock();
        });

        referenceSeconds += secondsOf ([&]
        {
            for (int b = 0; b < blocksPerTurn; ++b)
                reference.processNextBlock();
        });

        benchmark::DoNotOptimize (ours.output());
        benchmark::DoNotOptimize (reference.firstOutput());
        frames += (long long) blocksPerTurn * blockSize;
    }

    const auto nsPerFrame = oursSeconds / (double) std::max (1LL, frames) * 1.0e9;
    const auto referenceNsPerFrame = referenceSeconds / (double) std::max (1LL, frames) * 1.0e9;
    state.counters["ns/frame"] = nsPerFrame;
    state.counters["core%@48k"] = nsPerFrame * 1.0e-9 * scenario::sampleRate * 100.0;
    state.counters["ref ns/frame"] = referenceNsPerFrame;
    state.counters["x ref"] = nsPerFrame / referenceNsPerFrame;
}

BENCHMARK (processBlock)->ArgNames ({ "block", "gliding", "analyser" })->ArgsProduct ({ { 64, 512 }, { 0, 1 }, { 1, 0 } });
} // namespace
