#include "FilterDesign.h"
#include "PluginProcessor.h"

#include <cmath>

namespace
{
constexpr float minCutoff = 20.0f;
constexpr double glideSeconds = 0.02;

// A host can hand us NaN through a normalised parameter value; it must never reach a smoother.
float finiteOr (float value, float fallback)
{
    return std::isfinite (value) ? value : fallback;
}

// Ends any glide and stands still at the value, with the glide length for what follows.
template <typename Smoother>
void restart (Smoother& smoother, int rampLength, float value)
{
    smoother.reset (rampLength);
    smoother.setCurrentAndTargetValue (value);
}
} // namespace

void FilterAudioProcessor::updateFilterCoefficients (float cutoff, float resonance)
{
    const auto r = juce::jlimit (0.0f, 1.0f, resonance);

    hp6.setCutoffFrequency (cutoff);
    hp12.setCutoffFrequency (cutoff);
    hp12.setResonance (filterdesign::secondOrderQ (r));
    hp24a.setCutoffFrequency (cutoff);
    hp24b.setCutoffFrequency (cutoff);
    hp24b.setResonance (filterdesign::fourthOrderUpperQ (r));
}

FilterAudioProcessor::Targets FilterAudioProcessor::readTargets() const
{
    const auto cutoff = finiteOr (cutoffValue->load(), minCutoff);
    const auto slope = (int) std::lround (finiteOr (slopeValue->load(), 0.0f));

    return { cutoff < minCutoff ? minCutoff : std::min (cutoff, maxCutoff),
             finiteOr (resonanceValue->load(), 0.0f) * 0.01f,
             finiteOr (mixValue->load(), 100.0f) * 0.01f,
             juce::Decibels::decibelsToGain (finiteOr (outputValue->load(), 0.0f)),
             slope == 0 ? 1.0f : 0.0f,
             slope == 1 ? 1.0f : 0.0f,
             slope == 2 ? 1.0f : 0.0f };
}

void FilterAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) juce::jmax (0, samplesPerBlock),
                                        (juce::uint32) getTotalNumOutputChannels() };
    hp6.prepare (spec);
    hp12.prepare (spec);
    hp24a.prepare (spec);
    hp24b.prepare (spec);
    preparedChannels = (int) spec.numChannels;

    maxCutoff = (float) (sampleRate * filterdesign::maxCutoffRatio);

    const auto rampLength = (int) std::floor (sampleRate * glideSeconds);
    const auto targets = readTargets();

    restart (cutoffSmoother, rampLength, targets.cutoff);
    restart (resonanceSmoother, rampLength, targets.resonance);
    restart (mixSmoother, rampLength, targets.mix);
    restart (gainSmoother, rampLength, targets.gain);
    restart (slopeWeight6, rampLength, targets.weight6);
    restart (slopeWeight12, rampLength, targets.weight12);
    restart (slopeWeight24, rampLength, targets.weight24);

    updateFilterCoefficients (cutoffSmoother.getCurrentValue(), resonanceSmoother.getCurrentValue());
}

void FilterAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) HPF_NONBLOCKING
{
    juce::ScopedNoDenormals noDenormals;

    const auto targets = readTargets();
    cutoffSmoother.setTargetValue (targets.cutoff);
    resonanceSmoother.setTargetValue (targets.resonance);
    mixSmoother.setTargetValue (targets.mix);
    gainSmoother.setTargetValue (targets.gain);

    slopeWeight6.setTargetValue (targets.weight6);
    slopeWeight12.setTargetValue (targets.weight12);
    slopeWeight24.setTargetValue (targets.weight24);

    const auto perSampleCoefficients = cutoffSmoother.isSmoothing() || resonanceSmoother.isSmoothing();

    if (! perSampleCoefficients)
        updateFilterCoefficients (cutoffSmoother.getTargetValue(), resonanceSmoother.getTargetValue());

    // The bus rules keep the buffer within the prepared channels; a host that
    // breaks them gets its extra channels passed through rather than a crash.
    const auto numChannels = std::min (buffer.getNumChannels(), preparedChannels);
    const auto numSamples = buffer.getNumSamples();
    const auto feedAnalyser = numChannels > 0 && analyserActive.load (std::memory_order_relaxed);
    const auto base = inputTap.writePosition.load (std::memory_order_relaxed);
    const auto channelScale = numChannels > 0 ? 1.0f / (float) numChannels : 0.0f;
    auto* const* channels = buffer.getArrayOfWritePointers();
    auto outputFinite = true;

    for (int n = 0; n < numSamples; ++n)
    {
        if (perSampleCoefficients)
            updateFilterCoefficients (cutoffSmoother.getNextValue(), resonanceSmoother.getNextValue());

        const auto w6 = slopeWeight6.getNextValue();
        const auto w12 = slopeWeight12.getNextValue();
        const auto w24 = slopeWeight24.getNextValue();
        const auto mix = mixSmoother.getNextValue();
        const auto gain = gainSmoother.getNextValue();

        auto inputSum = 0.0f, outputSum = 0.0f;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const auto x = channels[ch][n];
            const auto wet = w6 * hp6.processSample (ch, x)
                             + w12 * hp12.processSample (ch, x)
                             + w24 * hp24b.processSample (ch, hp24a.processSample (ch, x));
            const auto out = gain * (x + mix * (wet - x));

            channels[ch][n] = out;
            outputFinite = outputFinite && std::isfinite (out);
            inputSum += x;
            outputSum += out;
        }

        if (feedAnalyser)
        {
            const auto slot = ((juce::uint32) base + (juce::uint32) n) & AnalyserTap::mask;
            inputTap.samples[slot].store (inputSum * channelScale, std::memory_order_relaxed);
            outputTap.samples[slot].store (outputSum * channelScale, std::memory_order_relaxed);
        }
    }

    if (feedAnalyser)
    {
        inputTap.writePosition.fetch_add (numSamples, std::memory_order_release);
        outputTap.writePosition.fetch_add (numSamples, std::memory_order_release);
    }

    if (! outputFinite)
        recoverFromNonFiniteInput (buffer, numChannels);
}

void FilterAudioProcessor::recoverFromNonFiniteInput (juce::AudioBuffer<float>& buffer, int numChannels)
{
    // A NaN or infinity fed to a recursive filter stays in its state for good:
    // start the filters afresh and silence what cannot be played.
    hp6.reset();
    hp12.reset();
    hp24a.reset();
    hp24b.reset();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);

        for (int n = 0; n < buffer.getNumSamples(); ++n)
            if (! std::isfinite (samples[n]))
                samples[n] = 0.0f;
    }
}
