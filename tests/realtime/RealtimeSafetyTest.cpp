// The audio path in every state it can be in: each slope, gliding cutoff,
// resonance, mix, output and slope, the analyser capturing, block sizes from
// 0 to past the prepared size. In the RealtimeSanitizer build processBlock is a
// real-time context, and any allocation, lock or system call in it, or in
// anything it calls, stops the program.

#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int preparedBlockSize = 512;

void setParameter (FilterAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

class RealtimeSafety : public testing::Test
{
protected:
    void SetUp() override
    {
        processor.analyserActive = true;
        processor.prepareToPlay (sampleRate, preparedBlockSize);
    }

    /** Processes one block of a sine and tells whether every output sample is finite. */
    bool processBlockOf (int numSamples)
    {
        buffer.setSize (2, numSamples, false, false, true);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int n = 0; n < numSamples; ++n)
                buffer.setSample (ch, n, 0.5f * std::sin (0.03f * (float) (samplesProcessed + n)));

        processor.processBlock (buffer, midi);
        samplesProcessed += numSamples;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int n = 0; n < numSamples; ++n)
                if (! std::isfinite (buffer.getSample (ch, n)))
                    return false;

        return true;
    }

    FilterAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, 4 * preparedBlockSize };
    juce::MidiBuffer midi;
    int samplesProcessed = 0;
};
} // namespace

TEST_F (RealtimeSafety, EverySlopeSteadyAndGliding)
{
    const int blockSizes[] = { preparedBlockSize, 1, 0, 37, 4 * preparedBlockSize };

    for (int slope = 0; slope < 3; ++slope)
    {
        setParameter (processor, "slope", (float) slope);

        for (const auto target : { 8000.0f, 40.0f, 19000.0f })
        {
            setParameter (processor, "cutoff", target);
            setParameter (processor, "resonance", target > 1000.0f ? 100.0f : 30.0f);
            setParameter (processor, "mix", target > 1000.0f ? 40.0f : 100.0f);
            setParameter (processor, "output", target > 1000.0f ? -24.0f : 24.0f);

            // The first blocks glide, the later ones run steady.
            for (int round = 0; round < 4; ++round)
                for (const auto size : blockSizes)
                    ASSERT_TRUE (processBlockOf (size)) << "slope " << slope << ", block of " << size;
        }
    }

    // Every block reached the analyser's capture rings.
    EXPECT_EQ (processor.inputTap.writePosition.load(), samplesProcessed);
    EXPECT_EQ (processor.outputTap.writePosition.load(), samplesProcessed);
}

TEST_F (RealtimeSafety, FirstBlockAfterAHostsStopStartsAfresh)
{
    setParameter (processor, "cutoff", 19000.0f);
    ASSERT_TRUE (processBlockOf (preparedBlockSize));

    // Mid-glide: the next block clears the filters and ends every glide before it plays.
    setParameter (processor, "cutoff", 40.0f);
    ASSERT_TRUE (processBlockOf (37));
    processor.reset();
    ASSERT_TRUE (processBlockOf (preparedBlockSize));
}
