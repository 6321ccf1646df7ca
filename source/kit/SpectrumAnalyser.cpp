#include "SpectrumAnalyser.h"

#include <algorithm>
#include <cmath>

namespace zelkor
{
namespace
{
// 4 / fftSize: a full-scale sine centred on a bin reads 0 dB through the Hann window.
constexpr float magnitudeScale = 1.0f / 1024.0f;
constexpr float releaseCoefficient = 0.18f;
} // namespace

SpectrumAnalyser::SpectrumAnalyser()
{
    smoothedDb.fill (floorDb);
}

void SpectrumAnalyser::readWindowedFrame (const AnalyserTap& tap)
{
    const auto end = tap.writePosition.load (std::memory_order_acquire);

    for (int k = 0; k < fftSize; ++k)
        fftData[(size_t) k] = tap.samples[((juce::uint32) end - (juce::uint32) fftSize + (juce::uint32) k) & AnalyserTap::mask].load (std::memory_order_relaxed);

    window.multiplyWithWindowingTable (fftData.data(), (size_t) fftSize);
}

void SpectrumAnalyser::update (const AnalyserTap& tap)
{
    readWindowedFrame (tap);
    std::fill (fftData.begin() + fftSize, fftData.end(), 0.0f);
    fft.performFrequencyOnlyForwardTransform (fftData.data(), true);
    applyMagnitudes (fftData.data());
}

void SpectrumAnalyser::updatePair (SpectrumAnalyser& first, const AnalyserTap& firstTap,
                                   SpectrumAnalyser& second, const AnalyserTap& secondTap)
{
    using Complex = std::complex<float>;
    static_assert (sizeof (Complex) == 2 * sizeof (float));

    first.readWindowedFrame (firstTap);
    second.readWindowedFrame (secondTap);

    // z = a + ib: the transform is Z = A + iB, and as a and b are real,
    // A[k] = (Z[k] + conj Z[-k]) / 2 and B[k] = (Z[k] - conj Z[-k]) / 2i.
    // Both buffers hold 2 * fftSize floats: room for fftSize complex values.
    auto* packed = reinterpret_cast<Complex*> (first.fftData.data());
    auto* spectrum = reinterpret_cast<Complex*> (second.fftData.data());

    // Backwards, so that spreading first's frame out in place never overwrites what is still to be read.
    for (int n = fftSize; --n >= 0;)
        packed[n] = { first.fftData[(size_t) n], second.fftData[(size_t) n] };

    first.fft.perform (packed, spectrum, false);

    std::array<float, numBins> firstMagnitudes, secondMagnitudes;
    auto finite = true;

    for (size_t k = 0; k < (size_t) numBins; ++k)
    {
        const auto z = spectrum[k];
        const auto mirrored = std::conj (spectrum[(fftSize - k) & (fftSize - 1)]);
        const auto a = z + mirrored;
        const auto b = z - mirrored;
        firstMagnitudes[k] = 0.5f * std::sqrt (a.real() * a.real() + a.imag() * a.imag());
        secondMagnitudes[k] = 0.5f * std::sqrt (b.real() * b.real() + b.imag() * b.imag());
        finite = finite && std::isfinite (firstMagnitudes[k]) && std::isfinite (secondMagnitudes[k]);
    }

    if (finite)
    {
        first.applyMagnitudes (firstMagnitudes.data());
        second.applyMagnitudes (secondMagnitudes.data());
        return;
    }

    // A frame loud enough to overflow spreads into the other half of a shared
    // transform; apart, the other frame still reads true.
    first.update (firstTap);
    second.update (secondTap);
}

void SpectrumAnalyser::applyMagnitudes (const float* magnitudes)
{
    for (size_t k = 0; k < (size_t) numBins; ++k)
    {
        const auto magnitude = magnitudes[k] * magnitudeScale;
        // An overflowing transform gives an infinite level, which the release would turn
        // into NaN for good: like NaN, it reads as the floor.
        const auto level = magnitude > 0.0f && std::isfinite (magnitude)
                               ? std::max (20.0f * std::log10 (magnitude), floorDb)
                               : floorDb;
        auto& smoothed = smoothedDb[k];

        if (level > smoothed)
            smoothed = level;
        else
            smoothed += releaseCoefficient * (level - smoothed);
    }
}
} // namespace zelkor
