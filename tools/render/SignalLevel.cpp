/*
 * Accumulates, over every channel and sample it is given, the largest absolute sample and the sum
 * of squares, then reports both in dBFS, with silence as -inf.
 */
#include "SignalLevel.h"

#include <cmath>
#include <limits>

namespace
{
double toDecibels (double gain)
{
    return juce::Decibels::gainToDecibels (gain, -std::numeric_limits<double>::infinity());
}

juce::String decibelText (double decibels)
{
    return (std::isinf (decibels) ? juce::String ("-inf") : juce::String (decibels, 1)) + " dBFS";
}
} // namespace

void SignalLevel::add (const juce::AudioBuffer<float>& block, int numSamples)
{
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
    {
        const auto* samples = block.getReadPointer (channel);

        for (int i = 0; i < numSamples; ++i)
        {
            peak = std::max (peak, std::abs (samples[i]));
            // Summed in double, so small squares still count once the total has grown large.
            sumOfSquares += (double) samples[i] * (double) samples[i];
        }
    }

    // RMS averages over channel-samples: a stereo block of 512 samples adds 1024.
    numValues += (juce::int64) block.getNumChannels() * numSamples;
}

double SignalLevel::peakDecibels() const
{
    return toDecibels ((double) peak);
}

double SignalLevel::rmsDecibels() const
{
    // With nothing added yet, RMS is reported as -inf rather than dividing by zero.
    return numValues > 0 ? toDecibels (std::sqrt (sumOfSquares / (double) numValues)) : toDecibels (0.0);
}

juce::String SignalLevel::describe() const
{
    return "peak " + decibelText (peakDecibels()) + ", RMS " + decibelText (rmsDecibels());
}
