#pragma once

#include "AudioScenario.h"
#include "FilterDesign.h"

#include <array>
#include <cmath>

/** The scenario's per-sample arithmetic written out plainly in scalar code, one
    channel after the other, with one tangent per sample while the cutoff glides
    and the analyser's taps always fed: what processBlock costs above this is its
    overhead. */
class ReferenceKernel
{
public:
    explicit ReferenceKernel (int blockSizeToUse, bool sweepCutoff)
        : blockSize (blockSizeToUse), sweep (sweepCutoff), left (scenario::noise (blockSize, 1)),
          right (scenario::noise (blockSize, 2)), output ((size_t) (scenario::numChannels * blockSize))
    {
        hp12.inverseQ = 1.0f / filterdesign::secondOrderQ (scenario::resonancePercent * 0.01f);
        hp24a.inverseQ = 1.0f / filterdesign::fourthOrderLowerQ;
        hp24b.inverseQ = 1.0f / filterdesign::fourthOrderUpperQ (scenario::resonancePercent * 0.01f);
        cutoff.reset (scenario::sampleRate, 0.02);
        cutoff.setCurrentAndTargetValue (scenario::steadyCutoff);
        tune (scenario::steadyCutoff);
    }

    // Kept out of line so that callgrind can collect exactly this.
    [[gnu::noinline]] void processNextBlock()
    {
        if (sweep)
            cutoff.setTargetValue (scenario::sweptCutoff (frame));

        process (left.data(), right.data(), output.data(), output.data() + blockSize);
        frame += blockSize;
    }

    const float* firstOutput() const { return output.data(); }

private:
    struct StateVariable
    {
        float inverseQ = 0, g = 0, h = 0;
        std::array<float, 2> state1 {}, state2 {};

        void tune (float gain)
        {
            g = gain;
            h = 1.0f / (1.0f + inverseQ * g + g * g);
        }

        float process (size_t ch, float x)
        {
            auto& s1 = state1[ch];
            auto& s2 = state2[ch];
            const auto highPass = h * (x - s1 * (g + inverseQ) - s2);
            const auto bandPass = highPass * g + s1;
            s1 = highPass * g + bandPass;
            const auto lowPass = bandPass * g + s2;
            s2 = bandPass * g + lowPass;
            return highPass;
        }
    };

    void tune (float cutoffHz)
    {
        const auto g = (float) std::tan (juce::MathConstants<double>::pi * cutoffHz / scenario::sampleRate);
        onePoleGain = g / (1.0f + g);
        hp12.tune (g);
        hp24a.tune (g);
        hp24b.tune (g);
    }

    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight)
    {
        constexpr float w6 = 0.0f, w12 = 0.0f, w24 = 1.0f, mix = 1.0f, gain = 1.0f;
        const float* inputs[] = { inLeft, inRight };
        float* outputs[] = { outLeft, outRight };
        const auto gliding = cutoff.isSmoothing();

        for (int n = 0; n < blockSize; ++n)
        {
            if (gliding)
                tune (cutoff.getNextValue());

            auto inputSum = 0.0f, outputSum = 0.0f;

            for (size_t ch = 0; ch < 2; ++ch)
            {
                const auto x = inputs[ch][n];
                const auto v = onePoleGain * (x - onePoleState[ch]);
                const auto lowPass = v + onePoleState[ch];
                onePoleState[ch] = lowPass + v;

                const auto wet = w6 * (x - lowPass) + w12 * hp12.process (ch, x) + w24 * hp24b.process (ch, hp24a.process (ch, x));
                const auto out = gain * (x + mix * (wet - x));
                outputs[ch][n] = out;
                inputSum += x;
                outputSum += out;
            }

            const auto slot = (size_t) (frame + n) & 8191;
            inputTap[slot] = inputSum * 0.5f;
            outputTap[slot] = outputSum * 0.5f;
        }
    }

    int blockSize;
    bool sweep;
    std::vector<float> left, right, output;
    std::array<float, 8192> inputTap {}, outputTap {};
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> cutoff;
    float onePoleGain = 0;
    std::array<float, 2> onePoleState {};
    StateVariable hp12, hp24a, hp24b;
    long long frame = 0;
};
