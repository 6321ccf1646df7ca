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

void SpectrumAnalyser::update (const AnalyserTap& tap)
{
    const auto end = tap.writePosition.load (std::memory_order_acquire);

    for (int k = 0; k < fftSize; ++k)
        fftData[(size_t) k] = tap.samples[((juce::uint32) end - (juce::uint32) fftSize + (juce::uint32) k) & AnalyserTap::mask].load (std::memory_order_relaxed);

    std::fill (fftData.begin() + fftSize, fftData.end(), 0.0f);
    window.multiplyWithWindowingTable (fftData.data(), (size_t) fftSize);
    fft.performFrequencyOnlyForwardTransform (fftData.data(), true);

    for (size_t k = 0; k < (size_t) numBins; ++k)
    {
        const auto magnitude = fftData[k] * magnitudeScale;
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
