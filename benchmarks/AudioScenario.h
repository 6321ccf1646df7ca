#pragma once

#include "PluginProcessor.h"

#include <cmath>
#include <vector>

/** The work every audio benchmark measures, so that all subjects get the same:
    stereo noise at 48 kHz through a 24 dB/oct high-pass at 1 kHz with 50 %
    resonance; sweeping, the cutoff target moves before every block along a
    logarithmic triangle from 250 to 1250 Hz and back once a second. */
namespace scenario
{
constexpr double sampleRate = 48000.0;
constexpr int numChannels = 2;
constexpr float steadyCutoff = 1000.0f;
constexpr float resonancePercent = 50.0f;

inline std::vector<float> noise (int numSamples, int seed)
{
    juce::Random random (seed);
    std::vector<float> samples ((size_t) numSamples);

    for (auto& s : samples)
        s = random.nextFloat() - 0.5f;

    return samples;
}

/** The cutoff target for the block that starts at this frame. */
inline float sweptCutoff (long long frame)
{
    const auto phase = std::fmod ((double) frame / sampleRate, 1.0);
    const auto triangle = phase < 0.5 ? 2.0 * phase : 2.0 - 2.0 * phase;
    return (float) (250.0 * std::pow (5.0, triangle));
}

/** The processor set up as the scenario says and prepared for the block size. */
inline void prepare (FilterAudioProcessor& processor, int blockSize, bool analyser)
{
    auto set = [&processor] (const char* id, float plainValue)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    };

    set ("cutoff", steadyCutoff);
    set ("resonance", resonancePercent);
    set ("slope", 2.0f);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.analyserActive = analyser;
}

/** Feeds a prepared processor block after block of the same noise. */
class ProcessorRun
{
public:
    ProcessorRun (FilterAudioProcessor& processorToRun, int blockSizeToUse, bool sweepCutoff)
        : processor (processorToRun), blockSize (blockSizeToUse), sweep (sweepCutoff),
          left (noise (blockSize, 1)), right (noise (blockSize, 2)), buffer (numChannels, blockSize),
          cutoff (processor.parameters.getRawParameterValue ("cutoff"))
    {
    }

    void processNextBlock()
    {
        if (sweep)
            cutoff->store (sweptCutoff (frame));

        buffer.copyFrom (0, 0, left.data(), blockSize);
        buffer.copyFrom (1, 0, right.data(), blockSize);
        processor.processBlock (buffer, midi);
        frame += blockSize;
    }

    const float* output() const { return buffer.getReadPointer (0); }

private:
    FilterAudioProcessor& processor;
    int blockSize;
    bool sweep;
    std::vector<float> left, right;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    std::atomic<float>* cutoff;
    long long frame = 0;
};
} // namespace scenario
