#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Peak and RMS level over every sample of every channel seen so far. */
class SignalLevel
{
public:
    void add (const juce::AudioBuffer<float>& block, int numSamples);

    /** In dBFS; minus infinity for silence. */
    double peakDecibels() const;
    double rmsDecibels() const;

    /** E.g. "peak -3.0 dBFS, RMS -15.2 dBFS". */
    juce::String describe() const;

private:
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    juce::int64 numValues = 0;
};
