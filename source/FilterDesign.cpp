#include "FilterDesign.h"

#include <algorithm>
#include <cmath>

namespace filterdesign
{
namespace
{
    constexpr double pi = 3.141592653589793;

    // Both laws run geometrically from the Butterworth Q to Q = 10 at full resonance.
    constexpr float secondOrderBaseQ = 0.70710677f;
    constexpr float secondOrderQRatio = 14.142136f; // 10 / secondOrderBaseQ
    constexpr float upperBaseQ = 1.3065629f;
    constexpr float upperQRatio = 7.653669f; // 10 / upperBaseQ

    // Above this size the refinement stops splitting a phase step.
    constexpr double maxUnrefinedStepDegrees = 30.0;
    constexpr int maxRefinementDepth = 23;
    constexpr double maxLogStep = 0.0025;

    float resonantQ (float baseQ, float ratio, float resonance)
    {
        if (resonance < 0.0f)
            return baseQ;

        return baseQ * std::pow (ratio, std::min (resonance, 1.0f));
    }

    /** s^2 / (s^2 + s/q + 1) at s = jt, in real arithmetic: with s on the imaginary
        axis the denominator is (1 - t^2) + jt/q, so one real division does, where
        complex division goes through the runtime's general routine. */
    std::complex<double> secondOrderHighPass (double t, double q)
    {
        const auto t2 = t * t;
        const auto re = 1.0 - t2;
        const auto im = t / q;
        const auto scale = t2 / (re * re + im * im);
        return { -re * scale, im * scale };
    }

    /** The response of one setting, with everything that does not depend on the
        frequency worked out once: the phase pass evaluates it thousands of times. */
    struct Response
    {
        Response (double cutoff, double sampleRateToUse, int slopeToUse, float resonance)
            : sampleRate (sampleRateToUse),
              warpedCutoff (std::tan (pi * std::min (cutoff, maxCutoffRatio * sampleRateToUse) / sampleRateToUse)),
              slope (slopeToUse),
              q ((double) (slopeToUse == 1 ? secondOrderQ (resonance) : fourthOrderUpperQ (resonance)))
        {
        }

        std::complex<double> at (double frequency) const
        {
            // s = jt
            const auto t = std::tan (pi * frequency / sampleRate) / warpedCutoff;

            if (slope == 0)
            {
                // jt / (1 + jt)
                const auto scale = t / (1.0 + t * t);
                return { t * scale, scale };
            }

            if (slope == 1)
                return secondOrderHighPass (t, q);

            const auto lower = secondOrderHighPass (t, (double) fourthOrderLowerQ);
            const auto upper = secondOrderHighPass (t, q);
            return { lower.real() * upper.real() - lower.imag() * upper.imag(),
                     lower.real() * upper.imag() + lower.imag() * upper.real() };
        }

        double sampleRate, warpedCutoff;
        int slope;
        double q;
    };

    struct PhaseModel
    {
        Response response;
        float mix;
        mutable long long evaluations = 0;

        double principalDegrees (double frequency) const
        {
            ++evaluations;
            const auto h = response.at (frequency);
            const auto m = (double) mix;
            return std::atan2 (m * h.imag(), (1.0 - m) + m * h.real()) * 180.0 / pi;
        }

        // Unwrapped change of phase from f1 to f2, splitting the step at its
        // geometric midpoint while it turns faster than the threshold. A step
        // that is not a number stays one however finely it is split, so it is
        // not split: that would cost 2^24 evaluations.
        double refine (double f1, double phase1, double f2, double phase2, int depth) const
        {
            auto d = phase2 - phase1;

            // Below half a turn the rounding below is zero: most steps skip the call.
            if (! (std::abs (d) < 180.0))
                d -= 360.0 * std::round (d / 360.0);

            if (! std::isfinite (d) || depth > maxRefinementDepth || std::abs (d) <= maxUnrefinedStepDegrees)
                return d;

            const auto fm = std::sqrt (f1 * f2);
            const auto phaseM = principalDegrees (fm);
            return refine (f1, phase1, fm, phaseM, depth + 1) + refine (fm, phaseM, f2, phase2, depth + 1);
        }
    };
} // namespace

float secondOrderQ (float resonance)
{
    return resonantQ (secondOrderBaseQ, secondOrderQRatio, resonance);
}

float fourthOrderUpperQ (float resonance)
{
    return resonantQ (upperBaseQ, upperQRatio, resonance);
}

std::complex<double> filterResponse (double frequency, double cutoff, double sampleRate,
                                     int slope, float resonance)
{
    return Response (cutoff, sampleRate, slope, resonance).at (frequency);
}

std::vector<double> phaseDegrees (const std::vector<double>& frequencies, double cutoff,
                                  double sampleRate, int slope, float resonance, float mix,
                                  long long* evaluations)
{
    std::vector<double> result (frequencies.size());

    if (evaluations != nullptr)
        *evaluations = 0;

    if (frequencies.empty())
        return result;

    const PhaseModel model { Response (cutoff, sampleRate, slope, resonance), mix };
    const auto fTop = 0.99999 * sampleRate / 2.0;

    auto accumulated = model.principalDegrees (fTop);
    auto prevF = fTop;
    auto prevPhase = accumulated;

    for (auto j = frequencies.size(); j-- > 0;)
    {
        const auto target = std::clamp (frequencies[j], 0.001, fTop);
        const auto ratio = target / prevF;
        // Converted to int only when finite and in range: a frequency or rate
        // that is not a number takes one step.
        const auto logRatio = std::log (ratio);
        const auto logSteps = std::ceil (std::abs (logRatio) / maxLogStep);
        const auto steps = logSteps >= 1.0 ? (int) std::min (logSteps, 1.0e6) : 1;

        auto f = prevF;
        auto phase = prevPhase;

        for (int k = 1; k <= steps; ++k)
        {
            // ratio^(k / steps), through the logarithm already at hand: exp costs a third of pow.
            const auto fk = prevF * std::exp (logRatio * k / steps);
            const auto phaseK = model.principalDegrees (fk);
            accumulated += model.refine (f, phase, fk, phaseK, 0);
            f = fk;
            phase = phaseK;
        }

        result[j] = accumulated;
        prevF = target;
        prevPhase = phase;
    }

    if (evaluations != nullptr)
        *evaluations = model.evaluations;

    return result;
}
} // namespace filterdesign
