#include "FilterDesign.h"
#include "PluginProcessor.h"

#include "CpuTime.h"

#include <benchmark/benchmark.h>

#include <array>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int numChannels = 2;

/** Per-frame cost, and the share of one core that it means at 48 kHz. */
void reportPerFrame (benchmark::State& state, double secondsPerIteration, int framesPerIteration)
{
    const auto secondsPerFrame = secondsPerIteration / framesPerIteration;
    state.counters["ns/frame"] = secondsPerFrame * 1.0e9;
    state.counters["core%@48k"] = secondsPerFrame * sampleRate * 100.0;
}

juce::AudioBuffer<float> noise (int numSamples)
{
    juce::Random random (1);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int n = 0; n < numSamples; ++n)
            buffer.setSample (ch, n, random.nextFloat() - 0.5f);

    return buffer;
}

void setParameter (FilterAudioProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

/** The processor as it runs with the editor open: 24 dB/oct, resonant, part mixed,
    feeding the analyser. Gliding, the cutoff gets a new target before every block,
    so every sample retunes all four filters. */
void processBlock (benchmark::State& state, bool gliding)
{
    const auto blockSize = (int) state.range (0);
    FilterAudioProcessor processor;
    setParameter (processor, "cutoff", 800.0f);
    setParameter (processor, "resonance", 50.0f);
    setParameter (processor, "slope", 2.0f);
    setParameter (processor, "mix", 80.0f);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.analyserActive = true;

    const auto input = noise (blockSize);
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    auto* cutoff = processor.parameters.getRawParameterValue ("cutoff");
    auto upwards = false;

    const auto seconds = cpuSecondsPerIteration (state, [&]
    {
        if (gliding)
            cutoff->store ((upwards = ! upwards) ? 2000.0f : 500.0f);

        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, input, ch, 0, blockSize);

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    });

    reportPerFrame (state, seconds, blockSize);
}

BENCHMARK_CAPTURE (processBlock, steady, false)->Arg (64)->Arg (512);
BENCHMARK_CAPTURE (processBlock, gliding, true)->Arg (64)->Arg (512);

//==============================================================================
/** The same per-sample arithmetic as the steady signal path, written out with fixed
    coefficients and plain arrays: what processBlock costs above this is its overhead. */
class ReferenceKernel
{
public:
    ReferenceKernel()
    {
        const auto g = (float) std::tan (juce::MathConstants<double>::pi * 800.0 / sampleRate);
        onePoleGain = g / (1.0f + g);
        hp12 = StateVariable (g, filterdesign::secondOrderQ (0.5f));
        hp24a = StateVariable (g, filterdesign::fourthOrderLowerQ);
        hp24b = StateVariable (g, filterdesign::fourthOrderUpperQ (0.5f));
    }

    void process (juce::AudioBuffer<float>& buffer, float* inputTap, float* outputTap)
    {
        constexpr float w6 = 0.0f, w12 = 0.0f, w24 = 1.0f, mix = 0.8f, gain = 1.0f;
        auto* const* channels = buffer.getArrayOfWritePointers();

        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            auto inputSum = 0.0f, outputSum = 0.0f;

            for (int ch = 0; ch < numChannels; ++ch)
            {
                const auto x = channels[ch][n];
                const auto v = onePoleGain * (x - onePoleState[(size_t) ch]);
                const auto lowPass = v + onePoleState[(size_t) ch];
                onePoleState[(size_t) ch] = lowPass + v;

                const auto wet = w6 * (x - lowPass) + w12 * hp12.process (ch, x)
                                 + w24 * hp24b.process (ch, hp24a.process (ch, x));
                const auto out = gain * (x + mix * (wet - x));
                channels[ch][n] = out;
                inputSum += x;
                outputSum += out;
            }

            inputTap[n & 8191] = inputSum * 0.5f;
            outputTap[n & 8191] = outputSum * 0.5f;
        }
    }

private:
    struct StateVariable
    {
        StateVariable() = default;
        StateVariable (float gain, float q) : g (gain), r2 (1.0f / q), h (1.0f / (1.0f + r2 * gain + gain * gain)) {}

        float process (int ch, float x)
        {
            auto& s1 = state1[(size_t) ch];
            auto& s2 = state2[(size_t) ch];
            const auto highPass = h * (x - s1 * (g + r2) - s2);
            const auto bandPass = highPass * g + s1;
            s1 = highPass * g + bandPass;
            const auto lowPass = bandPass * g + s2;
            s2 = bandPass * g + lowPass;
            return highPass;
        }

        float g = 0, r2 = 0, h = 0;
        std::array<float, numChannels> state1 {}, state2 {};
    };

    float onePoleGain = 0;
    std::array<float, numChannels> onePoleState {};
    StateVariable hp12, hp24a, hp24b;
};

void referenceKernel (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    ReferenceKernel kernel;
    std::vector<float> inputTap (8192), outputTap (8192);
    const auto input = noise (blockSize);
    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::ScopedNoDenormals noDenormals;

    const auto seconds = cpuSecondsPerIteration (state, [&]
    {
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.copyFrom (ch, 0, input, ch, 0, blockSize);

        kernel.process (buffer, inputTap.data(), outputTap.data());
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::DoNotOptimize (outputTap.data());
    });

    reportPerFrame (state, seconds, blockSize);
}

BENCHMARK (referenceKernel)->Arg (64)->Arg (512);
} // namespace
