#pragma once

#include "AnalyserTap.h"
#include "FilterKernel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <limits>

// Marks the audio entry point as a real-time context for clang's
// RealtimeSanitizer, which then stops at any allocation, lock or system call
// made inside it, in our code or in anything it calls.
#if defined(__clang__) && __has_cpp_attribute(clang::nonblocking)
 #define HPF_NONBLOCKING [[clang::nonblocking]]
#else
 #define HPF_NONBLOCKING
#endif

class FilterAudioProcessor final : public juce::AudioProcessor
{
public:
    FilterAudioProcessor();
    ~FilterAudioProcessor() override = default;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void reset() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) HPF_NONBLOCKING override;

    /** The processor's own "Bypass": a crossfade to the dry input like every
        other change, with the filters running on beneath it. */
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParameter; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return JucePlugin_Name; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    /** How long the filters ring after the input ends, at the present settings. */
    double getTailLengthSeconds() const override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // Hosts and validators reject a program list whose only entry has no name.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    juce::AudioProcessorValueTreeState parameters;
    AnalyserTap inputTap;
    AnalyserTap outputTap;
    std::atomic<bool> analyserActive { false };
    std::atomic<float> accentHue { 0.0f };
    std::atomic<int> phaseView { 0 };

    /** State key of the editor's phase-view mode. The mode in force is phaseView
        alone: a save writes it into the copy it saves, a restore reads it from
        the loaded tree. */
    static inline const juce::Identifier phaseViewPropertyId { "phaseView" };

private:
    /** Smoother targets derived from one read of the parameters. */
    struct Targets
    {
        float cutoff, resonance, mix, gain, weight6, weight12, weight24, bypass;
    };

    Targets readTargets() const;
    void setSlopeTargets (const Targets& targets);
    void retune (float cutoff, float resonance);
    void tuneResonance (float resonance);
    /** Advances the cutoff and resonance glides over the next samples and works out their coefficients. */
    void planGlide (filterkernel::GlideRun& run, int count);
    /** Empty filters, every glide at its target and no channel fading in. */
    void startAfresh();

    /** What moves during a block: nothing, only the tuning (cutoff or resonance), or anything. */
    enum class Motion
    {
        none,
        tuning,
        any
    };

    /** Runs the samples of one block; returns a mask of the channels whose output went non-finite. */
    template <int NumChannels, Motion motion>
    int renderBlock (float* const* channels, int numSamples, bool feedAnalyser, int tapBase) noexcept;

    void restartOverflowedChannels (juce::AudioBuffer<float>& buffer, int overflowedChannels);
    void fadeChannelsIn (juce::AudioBuffer<float>& buffer, int numChannels);

    std::atomic<float>* cutoffValue = nullptr;
    std::atomic<float>* resonanceValue = nullptr;
    std::atomic<float>* slopeValue = nullptr;
    std::atomic<float>* mixValue = nullptr;
    std::atomic<float>* outputValue = nullptr;
    std::atomic<float>* bypassValue = nullptr;
    juce::RangedAudioParameter* bypassParameter = nullptr;

    filterkernel::State filterState = filterkernel::State::zero();
    filterkernel::Coefficients coefficients;
    // What the coefficients are tuned to; NaN forces the first retune.
    float tunedCutoff = std::numeric_limits<float>::quiet_NaN();
    float tunedResonance = std::numeric_limits<float>::quiet_NaN();
    double currentSampleRate = 44100.0;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> cutoffSmoother;
    juce::SmoothedValue<float> resonanceSmoother;
    juce::SmoothedValue<float> mixSmoother;
    juce::SmoothedValue<float> gainSmoother;
    juce::SmoothedValue<float> slopeWeight6;
    juce::SmoothedValue<float> slopeWeight12;
    juce::SmoothedValue<float> slopeWeight24;
    juce::SmoothedValue<float> bypassSmoother;

    float maxCutoff = 20000.0f;
    int preparedChannels = 0;

    // Samples of the fade-in after a restart, and how many of them each channel has still to play.
    int fadeInLength = 1;
    int fadeInLeft[2] = { 0, 0 };

    // Set by reset(), which a host may call from any thread, even while a block
    // plays: the audio thread alone touches the filters, and starts afresh at
    // the beginning of its next block.
    std::atomic<bool> startAfreshRequested { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterAudioProcessor)
};
