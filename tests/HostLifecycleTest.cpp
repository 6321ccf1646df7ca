#include "support/CaseNames.h"
#include "support/HostedPlugin.h"

#include <gtest/gtest.h>

// The SDK's headers are not ours to fix.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cmath>
#include <vector>

// What the built bundle does when a host stops and starts it, with the VST3
// calls that a host makes, and the tail it reports for the host to play out.

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double sampleRate = 48000.0;

/** Sets each parameter from its text and plays a block, in which the plug-in receives the changes. */
void setAndPlayOneBlock (juce::AudioPluginInstance& plugin, const std::vector<std::pair<const char*, const char*>>& settings,
                         juce::AudioBuffer<float>& block)
{
    for (const auto& [name, text] : settings)
        HostedPlugin::setParameterText (plugin, name, text);

    juce::MidiBuffer midi;
    plugin.processBlock (block, midi);
}

/** Plays the input through the plug-in in blocks of blockSize, in place. */
void play (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::MidiBuffer midi;

    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start,
                                        std::min (blockSize, buffer.getNumSamples() - start));
        plugin.processBlock (block, midi);
    }
}

juce::AudioBuffer<float> silence (int numSamples)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    return buffer;
}

juce::AudioBuffer<float> noise (int numSamples, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < numSamples; ++n)
            buffer.setSample (ch, n, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

//==============================================================================
enum class HostCall
{
    stopProcessing,
    startProcessing,
    deactivate,
    activate
};

struct HostStopCase
{
    const char* name;
    std::vector<HostCall> calls;
};

void PrintTo (const HostStopCase& c, std::ostream* os)
{
    *os << c.name;
}

void callAsTheHost (juce::AudioPluginInstance& plugin, const std::vector<HostCall>& calls)
{
    auto* component = HostedPlugin::component (plugin);
    auto* processor = HostedPlugin::audioProcessor (plugin);
    ASSERT_TRUE (component != nullptr && processor != nullptr);

    for (const auto call : calls)
    {
        switch (call)
        {
            case HostCall::stopProcessing: EXPECT_EQ (processor->setProcessing (false), Steinberg::kResultOk); break;
            case HostCall::startProcessing: EXPECT_EQ (processor->setProcessing (true), Steinberg::kResultOk); break;
            case HostCall::deactivate: EXPECT_EQ (component->setActive (false), Steinberg::kResultOk); break;
            case HostCall::activate: EXPECT_EQ (component->setActive (true), Steinberg::kResultOk); break;
        }
    }
}

class HostStop : public testing::TestWithParam<HostStopCase>
{
};
} // namespace

TEST_P (HostStop, EndsTheRingingOfWhatPlayedBefore)
{
    auto plugin = HostedPlugin::loadPrepared (juce::AudioChannelSet::stereo(), sampleRate, 512);
    ASSERT_NE (plugin, nullptr);

    // A full-scale tone below a resonant cutoff: the filters hold plenty of energy.
    auto tone = silence (24000);

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < tone.getNumSamples(); ++n)
            tone.setSample (ch, n, (float) std::sin (2.0 * pi * 60.0 * n / sampleRate));

    auto first = silence (512);
    setAndPlayOneBlock (*plugin, { { "Cutoff", "100" }, { "Slope", "24 dB/oct" }, { "Resonance", "100" } }, first);
    play (*plugin, tone, 512);

    callAsTheHost (*plugin, GetParam().calls);

    auto after = silence (4800);
    play (*plugin, after, 512);
    EXPECT_EQ (after.getMagnitude (0, after.getNumSamples()), 0.0f) << "peak in the 100 ms of silence after the start";
}

TEST_P (HostStop, PutsEveryGlideAtItsTarget)
{
    auto plugin = HostedPlugin::loadPrepared (juce::AudioChannelSet::stereo(), sampleRate, 64);
    auto settled = HostedPlugin::loadPrepared (juce::AudioChannelSet::stereo(), sampleRate, 64);
    ASSERT_TRUE (plugin != nullptr && settled != nullptr);

    const std::vector<std::pair<const char*, const char*>> before { { "Cutoff", "1 kHz" }, { "Slope", "6 dB/oct" } };
    const std::vector<std::pair<const char*, const char*>> after {
        { "Cutoff", "200" }, { "Resonance", "80" }, { "Slope", "12 dB/oct" }, { "Mix", "60" }, { "Output", "-6" },
    };

    auto first = silence (64);
    setAndPlayOneBlock (*plugin, before, first);
    auto played = noise (4800, 1);
    play (*plugin, played, 64);

    // The stop comes one block into the glides to the new settings.
    auto block = noise (64, 2);
    setAndPlayOneBlock (*plugin, after, block);
    callAsTheHost (*plugin, GetParam().calls);

    // The other instance reaches the same settings in silence, which leaves its filters at rest.
    auto quiet = silence (64);
    setAndPlayOneBlock (*settled, after, quiet);
    auto rest = silence (4800);
    play (*settled, rest, 64);

    const auto input = noise (4800, 3);
    auto output = input, expected = input;
    play (*plugin, output, 64);
    play (*settled, expected, 64);

    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < input.getNumSamples(); ++n)
            ASSERT_EQ (output.getSample (ch, n), expected.getSample (ch, n)) << "channel " << ch << " sample " << n;
}

INSTANTIATE_TEST_SUITE_P (
    HostLifecycle, HostStop,
    testing::Values (HostStopCase { "ProcessingStoppedAndStarted", { HostCall::stopProcessing, HostCall::startProcessing } },
                     HostStopCase { "StoppedDeactivatedActivatedStarted",
                                    { HostCall::stopProcessing, HostCall::deactivate, HostCall::activate, HostCall::startProcessing } },
                     HostStopCase { "DeactivatedAndActivatedWithoutProcessingCalls", { HostCall::deactivate, HostCall::activate } }),
    testsupport::ReadableCaseName());

//==============================================================================
namespace
{
struct TailCase
{
    const char* cutoff;
    const char* resonance;
    const char* slope;
    double sampleRate;
};

void PrintTo (const TailCase& c, std::ostream* os)
{
    *os << c.slope << " at " << c.cutoff << ", resonance " << c.resonance << ", " << c.sampleRate << " Hz";
}

class TailLength : public testing::TestWithParam<TailCase>
{
};

/** Seconds from an impulse until the response has fallen for good 120 dB below its peak. */
double measuredTailSeconds (juce::AudioPluginInstance& plugin, double rate, int numSamples)
{
    auto response = silence (numSamples);
    response.setSample (0, 0, 1.0f);
    response.setSample (1, 0, 1.0f);
    play (plugin, response, 512);

    const auto floor = response.getMagnitude (0, 0, numSamples) * 1.0e-6f;
    auto last = 0;

    for (int n = 0; n < numSamples; ++n)
        if (std::abs (response.getSample (0, n)) > floor)
            last = n;

    EXPECT_LT (last, numSamples - 1) << "the response had not yet fallen when the measurement ended";
    return (last + 1) / rate;
}
} // namespace

TEST_P (TailLength, IsTheTimeTheImpulseResponseTakesToFall120Decibels)
{
    const auto& c = GetParam();
    auto plugin = HostedPlugin::loadPrepared (juce::AudioChannelSet::stereo(), c.sampleRate, 512);
    ASSERT_NE (plugin, nullptr);

    // The glides to the settings end in silence, leaving the filters at rest.
    auto first = silence (512);
    setAndPlayOneBlock (*plugin, { { "Cutoff", c.cutoff }, { "Resonance", c.resonance }, { "Slope", c.slope } }, first);
    auto rest = silence ((int) c.sampleRate / 10);
    play (*plugin, rest, 512);

    // Asked as a host asks, by way of the component's tail in samples.
    const auto reported = plugin->getTailLengthSeconds();
    const auto measured = measuredTailSeconds (*plugin, c.sampleRate, (int) (std::max (4.0 * reported, 1.0) * c.sampleRate));

    EXPECT_GT (reported, measured / 1.5) << "measured " << measured << " s";
    EXPECT_LT (reported, measured * 1.5) << "measured " << measured << " s";
}

INSTANTIATE_TEST_SUITE_P (HostLifecycle, TailLength,
                          testing::Values (TailCase { "20", "100", "24 dB/oct", 48000.0 },
                                           TailCase { "20", "100", "12 dB/oct", 48000.0 },
                                           TailCase { "20", "100", "24 dB/oct", 96000.0 },
                                           TailCase { "20", "0", "6 dB/oct", 44100.0 },
                                           TailCase { "100", "50", "24 dB/oct", 48000.0 },
                                           TailCase { "1 kHz", "0", "24 dB/oct", 48000.0 },
                                           TailCase { "1 kHz", "100", "12 dB/oct", 48000.0 },
                                           TailCase { "5 kHz", "30", "6 dB/oct", 48000.0 }),
                          testsupport::ReadableCaseName());
