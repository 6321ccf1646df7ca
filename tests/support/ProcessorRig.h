#pragma once

#include "PluginProcessor.h"

#include <memory>
#include <vector>

/** Plain parameter values, in the parameters' own units. */
struct EngineSettings
{
    float cutoff = 20.0f;
    float resonance = 0.0f;
    float slope = 0.0f;
    float mix = 100.0f;
    float output = 0.0f;
};

/** Sets a parameter as a host would, from its plain value. */
void setParameter (FilterAudioProcessor& processor, const juce::String& id, float plainValue);

void applySettings (FilterAudioProcessor& processor, const EngineSettings& settings);

/** A processor holding the settings from the start, prepared as a host would,
    so that nothing glides. */
std::unique_ptr<FilterAudioProcessor> makePreparedProcessor (const EngineSettings& settings, double sampleRate,
                                                             int numChannels = 2, int blockSize = 512);

/** Runs the whole buffer through the processor in place, in consecutive blocks. */
void processInBlocks (FilterAudioProcessor& processor, juce::AudioBuffer<float>& buffer, int blockSize);

/** A copy of the buffer after running it through the processor. */
juce::AudioBuffer<float> processed (FilterAudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                    int blockSize = 512);

/** Uniform noise in [-amplitude, amplitude], the same for a given seed. */
juce::AudioBuffer<float> noiseBuffer (int numChannels, int numSamples, float amplitude, juce::int64 seed);

/** A sine of the given frequency on every channel, channel c shifted by c radians. */
juce::AudioBuffer<float> sineBuffer (int numChannels, int numSamples, double frequency, double sampleRate,
                                     float amplitude = 1.0f);

/** Largest absolute difference between two buffers of the same shape,
    over the samples from firstSample on. */
float maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int firstSample = 0);
