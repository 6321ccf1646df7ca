#pragma once

#include <complex>

/** Least-squares fit of one sinusoid of known frequency to a run of samples.

    Returns the phasor P for which samples[n] is closest to Re (P * exp (j * omega * n)),
    omega = 2 * pi * frequency / sampleRate. Unlike a correlation, the fit needs no
    whole number of cycles, so any frequency can be measured over a short window.
*/
std::complex<double> fitSine (const float* samples, int numSamples, double frequency, double sampleRate);

/** The ratio of two fitted phasors in decibels and degrees. */
struct GainAndPhase
{
    double decibels;
    double degrees;
};

GainAndPhase gainAndPhase (std::complex<double> ratio);
