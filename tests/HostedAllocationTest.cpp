// The built bundle, hosted through JUCE's VST3 hosting as a DAW hosts it, must
// not allocate anywhere in its process call: neither in our processBlock nor in
// JUCE's VST3 client around it, which maps the host's buses, applies the
// host's parameter changes and reports back. The test program exports its
// operator new and delete (see CMakeLists.txt), so the loaded module allocates
// through them and the counter on this thread, the audio thread here, sees it.

#include "support/AllocationCounter.h"
#include "support/HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <dlfcn.h>
#include <string>

namespace
{
struct ProcessCase
{
    const char* name;
    juce::AudioChannelSet channels;
    int blockSize;
};

void PrintTo (const ProcessCase& c, std::ostream* os)
{
    *os << c.channels.getDescription() << " in blocks of " << c.blockSize;
}

constexpr int preparedBlockSize = 512;

const ProcessCase processCases[] {
    { "MonoBlocksOf1", juce::AudioChannelSet::mono(), 1 },
    { "MonoBlocksOf37", juce::AudioChannelSet::mono(), 37 },
    { "MonoBlocksOf512", juce::AudioChannelSet::mono(), preparedBlockSize },
    { "StereoBlocksOf1", juce::AudioChannelSet::stereo(), 1 },
    { "StereoBlocksOf64", juce::AudioChannelSet::stereo(), 64 },
    { "StereoBlocksOf300", juce::AudioChannelSet::stereo(), 300 },
    { "StereoBlocksOf512", juce::AudioChannelSet::stereo(), preparedBlockSize },
};

class HostedAllocationTest : public testing::TestWithParam<ProcessCase>
{
};

void setNormalised (juce::AudioProcessor& plugin, const char* name, float value)
{
    if (auto* parameter = HostedPlugin::parameter (plugin, name))
        parameter->setValue (value);
}

void fillWithSine (juce::AudioBuffer<float>& buffer, int& phase)
{
    for (int n = 0; n < buffer.getNumSamples(); ++n, ++phase)
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.setSample (ch, n, 0.5f * std::sin (0.05f * (float) phase));
}
} // namespace

// Without this the zero counted below would prove nothing: the module resolves
// operator new as the global lookup does, and that must find this program's.
TEST (HostedAllocationSetUp, TheLoadedPlugInAllocatesThroughThisProgramsOperatorNew)
{
    auto plugin = HostedPlugin::load();
    ASSERT_NE (plugin, nullptr);

    void* (*const ourNew) (std::size_t) = &::operator new;
    void (*const ourDelete) (void*) noexcept = &::operator delete;

    EXPECT_EQ (dlsym (RTLD_DEFAULT, "_Znwm"), reinterpret_cast<void*> (ourNew));
    EXPECT_EQ (dlsym (RTLD_DEFAULT, "_ZdlPv"), reinterpret_cast<void*> (ourDelete));
}

TEST_P (HostedAllocationTest, NothingInTheProcessCallAllocates)
{
    const auto& param = GetParam();
    auto plugin = HostedPlugin::loadPrepared (param.channels, 48000.0, preparedBlockSize);
    ASSERT_NE (plugin, nullptr);

    // The open editor makes the processor capture audio for its analysers.
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    juce::AudioBuffer<float> buffer (param.channels.size(), param.blockSize);
    juce::MidiBuffer midi;
    int phase = 0;

    // JUCE's hosting side, compiled into this program and not the plug-in's,
    // grows its lists of channel pointers on its first call.
    fillWithSine (buffer, phase);
    plugin->processBlock (buffer, midi);
    int blocks = 0;
    int allocations = 0;
    std::string firstAllocating;

    for (const auto slope : { 0.0f, 0.5f, 1.0f })
    {
        // Each target starts glides of every parameter, with the slope change.
        for (const auto target : { 0.8f, 0.1f, 0.5f })
        {
            setNormalised (*plugin, "Slope", slope);
            setNormalised (*plugin, "Cutoff", target);
            setNormalised (*plugin, "Resonance", 1.0f - target);
            setNormalised (*plugin, "Mix", target);
            setNormalised (*plugin, "Output", target);

            // Long enough to glide to the end and run steady after it.
            for (int done = 0; done < 4800; done += param.blockSize, ++blocks)
            {
                fillWithSine (buffer, phase);
                const AllocationCounter counter;
                plugin->processBlock (buffer, midi);
                allocations += counter.count();

                if (counter.count() > 0 && firstAllocating.empty())
                    firstAllocating = "block " + std::to_string (blocks) + " (slope " + std::to_string (slope)
                                      + ", target " + std::to_string (target) + ")";
            }
        }
    }

    EXPECT_EQ (allocations, 0) << "in " << blocks << " process calls, the first in " << firstAllocating;
}

INSTANTIATE_TEST_SUITE_P (EverySlopeGlidingWithTheAnalyser,
                          HostedAllocationTest,
                          testing::ValuesIn (processCases),
                          [] (const testing::TestParamInfo<ProcessCase>& testInfo) { return std::string (testInfo.param.name); });
