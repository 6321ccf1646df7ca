#pragma once

#include <complex>
#include <vector>

/** Closed-form response of exactly the filters the signal path runs: analog
    high-pass prototypes mapped by the bilinear transform, prewarped at the cutoff.
*/
namespace filterdesign
{
/** Complex gain H(f) of the filter alone (no mix, no output gain).
    slope: 0 first order, 1 second order, anything else fourth order.
    resonance: 0 to 1; above 1 acts as 1, below 0 gives the Butterworth Q.
*/
std::complex<double> filterResponse (double frequency, double cutoff, double sampleRate,
                                     int slope, float resonance);

/** Unwrapped phase in degrees of the blend (1 - mix) + mix * H at each frequency,
    anchored at the top of the band where it equals the principal value.
    evaluations, if given, receives how many times the response was evaluated.
*/
std::vector<double> phaseDegrees (const std::vector<double>& frequencies, double cutoff,
                                  double sampleRate, int slope, float resonance, float mix,
                                  long long* evaluations = nullptr);

/** Seconds until the impulse response of the filter alone (as filterResponse)
    has fallen for good the given number of decibels below its peak: the time a
    host plays on after the input ends. Worked out from the poles and residues
    of the filter at this rate, the decay of each mode taken at its envelope.
*/
double tailSeconds (double cutoff, double sampleRate, int slope, float resonance, double decibels);

/** Q of the resonant second-order path and of the cascade's upper section. */
float secondOrderQ (float resonance);
float fourthOrderUpperQ (float resonance);

/** Q of the cascade's fixed lower section (fourth-order Butterworth). */
constexpr float fourthOrderLowerQ = 0.5411961f;

/** The cutoff never goes above this fraction of the sample rate. */
constexpr double maxCutoffRatio = 0.49;
} // namespace filterdesign
