#include "FilterDesign.h"

#include <algorithm>
#include <array>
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

    /** One section of the digital filter, the prototype mapped by the bilinear
        transform with s = (z - 1) / (g (z + 1)): (z - 1)^order over a
        polynomial in z of that order. */
    struct DigitalSection
    {
        int order;
        double a2, a1, a0; // the denominator's coefficients of z^2, z and 1

        static DigitalSection firstOrder (double g) { return { 1, 0.0, 1.0 + g, g - 1.0 }; }

        static DigitalSection secondOrder (double g, double q)
        {
            return { 2, 1.0 + g / q + g * g, 2.0 * g * g - 2.0, 1.0 - g / q + g * g };
        }

        std::complex<double> numerator (std::complex<double> z) const { return order == 1 ? z - 1.0 : (z - 1.0) * (z - 1.0); }
        std::complex<double> denominator (std::complex<double> z) const { return (a2 * z + a1) * z + a0; }
        std::complex<double> denominatorSlope (std::complex<double> z) const { return 2.0 * a2 * z + a1; }
        std::complex<double> at (std::complex<double> z) const { return numerator (z) / denominator (z); }

        /** The response's value as z goes to infinity: the impulse response's first sample. */
        double leading() const { return 1.0 / (order == 1 ? a1 : a2); }

        std::array<std::complex<double>, 2> poles() const
        {
            if (order == 1)
                return { std::complex<double> (-a0 / a1), {} };

            const auto root = std::sqrt (std::complex<double> (a1 * a1 - 4.0 * a2 * a0));
            return { (-a1 + root) / (2.0 * a2), (-a1 - root) / (2.0 * a2) };
        }
    };

    /** The impulse response as h[0] and, from n = 1 on, the sum over the modes of
        residue * pole^(n - 1). The poles are simple: no two sections share a Q. */
    struct ImpulseResponse
    {
        struct Mode
        {
            std::complex<double> pole, residue;
        };

        double first = 1.0;
        std::vector<Mode> modes;

        explicit ImpulseResponse (const std::vector<DigitalSection>& sections)
        {
            for (const auto& section : sections)
            {
                first *= section.leading();

                for (int i = 0; i < section.order; ++i)
                {
                    const auto pole = section.poles()[(size_t) i];
                    auto residue = section.numerator (pole) / section.denominatorSlope (pole);

                    for (const auto& other : sections)
                        if (&other != &section)
                            residue *= other.at (pole);

                    modes.push_back ({ pole, residue });
                }
            }
        }

        double at (long long n) const
        {
            if (n == 0)
                return first;

            auto sum = 0.0;

            // pow of a complex 0 to the 0th is not a number: the first step is taken apart.
            for (const auto& mode : modes)
                sum += n == 1 ? mode.residue.real() : (mode.residue * std::pow (mode.pole, (double) (n - 1))).real();

            return sum;
        }

        /** Bounds |h[m]| for every m >= n >= 1, falling as n grows. */
        double envelope (long long n) const
        {
            auto sum = 0.0;

            for (const auto& mode : modes)
                sum += std::abs (mode.residue) * std::pow (std::abs (mode.pole), (double) (n - 1));

            return sum;
        }

        double peak() const
        {
            // Past the point where the envelope falls below the peak so far, nothing can exceed it.
            constexpr long long longest = 1 << 20;
            auto largest = std::abs (first);

            for (long long n = 1; n < longest && envelope (n) > largest; ++n)
                largest = std::max (largest, std::abs (at (n)));

            return largest;
        }

        /** The first sample from which the envelope stays at or below the level. */
        long long samplesUntil (double level) const
        {
            constexpr long long never = 1LL << 50;
            long long below = 1, above = 1;

            while (above < never && envelope (above) > level)
            {
                below = above;
                above *= 2;
            }

            while (above - below > 1)
            {
                const auto middle = below + (above - below) / 2;
                (envelope (middle) > level ? below : above) = middle;
            }

            return above;
        }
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

double tailSeconds (double cutoff, double sampleRate, int slope, float resonance, double decibels)
{
    if (! (sampleRate > 0.0))
        return 0.0;

    const auto g = std::tan (pi * std::min (cutoff, maxCutoffRatio * sampleRate) / sampleRate);
    std::vector<DigitalSection> sections;

    if (slope == 0)
        sections.push_back (DigitalSection::firstOrder (g));
    else if (slope == 1)
        sections.push_back (DigitalSection::secondOrder (g, secondOrderQ (resonance)));
    else
        sections = { DigitalSection::secondOrder (g, fourthOrderLowerQ), DigitalSection::secondOrder (g, fourthOrderUpperQ (resonance)) };

    const ImpulseResponse response (sections);
    const auto level = response.peak() * std::pow (10.0, -decibels / 20.0);
    return (double) response.samplesUntil (level) / sampleRate;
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
