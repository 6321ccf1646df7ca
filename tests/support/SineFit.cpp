#include "SineFit.h"

#include <cmath>

std::complex<double> fitSine (const float* samples, int numSamples, double frequency, double sampleRate)
{
    const auto omega = 2.0 * M_PI * frequency / sampleRate;
    double cc = 0, cs = 0, ss = 0, xc = 0, xs = 0;

    for (int n = 0; n < numSamples; ++n)
    {
        const auto c = std::cos (omega * n);
        const auto s = -std::sin (omega * n);
        cc += c * c;
        cs += c * s;
        ss += s * s;
        xc += samples[n] * c;
        xs += samples[n] * s;
    }

    // Normal equations of samples[n] ~ re * cos (omega n) - im * sin (omega n).
    const auto determinant = cc * ss - cs * cs;
    return { (xc * ss - xs * cs) / determinant, (xs * cc - xc * cs) / determinant };
}

GainAndPhase gainAndPhase (std::complex<double> ratio)
{
    return { 20.0 * std::log10 (std::abs (ratio)), std::arg (ratio) * 180.0 / M_PI };
}
