#include "FilterDesign.h"
#include "support/CaseNames.h"
#include "support/LogSpaced.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
double decibels (std::complex<double> h)
{
    return 20.0 * std::log10 (std::abs (h));
}

double degrees (std::complex<double> h)
{
    return std::arg (h) * 180.0 / M_PI;
}

int filterOrder (int slope)
{
    return slope == 0 ? 1 : slope == 1 ? 2 : 4;
}

/** Difference of two angles folded into [-180, 180]. */
double angleDifference (double a, double b)
{
    return std::remainder (a - b, 360.0);
}

//==============================================================================
struct AtCutoffCase
{
    int slope;
    float resonance;
    double decibels, degrees;
};

void PrintTo (const AtCutoffCase& c, std::ostream* os)
{
    *os << "slope " << c.slope << " resonance " << c.resonance;
}

class ResponseAtCutoff : public testing::TestWithParam<AtCutoffCase>
{
};

TEST_P (ResponseAtCutoff, HasTheDesignLevelAndPhase)
{
    const auto c = GetParam();

    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
        for (const auto cutoff : { 20.0, 1000.0, 10000.0 })
        {
            const auto h = filterdesign::filterResponse (cutoff, cutoff, sampleRate, c.slope, c.resonance);
            EXPECT_NEAR (decibels (h), c.decibels, 0.01) << cutoff << " Hz at " << sampleRate;
            EXPECT_NEAR (angleDifference (degrees (h), c.degrees), 0.0, 0.01) << cutoff << " Hz at " << sampleRate;
        }
}

INSTANTIATE_TEST_SUITE_P (FilterDesign, ResponseAtCutoff,
                          testing::Values (AtCutoffCase { 0, 0.0f, -3.01, 45.0 }, AtCutoffCase { 0, 1.0f, -3.01, 45.0 },
                                           AtCutoffCase { 1, 0.0f, -3.01, 90.0 }, AtCutoffCase { 1, 0.5f, 8.50, 90.0 },
                                           AtCutoffCase { 1, 1.0f, 20.0, 90.0 }, AtCutoffCase { 2, 0.0f, -3.01, 180.0 },
                                           AtCutoffCase { 2, 0.5f, 5.83, 180.0 }, AtCutoffCase { 2, 1.0f, 14.67, 180.0 }),
                          testsupport::ReadableCaseName());

TEST (FilterDesign, FirstOrderIsAboutSevenDecibelsDownAnOctaveBelowTheCutoff)
{
    EXPECT_NEAR (decibels (filterdesign::filterResponse (500.0, 1000.0, 48000.0, 0, 0.0f)), -7.0, 0.05);
}

class FarBelowTheCutoff : public testing::TestWithParam<std::tuple<int, float>>
{
};

TEST_P (FarBelowTheCutoff, FallsBySixDecibelsPerOctavePerOrder)
{
    const auto [slope, resonance] = GetParam();
    const auto level = [&] (double frequency) { return decibels (filterdesign::filterResponse (frequency, 1000.0, 48000.0, slope, resonance)); };

    EXPECT_NEAR (level (1000.0 / 32.0) - level (1000.0 / 64.0), 6.02 * filterOrder (slope), 0.1);
}

INSTANTIATE_TEST_SUITE_P (FilterDesign, FarBelowTheCutoff,
                          testing::Combine (testing::Values (0, 1, 2), testing::Values (0.0f, 0.5f, 1.0f)),
                          [] (const auto& testInfo)
                          {
                              return testsupport::identifierFrom ("slope " + std::to_string (std::get<0> (testInfo.param))
                                                                  + " resonance " + testing::PrintToString (std::get<1> (testInfo.param)));
                          });

//==============================================================================
class ResponseLimits : public testing::TestWithParam<int>
{
};

TEST_P (ResponseLimits, CutoffAndResonanceAreLimitedLikeTheSignalPath)
{
    const auto slope = GetParam();
    const auto sampleRate = 48000.0;

    for (const auto frequency : logSpaced (20.0, 23000.0, 24))
    {
        const auto response = [&] (double cutoff, float resonance) { return filterdesign::filterResponse (frequency, cutoff, sampleRate, slope, resonance); };
        const auto ceiling = 0.49 * sampleRate;

        EXPECT_LT (std::abs (response (30000.0, 0.5f) - response (ceiling, 0.5f)), 1.0e-12) << frequency;
        EXPECT_LT (std::abs (response (1000.0, 1.5f) - response (1000.0, 1.0f)), 1.0e-12) << frequency;
        EXPECT_LT (std::abs (response (1000.0, -0.2f) - response (1000.0, 0.0f)), 1.0e-12) << frequency;
    }

    // 20 kHz lies below the ceiling at 44.1 kHz, so it is not limited there.
    EXPECT_GT (std::abs (filterdesign::filterResponse (15000.0, 20000.0, 44100.0, slope, 0.0f)
                         - filterdesign::filterResponse (15000.0, 0.49 * 44100.0, 44100.0, slope, 0.0f)),
               1.0e-3);
}

INSTANTIATE_TEST_SUITE_P (FilterDesign, ResponseLimits, testing::Values (0, 1, 2),
                          [] (const auto& testInfo) { return "slope_" + std::to_string (testInfo.param); });

TEST (FilterDesign, EverySlopeOtherThanZeroAndOneIsFourthOrder)
{
    for (const auto frequency : logSpaced (20.0, 20000.0, 24))
    {
        const auto fourthOrder = filterdesign::filterResponse (frequency, 1000.0, 48000.0, 2, 0.3f);

        for (const auto slope : { 7, -1, 3 })
            EXPECT_EQ (filterdesign::filterResponse (frequency, 1000.0, 48000.0, slope, 0.3f), fourthOrder) << slope;
    }

    EXPECT_NE (filterdesign::filterResponse (900.0, 1000.0, 48000.0, 1, 0.3f),
               filterdesign::filterResponse (900.0, 1000.0, 48000.0, 2, 0.3f));
}

//==============================================================================
TEST (FilterDesign, PhaseOfAnEmptyListIsEmpty)
{
    EXPECT_TRUE (filterdesign::phaseDegrees ({}, 1000.0, 48000.0, 2, 0.0f, 1.0f).empty());
}

TEST (FilterDesign, PhaseWithMixZeroIsZeroEverywhere)
{
    for (const auto phase : filterdesign::phaseDegrees (logSpaced (10.0, 24000.0, 50), 1000.0, 48000.0, 2, 1.0f, 0.0f))
        EXPECT_EQ (phase, 0.0);
}

struct PhaseFigures
{
    int slope;
    double at20Hz, at1kHz, at20kHz;
};

void PrintTo (const PhaseFigures& c, std::ostream* os)
{
    *os << "slope " << c.slope;
}

class PhaseAtFigures : public testing::TestWithParam<PhaseFigures>
{
};

TEST_P (PhaseAtFigures, MatchesTheDesignAtFortyEightKilohertz)
{
    const auto c = GetParam();
    const auto phases = filterdesign::phaseDegrees ({ 20.0, 1000.0, 20000.0 }, 1000.0, 48000.0, c.slope, 0.0f, 1.0f);

    ASSERT_EQ (phases.size(), 3u);
    EXPECT_NEAR (phases[0], c.at20Hz, 0.1);
    EXPECT_NEAR (phases[1], c.at1kHz, 0.01);
    EXPECT_NEAR (phases[2], c.at20kHz, 0.1);
}

INSTANTIATE_TEST_SUITE_P (FilterDesign, PhaseAtFigures,
                          testing::Values (PhaseFigures { 2, 357.0, 180.0, 2.6 }, PhaseFigures { 0, 88.9, 45.0, 1.0 },
                                           PhaseFigures { 1, 178.4, 90.0, 1.4 }),
                          testsupport::ReadableCaseName());

/** Largest change between neighbours of a curve; a wrapped curve jumps by about 360. */
double largestStep (const std::vector<double>& curve)
{
    auto largest = 0.0;

    for (size_t i = 1; i < curve.size(); ++i)
        largest = std::max (largest, std::abs (curve[i] - curve[i - 1]));

    return largest;
}

class UnwrappedPhase : public testing::TestWithParam<std::tuple<int, float, float>>
{
};

TEST_P (UnwrappedPhase, IsTheBlendsPhasePlusWholeTurnsAndContinuous)
{
    const auto [slope, resonance, mix] = GetParam();
    const auto sampleRate = 48000.0;
    const auto frequencies = logSpaced (20.0, 20000.0, 600);
    const auto phases = filterdesign::phaseDegrees (frequencies, 1000.0, sampleRate, slope, resonance, mix);
    std::vector<double> principal;

    for (size_t i = 0; i < frequencies.size(); ++i)
    {
        const auto h = filterdesign::filterResponse (frequencies[i], 1000.0, sampleRate, slope, resonance);
        principal.push_back (degrees ((1.0 - mix) + (double) mix * h));
        EXPECT_NEAR (angleDifference (phases[i], principal.back()), 0.0, 1.0e-6) << frequencies[i];
    }

    EXPECT_LT (largestStep (phases), 90.0);
    EXPECT_NEAR (phases.back(), 0.0, 45.0);

    if (mix == 1.0f)
    {
        // The filter alone turns by 90 degrees per order toward the bottom of the band.
        EXPECT_NEAR (phases.front(), 90.0 * filterOrder (slope), 5.0);

        if (slope == 2)
        {
            EXPECT_GT (largestStep (principal), 270.0) << "the principal phase wraps, unlike the unwrapped one";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (FilterDesign, UnwrappedPhase,
                          testing::Combine (testing::Values (0, 1, 2), testing::Values (0.0f, 0.5f, 1.0f),
                                            testing::Values (1.0f, 0.5f)),
                          [] (const auto& testInfo)
                          {
                              return testsupport::identifierFrom ("slope " + std::to_string (std::get<0> (testInfo.param))
                                                                  + " resonance " + testing::PrintToString (std::get<1> (testInfo.param))
                                                                  + " mix " + testing::PrintToString (std::get<2> (testInfo.param)));
                          });

struct NonFiniteSetting
{
    const char* name;
    double frequency, cutoff;
    float resonance, mix;
};

void PrintTo (const NonFiniteSetting& c, std::ostream* os)
{
    *os << c.name;
}

class NonFinitePhaseInput : public testing::TestWithParam<NonFiniteSetting>
{
};

// The functions are pure and take anything. A step whose phase is not a number
// cannot be refined into finite ones; refining it anyway to full depth took
// 2^24 evaluations per step, minutes for a curve.
TEST_P (NonFinitePhaseInput, CostsNoMoreThanAStepThatNeedsNoRefinement)
{
    const auto& c = GetParam();
    const auto sampleRate = 48000.0;
    const auto nearTheTop = 0.999 * sampleRate / 2.0;

    // The same one step down from the top where the phase is flat: mix 0.
    long long unrefined = 0;
    filterdesign::phaseDegrees ({ nearTheTop }, 1000.0, sampleRate, 2, 0.5f, 0.0f, &unrefined);
    ASSERT_GT (unrefined, 0);

    long long evaluations = 0;
    const auto phases = filterdesign::phaseDegrees ({ c.frequency }, c.cutoff, sampleRate, 2, c.resonance, c.mix, &evaluations);

    ASSERT_EQ (phases.size(), 1u);
    EXPECT_LE (evaluations, unrefined);
}

constexpr auto notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr auto notANumberF = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P (FilterDesign, NonFinitePhaseInput,
                          testing::Values (NonFiniteSetting { "NaNCutoff", 0.999 * 24000.0, notANumber, 0.5f, 1.0f },
                                           NonFiniteSetting { "NaNResonance", 0.999 * 24000.0, 1000.0, notANumberF, 1.0f },
                                           NonFiniteSetting { "NaNMix", 0.999 * 24000.0, 1000.0, 0.5f, notANumberF },
                                           NonFiniteSetting { "InfiniteMix", 0.999 * 24000.0, 1000.0, 0.5f,
                                                              std::numeric_limits<float>::infinity() },
                                           NonFiniteSetting { "NaNFrequency", notANumber, 1000.0, 0.5f, 1.0f }),
                          testsupport::ReadableCaseName());

TEST (FilterDesign, PhaseBeyondTheBandIsEvaluatedAtItsLimits)
{
    const auto sampleRate = 48000.0;
    const auto top = 0.99999 * sampleRate / 2.0;
    const auto phases = filterdesign::phaseDegrees ({ 1.0e-6, 0.001, top, sampleRate }, 1000.0, sampleRate, 2, 0.0f, 1.0f);

    EXPECT_DOUBLE_EQ (phases[0], phases[1]);
    EXPECT_DOUBLE_EQ (phases[2], phases[3]);
    EXPECT_DOUBLE_EQ (phases[3], degrees (filterdesign::filterResponse (top, 1000.0, sampleRate, 2, 0.0f)));
    EXPECT_NEAR (phases[0], 360.0, 0.01);
}
} // namespace
