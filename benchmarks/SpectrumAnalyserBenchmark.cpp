#include "CpuTime.h"
#include "SpectrumAnalyser.h"

#include <benchmark/benchmark.h>

namespace
{
/** One update of one analyser; the display runs two of them 30 times a second. */
void spectrumAnalyserUpdate (benchmark::State& state)
{
    AnalyserTap tap;
    juce::Random random (1);

    for (auto& sample : tap.samples)
        sample = random.nextFloat() - 0.5f;

    tap.writePosition = 12345;
    zelkor::SpectrumAnalyser analyser;

    const auto seconds = cpuSecondsPerIteration (state, [&]
    {
        analyser.update (tap);
        benchmark::DoNotOptimize (analyser.smoothedDb.data());
    });

    constexpr auto updatesPerSecond = 2 * 30;
    state.counters["core%@2x30Hz"] = seconds * updatesPerSecond * 100.0;
}

BENCHMARK (spectrumAnalyserUpdate);
} // namespace
