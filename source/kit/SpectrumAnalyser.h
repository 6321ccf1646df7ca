#pragma once

#include "AnalyserTap.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <complex>

namespace zelkor
{
/** Turns the newest samples of a capture ring into smoothed decibel levels per
    FFT bin: instant attack, exponential release. Message thread only.
*/
class SpectrumAnalyser
{
public:
    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBins = fftSize / 2 + 1;
    static constexpr float floorDb = -120.0f;

    SpectrumAnalyser();

    /** Analyses the newest fftSize samples published in the tap. */
    void update (const AnalyserTap& tap);

    /** The same as first.update (firstTap) and second.update (secondTap), within
        float rounding, at about the cost of one: both real frames ride in one
        complex transform, one as its real part and one as its imaginary part. */
    static void updatePair (SpectrumAnalyser& first, const AnalyserTap& firstTap,
                            SpectrumAnalyser& second, const AnalyserTap& secondTap);

    /** Level of bin k (at k * sampleRate / fftSize) in dB, never below floorDb. */
    std::array<float, numBins> smoothedDb;

private:
    /** The tap's newest frame, windowed, into the first fftSize values of fftData. */
    void readWindowedFrame (const AnalyserTap& tap);

    /** Smooths in one frame's magnitudes, fftSize / 4 for a full-scale sine. */
    void applyMagnitudes (const float* magnitudes);

    juce::dsp::FFT fft { fftOrder };
    juce::dsp::WindowingFunction<float> window { (size_t) fftSize, juce::dsp::WindowingFunction<float>::hann, false };
    std::array<float, 2 * fftSize> fftData {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyser)
};
} // namespace zelkor
