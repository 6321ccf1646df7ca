// The built bundle, loaded through JUCE's VST3 hosting, under everything a host
// can do to it: every sample rate, odd ones included, with and without a
// release in between; blocks of any size up to 8192; every parameter automated
// to random and extreme values; state restored from a background thread while
// audio runs; parameters set from two threads at once; the editor opened and
// closed again and again. The output must never hold NaN, infinity or a
// subnormal, and a restored state must hold. After each ordeal the plug-in must
// still filter: a tone on the slope of a known setting comes out at the level
// the filter design gives, which neither silence nor a stuck filter would.
//
// A VST3 host must not exceed the maximum block size it set up (JUCE's VST3
// client copies every block into a buffer of that size), so blocks larger than
// the processor was prepared for are sent to it directly, at the end.

#include "FilterDesign.h"
#include "PluginProcessor.h"
#include "support/HostedPlugin.h"
#include "support/MessageLoop.h"
#include "support/SineFit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace
{
constexpr int largestBlock = 8192;

/** Counts the output samples that a host must never receive. */
struct OutputCheck
{
    void scan (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
            {
                const auto sample = buffer.getSample (ch, n);
                nonFinite += std::isfinite (sample) ? 0 : 1;
                subnormal += std::fpclassify (sample) == FP_SUBNORMAL ? 1 : 0;
            }
    }

    std::atomic<int> nonFinite { 0 };
    std::atomic<int> subnormal { 0 };
};

/** A normalised value as a host may send it: mostly in range, often at or
    past the ends, now and then not a number at all. */
float hostValue (juce::Random& random)
{
    constexpr auto infinity = std::numeric_limits<float>::infinity();
    const float extremes[] = { 0.0f, 1.0f, -1.0f, 2.0f, 1.0e-30f, 1.0f - 1.0e-7f,
                               std::numeric_limits<float>::quiet_NaN(), infinity, -infinity };

    if (random.nextInt (3) == 0)
        return extremes[random.nextInt ((int) std::size (extremes))];

    return random.nextFloat();
}

/** Automates every parameter, the plug-in's own bypass among them. */
void automateEveryParameter (juce::AudioProcessor& plugin, juce::Random& random)
{
    for (auto* parameter : plugin.getParameters())
        parameter->setValueNotifyingHost (hostValue (random));
}

/** Noise at a random level, or one of the signals that break careless filters:
    silence, full-scale DC, alternating full scale, subnormal input. */
void fillInput (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    const auto kind = random.nextInt (6);
    const auto level = std::pow (10.0f, -4.0f * random.nextFloat());

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            const auto noise = level * (2.0f * random.nextFloat() - 1.0f);
            const float samples[] = { noise, noise, 0.0f, 1.0f, (n & 1) != 0 ? 1.0f : -1.0f,
                                      std::numeric_limits<float>::denorm_min() * (float) (n % 7) };
            buffer.setSample (ch, n, samples[kind]);
        }
}

/** Sets the filter to 100 Hz, 24 dB/oct, resonance 50 %, mix 100 %, 0 dB, and
    plays a 70 Hz tone through it for half a second, in blocks of the given size:
    over the second quarter second, when glides and the state left by what came
    before have died away, each channel's tone must be at the model's level. */
void expectFiltersAProbeTone (juce::AudioProcessor& processor, double sampleRate, int blockSize)
{
    constexpr double cutoff = 100.0, probe = 70.0, amplitude = 0.25, pi = 3.141592653589793;

    // Notifying, so that the plug-in's own parameter tree hears it when the
    // processor is driven directly, not through a host's parameter objects.
    for (const auto& [name, text] : { std::pair { "Cutoff", "100 Hz" }, std::pair { "Slope", "24 dB/oct" },
                                      std::pair { "Resonance", "50 %" }, std::pair { "Mix", "100 %" },
                                      std::pair { "Output", "0 dB" }, std::pair { "Bypass", "Off" } })
        if (auto* parameter = HostedPlugin::parameter (processor, name))
            parameter->setValueNotifyingHost (parameter->getValueForText (text));

    const auto numSamples = (int) std::ceil (0.5 * sampleRate);
    juce::AudioBuffer<float> output (2, numSamples), block (2, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto length = std::min (blockSize, numSamples - start);
        block.setSize (2, length, false, false, true);

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < length; ++n)
                block.setSample (ch, n, (float) (amplitude * std::sin (2.0 * pi * probe * (start + n) / sampleRate)));

        processor.processBlock (block, midi);

        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, start, block, ch, 0, length);
    }

    const auto model = juce::Decibels::gainToDecibels (std::abs (filterdesign::filterResponse (probe, cutoff, sampleRate, 2, 0.5f)));
    const auto settled = numSamples / 2;

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto level = std::abs (fitSine (output.getReadPointer (ch, settled), numSamples - settled, probe, sampleRate));
        EXPECT_NEAR (juce::Decibels::gainToDecibels (level / amplitude, -300.0), model, 0.2)
            << "a 70 Hz tone through 100 Hz, 24 dB/oct at " << sampleRate << " Hz, channel " << ch;
    }
}

/** Prepares at every rate, with and without a release in between, and processes
    blocks of random sizes up to 8192 with every parameter automated before each. */
void processAtEveryRate (juce::AudioProcessor& processor, int preparedSize, OutputCheck& output)
{
    const double sampleRates[] = { 8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 1234.5678, 3000.0 };
    juce::Random random (1);
    juce::AudioBuffer<float> buffer (2, largestBlock);
    juce::MidiBuffer midi;

    auto processBlockOf = [&] (int numSamples)
    {
        buffer.setSize (2, numSamples, false, false, true);
        fillInput (buffer, random);
        processor.processBlock (buffer, midi);
        output.scan (buffer);
    };

    for (const auto releaseBetween : { true, false })
        for (const auto sampleRate : sampleRates)
        {
            if (releaseBetween)
                processor.releaseResources();

            processor.prepareToPlay (sampleRate, preparedSize);

            for (const auto size : { 0, largestBlock, 1, preparedSize + 1 })
                processBlockOf (std::min (size, largestBlock));

            for (int block = 0; block < 16; ++block)
            {
                automateEveryParameter (processor, random);
                processBlockOf (random.nextInt (largestBlock + 1));
            }

            expectFiltersAProbeTone (processor, sampleRate, preparedSize);
        }
}

class HostTorture : public testing::Test
{
protected:
    void SetUp() override
    {
        plugin = HostedPlugin::loadPrepared (juce::AudioChannelSet::stereo(), 48000.0, largestBlock);
        ASSERT_NE (plugin, nullptr);
    }

    /** Runs audio on its own thread, automating every parameter before each
        block, until stopAudio(). */
    void startAudio()
    {
        audio = std::thread ([this]
        {
            juce::Random random (7);
            juce::AudioBuffer<float> buffer (2, largestBlock);
            juce::MidiBuffer audioMidi;

            while (! audioStop.load())
            {
                automateEveryParameter (*plugin, random);
                buffer.setSize (2, random.nextInt (largestBlock + 1), false, false, true);
                fillInput (buffer, random);
                plugin->processBlock (buffer, audioMidi);
                output.scan (buffer);
                audioBlocks.fetch_add (1);
            }
        });
    }

    void stopAudio()
    {
        audioStop = true;
        audio.join();
    }

    juce::MemoryBlock saveState()
    {
        juce::MemoryBlock block;
        plugin->getStateInformation (block);
        return block;
    }

    std::vector<float> parameterValues()
    {
        std::vector<float> values;

        for (auto* parameter : plugin->getParameters())
            values.push_back (parameter->getValue());

        return values;
    }

    void expectCleanOutput()
    {
        EXPECT_EQ (output.nonFinite.load(), 0) << "NaN or infinite output samples";
        EXPECT_EQ (output.subnormal.load(), 0) << "subnormal output samples";
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::MidiBuffer midi;
    OutputCheck output;
    std::thread audio;
    std::atomic<bool> audioStop { false };
    std::atomic<int> audioBlocks { 0 };
};
} // namespace

TEST_F (HostTorture, EverySampleRateWithAndWithoutReleaseAndBlocksOfAnySize)
{
    processAtEveryRate (*plugin, largestBlock, output);
    expectCleanOutput();
}

TEST_F (HostTorture, EveryParameterAutomatedEvery32Samples)
{
    juce::Random random (2);
    juce::AudioBuffer<float> buffer (2, 32);

    // Two seconds at 48 kHz, long enough for glides to meet new targets midway.
    for (int block = 0; block < 3000; ++block)
    {
        automateEveryParameter (*plugin, random);
        fillInput (buffer, random);
        plugin->processBlock (buffer, midi);
        output.scan (buffer);
    }

    expectCleanOutput();
    expectFiltersAProbeTone (*plugin, 48000.0, 32);
}

TEST_F (HostTorture, StateRestoredFromABackgroundThreadWhileParametersComeFromTwoThreads)
{
    juce::Random random (3);
    const auto restoredValues = parameterValues();
    const auto restoredState = saveState();

    automateEveryParameter (*plugin, random);
    const auto otherState = saveState();

    startAudio();

    std::atomic<bool> restored { false };
    std::thread restorer ([&]
    {
        for (int round = 0; round < 200; ++round)
        {
            const auto& state = round % 2 == 0 ? otherState : restoredState;
            plugin->setStateInformation (state.getData(), (int) state.getSize());
        }

        restored = true;
    });

    for (int round = 0; round < 400; ++round)
        automateEveryParameter (*plugin, random);

    // JUCE's host takes the message manager lock to restore state, so the
    // message thread keeps running its loop meanwhile, as in a host.
    testsupport::pumpMessagesUntil ([&] { return restored.load(); }, 600000);

    restorer.join();
    stopAudio();
    expectCleanOutput();
    expectFiltersAProbeTone (*plugin, 48000.0, largestBlock);

    plugin->setStateInformation (restoredState.getData(), (int) restoredState.getSize());
    EXPECT_TRUE (saveState() == restoredState) << "a restored state saves different bytes";
    EXPECT_EQ (parameterValues(), restoredValues);
}

TEST_F (HostTorture, EditorOpensAndClosesAHundredTimesWhileAudioRuns)
{
    startAudio();

    for (int round = 0; round < 100; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());

        if (editor == nullptr)
        {
            ADD_FAILURE() << "no editor";
            break;
        }

        editor->addToDesktop (0);
        editor->setVisible (true);
        testsupport::pumpMessagesFor (5);
    }

    stopAudio();
    expectCleanOutput();
    EXPECT_GT (audioBlocks.load(), 0);
    expectFiltersAProbeTone (*plugin, 48000.0, largestBlock);
}

TEST (HostTortureDirect, BlocksLargerThanPreparedAtEveryRate)
{
    FilterAudioProcessor processor;
    OutputCheck output;
    processAtEveryRate (processor, 512, output);

    EXPECT_EQ (output.nonFinite.load(), 0) << "NaN or infinite output samples";
    EXPECT_EQ (output.subnormal.load(), 0) << "subnormal output samples";
}
