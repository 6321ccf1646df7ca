#include "ProcessorRig.h"

#include <cmath>

void setParameter (FilterAudioProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void applySettings (FilterAudioProcessor& processor, const EngineSettings& settings)
{
    setParameter (processor, "cutoff", settings.cutoff);
    setParameter (processor, "resonance", settings.resonance);
    setParameter (processor, "slope", settings.slope);
    setParameter (processor, "mix", settings.mix);
    setParameter (processor, "output", settings.output);
}

std::unique_ptr<FilterAudioProcessor> makePreparedProcessor (const EngineSettings& settings, double sampleRate,
                                                             int numChannels, int blockSize)
{
    auto processor = std::make_unique<FilterAudioProcessor>();
    const auto channelSet = juce::AudioChannelSet::canonicalChannelSet (numChannels);
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channelSet);
    layout.outputBuses.add (channelSet);
    processor->setBusesLayout (layout);

    applySettings (*processor, settings);
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    return processor;
}

void processInBlocks (FilterAudioProcessor& processor, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                        std::min (blockSize, buffer.getNumSamples() - start));
        processor.processBlock (block, midi);
    }
}

juce::AudioBuffer<float> processed (FilterAudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                    int blockSize)
{
    auto output = input;
    processInBlocks (processor, output, blockSize);
    return output;
}

juce::AudioBuffer<float> noiseBuffer (int numChannels, int numSamples, float amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int ch = 0; ch < numChannels; ++ch)
        for (int n = 0; n < numSamples; ++n)
            buffer.setSample (ch, n, amplitude * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

juce::AudioBuffer<float> sineBuffer (int numChannels, int numSamples, double frequency, double sampleRate,
                                     float amplitude)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    const auto omega = 2.0 * M_PI * frequency / sampleRate;

    for (int ch = 0; ch < numChannels; ++ch)
        for (int n = 0; n < numSamples; ++n)
            buffer.setSample (ch, n, amplitude * (float) std::cos (omega * n + ch));

    return buffer;
}

float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int firstSample)
{
    auto largest = 0.0f;

    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int n = firstSample; n < a.getNumSamples(); ++n)
        {
            // A NaN anywhere must show as a failure, not vanish in the comparison.
            const auto difference = std::abs (a.getSample (ch, n) - b.getSample (ch, n));
            largest = std::isnan (difference) ? difference : std::max (largest, difference);
        }

    return largest;
}
