#include "SpectrumAnalyser.h"
#include "../support/CaseNames.h"
#include "../support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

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
/** Two frames of different kinds for the two halves of one shared transform. */
struct PairCase
{
    const char* name;
    std::function<float (int)> first, second;
};

float noise (int n, juce::int64 seed, float amplitude)
{
    juce::Random random (seed * 100003 + n);
    return amplitude * (2.0f * random.nextFloat() - 1.0f);
}

const PairCase pairCases[] {
    { "NoiseAndSilence", [] (int n) { return noise (n, 1, 0.5f); }, [] (int) { return 0.0f; } },
    { "SilenceAndNoise", [] (int) { return 0.0f; }, [] (int n) { return noise (n, 2, 0.5f); } },
    { "SineAndTheSameSineShifted", [] (int n) { return binCentredSine (100, n); }, [] (int n) { return binCentredSine (100, n + 7); } },
    { "LoudNoiseAndNoise100DbDown", [] (int n) { return noise (n, 3, 1.0f); }, [] (int n) { return noise (n, 4, 1.0e-5f); } },
    { "OffBinSineAndDcWithNyquist", [] (int n) { return 0.7f * (float) std::sin (0.0123 * n); },
      [] (int n) { return 0.25f + ((n & 1) != 0 ? 0.25f : -0.25f); } },
};

void PrintTo (const PairCase& pair, std::ostream* os)
{
    *os << pair.name;
}

class SharedTransform : public testing::TestWithParam<PairCase>
{
};

/** The level as a magnitude relative to full scale. */
double magnitudeOf (float db)
{
    return std::pow (10.0, db / 20.0);
}

TEST_P (SharedTransform, ReadsWhatTwoSeparateTransformsReadWithinFloatRounding)
{
    const auto& pair = GetParam();
    AnalyserTap firstTap, secondTap;
    zelkor::SpectrumAnalyser firstAlone, secondAlone, firstShared, secondShared;

    // Several updates, the frames moving on and falling silent, so that the
    // release from the shared readings is compared too.
    for (int update = 0; update < 4; ++update)
    {
        const auto gain = update < 2 ? 1.0f : 0.0f;
        publish (firstTap, fftSize * (update + 1), [&] (int n) { return gain * pair.first (n + 1000 * update); });
        publish (secondTap, fftSize * (update + 1) + 17, [&] (int n) { return gain * pair.second (n + 1000 * update); });

        firstAlone.update (firstTap);
        secondAlone.update (secondTap);
        zelkor::SpectrumAnalyser::updatePair (firstShared, firstTap, secondShared, secondTap);

        auto loudest = 0.0;

        for (const auto* analyser : { &firstAlone, &secondAlone })
            for (const auto level : analyser->smoothedDb)
                loudest = std::max (loudest, magnitudeOf (level));

        for (size_t k = 0; k < (size_t) zelkor::SpectrumAnalyser::numBins; ++k)
        {
            ASSERT_NEAR (magnitudeOf (firstShared.smoothedDb[k]), magnitudeOf (firstAlone.smoothedDb[k]), 1.0e-5 * loudest)
                << "first, bin " << k << ", update " << update;
            ASSERT_NEAR (magnitudeOf (secondShared.smoothedDb[k]), magnitudeOf (secondAlone.smoothedDb[k]), 1.0e-5 * loudest)
                << "second, bin " << k << ", update " << update;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (SpectrumAnalyser, SharedTransform, testing::ValuesIn (pairCases),
                          [] (const testing::TestParamInfo<PairCase>& pairInfo) { return std::string (pairInfo.param.name); });

TEST (SpectrumAnalyser, SharedTransformKeepsOneFrameTrueWhenTheOtherOverflows)
{
    AnalyserTap loudTap, sineTap;
    zelkor::SpectrumAnalyser loud, sine;

    publish (loudTap, fftSize, [] (int n) { return 3.0e38f * binCentredSine (120, n); });
    publish (sineTap, fftSize, [] (int n) { return binCentredSine (300, n); });
    zelkor::SpectrumAnalyser::updatePair (loud, loudTap, sine, sineTap);

    EXPECT_NEAR (sine.smoothedDb[300], 0.0f, 0.01f);
    EXPECT_LT (sine.smoothedDb[120], -80.0f);

    for (const auto level : loud.smoothedDb)
        ASSERT_TRUE (std::isfinite (level));
}
} // namespace
