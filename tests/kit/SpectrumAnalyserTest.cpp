#include "SpectrumAnalyser.h"
#include "../support/CaseNames.h"
#include "../support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace
{
constexpr int fftSize = zelkor::SpectrumAnalyser::fftSize;

/** A full-scale sine that completes exactly `bin` cycles in one analysis frame. */
float binCentredSine (int bin, int n)
{
    return (float) std::sin (2.0 * M_PI * bin * n / fftSize + 0.3);
}

/** Stores the newest samples so that they end at the given write position, then publishes them. */
void publish (AnalyserTap& tap, int endPosition, const std::function<float (int)>& newest)
{
    for (int n = 0; n < fftSize; ++n)
        tap.samples[((juce::uint32) endPosition - (juce::uint32) (fftSize - n)) & AnalyserTap::mask] = newest (n);

    tap.writePosition.store (endPosition, std::memory_order_release);
}

struct SineCase
{
    int bin;
    int endPosition;
};

void PrintTo (const SineCase& c, std::ostream* os)
{
    *os << "bin " << c.bin << " ending at " << c.endPosition;
}

class BinCentredSine : public testing::TestWithParam<SineCase>
{
};

TEST_P (BinCentredSine, ReadsZeroDecibelsInItsBinOnTheFirstUpdate)
{
    const auto [bin, endPosition] = GetParam();
    AnalyserTap tap;
    zelkor::SpectrumAnalyser analyser;

    // Older samples in the ring must not reach the frame.
    for (auto& sample : tap.samples)
        sample = 0.5f;

    publish (tap, endPosition, [bin = bin] (int n) { return binCentredSine (bin, n); });
    analyser.update (tap);

    EXPECT_NEAR (analyser.smoothedDb[(size_t) bin], 0.0f, 0.01f);
    // Through a Hann window the neighbours sit 6 dB down and the rest of the band stays far below.
    EXPECT_NEAR (analyser.smoothedDb[(size_t) bin + 1], -6.02f, 0.05f);
    EXPECT_NEAR (analyser.smoothedDb[(size_t) bin - 1], -6.02f, 0.05f);
    EXPECT_LT (analyser.smoothedDb[(size_t) bin / 2], -80.0f);
}

INSTANTIATE_TEST_SUITE_P (SpectrumAnalyser, BinCentredSine,
                          testing::Values (SineCase { 100, fftSize }, SineCase { 3, 10000 }, SineCase { 1000, 8191 },
                                           SineCase { 2046, 123457 },
                                           // The write position has wrapped past the largest int.
                                           SineCase { 250, INT_MIN + 1000 }),
                          testsupport::ReadableCaseName());

TEST (SpectrumAnalyser, ReleasesByEighteenPercentOfTheGapPerSilentUpdateAndAttacksAtOnce)
{
    AnalyserTap tap;
    zelkor::SpectrumAnalyser analyser;
    const auto bin = 200;

    publish (tap, fftSize, [] (int n) { return binCentredSine (bin, n); });
    analyser.update (tap);

    for (int update = 1; update <= 30; ++update)
    {
        publish (tap, fftSize * (update + 1), [] (int) { return 0.0f; });
        analyser.update (tap);
        EXPECT_NEAR (analyser.smoothedDb[bin], -120.0 + 120.0 * std::pow (0.82, update), 0.02) << update;
    }

    publish (tap, fftSize * 40, [] (int n) { return binCentredSine (bin, n); });
    analyser.update (tap);
    EXPECT_NEAR (analyser.smoothedDb[bin], 0.0f, 0.01f);
}

TEST (SpectrumAnalyser, SilenceFromTheStartStaysAtTheFloor)
{
    auto processor = makePreparedProcessor ({}, 48000.0);
    processor->analyserActive = true;
    zelkor::SpectrumAnalyser inputAnalyser, outputAnalyser;

    for (int update = 0; update < 5; ++update)
    {
        juce::AudioBuffer<float> silence (2, 1600);
        silence.clear();
        processInBlocks (*processor, silence, 512);
        inputAnalyser.update (processor->inputTap);
        outputAnalyser.update (processor->outputTap);
    }

    for (const auto* analyser : { &inputAnalyser, &outputAnalyser })
        for (const auto level : analyser->smoothedDb)
            ASSERT_EQ (level, -120.0f);
}

TEST (SpectrumAnalyser, BlockLongerThanTheRingLeavesOnlyItsNewestSamplesToTheAnalyser)
{
    auto processor = makePreparedProcessor ({}, 48000.0);
    processor->analyserActive = true;

    // 20000 samples wrap the 8192-sample rings twice; only the last frame holds bin 300.
    const auto length = 20000;
    juce::AudioBuffer<float> block (2, length);

    for (int n = 0; n < length; ++n)
    {
        const auto frameIndex = n - (length - fftSize);
        const auto value = frameIndex >= 0 ? binCentredSine (300, frameIndex) : binCentredSine (50, n);
        block.setSample (0, n, 1.5f * value);
        block.setSample (1, n, 0.5f * value);
    }

    juce::MidiBuffer midi;
    processor->processBlock (block, midi);
    ASSERT_EQ (processor->inputTap.writePosition.load(), length);
    ASSERT_EQ (processor->outputTap.writePosition.load(), length);

    zelkor::SpectrumAnalyser inputAnalyser, outputAnalyser;
    inputAnalyser.update (processor->inputTap);
    outputAnalyser.update (processor->outputTap);

    // The channel mean of 1.5 and 0.5 times a full-scale sine is that sine.
    EXPECT_NEAR (inputAnalyser.smoothedDb[300], 0.0f, 0.01f);
    EXPECT_LT (inputAnalyser.smoothedDb[50], -80.0f);
    // The output went through the default 20 Hz high-pass, transparent at 3.5 kHz.
    EXPECT_NEAR (outputAnalyser.smoothedDb[300], 0.0f, 0.01f);
    EXPECT_LT (outputAnalyser.smoothedDb[50], -80.0f);
}
TEST (SpectrumAnalyser, RecoversAfterSamplesLoudEnoughToOverflowTheTransform)
{
    AnalyserTap tap;
    zelkor::SpectrumAnalyser analyser;
    const auto bin = 120;

    publish (tap, fftSize, [] (int n) { return 3.0e38f * binCentredSine (bin, n); });
    analyser.update (tap);

    publish (tap, 2 * fftSize, [] (int n) { return binCentredSine (bin, n); });
    analyser.update (tap);

    for (const auto level : analyser.smoothedDb)
        ASSERT_TRUE (std::isfinite (level));

    EXPECT_NEAR (analyser.smoothedDb[bin], 0.0f, 0.01f);
}
} // namespace
