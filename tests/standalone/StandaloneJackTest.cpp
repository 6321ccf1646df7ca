// The installed app's path through a real JACK server: jackd's dummy backend
// (no sound card), the app as built, a client of our own that plays into the
// app's inputs and records its outputs.
#include "FilterDesign.h"
#include "PluginProcessor.h"
#include "support/JackProbe.h"
#include "support/ProcessorRig.h"
#include "support/SineFit.h"
#include "support/Subprocess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <unistd.h>

namespace
{
using testsupport::Subprocess;

constexpr int sampleRate = 48000;
constexpr int timeLimitMs = 60000;
constexpr double probeAmplitude = 0.25;
// Below and above the cutoff the state sets; a whole number of cycles a second.
constexpr double probeFrequencies[] = { 250.0, 4000.0 };

const EngineSettings savedSettings { 1000.0f, 30.0f, 2.0f, 100.0f, 0.0f };

std::vector<float> probeSignal (double)
{
    std::vector<float> signal (sampleRate);
    for (size_t i = 0; i < signal.size(); ++i)
        for (const auto frequency : probeFrequencies)
            signal[i] += (float) (probeAmplitude * std::sin (2.0 * M_PI * frequency * (double) i / sampleRate));
    return signal;
}

juce::String stateOf (const EngineSettings& settings)
{
    FilterAudioProcessor processor;
    applySettings (processor, settings);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state.toBase64Encoding();
}

/** A scratch configuration folder and JACK server name of the test's own, so
    that neither the user's settings nor a running server are touched. */
class StandaloneUnderJack : public testing::Test
{
protected:
    void SetUp() override
    {
        scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("hpf-standalone", "");
        ASSERT_TRUE (scratch.createDirectory());
        setenv ("XDG_CONFIG_HOME", scratch.getFullPathName().toRawUTF8(), 1);
        setenv ("JACK_DEFAULT_SERVER", ("hpf-test-" + std::to_string (getpid())).c_str(), 1);
        jackd = std::make_unique<Subprocess> (std::vector<std::string> { "jackd", "--no-realtime", "-d", "dummy", "-r", std::to_string (sampleRate), "-p", "512", "-C", "2", "-P", "2" });
    }

    // A server killed outright keeps its slot in JACK's shared registry, which
    // has room for eight.
    void TearDown() override
    {
        EXPECT_TRUE (jackd->interruptAndWait()) << "jackd did not stop cleanly";
        scratch.deleteRecursively();
    }

    // Where the app documents its settings.
    juce::PropertiesFile settings() const
    {
        return juce::PropertiesFile (scratch.getChildFile ("highpass-filter/settings.xml"), {});
    }

    static std::unique_ptr<Subprocess> startApp (JackProbe& probe)
    {
        auto app = std::make_unique<Subprocess> (std::vector<std::string> { HPF_STANDALONE_APP });
        // Its device is open once the app has connected its ports.
        EXPECT_TRUE (probe.waitForConnectedPort ("Highpass Filter:out_2", timeLimitMs)) << "the app's JACK ports did not appear";
        return app;
    }

    juce::File scratch;
    std::unique_ptr<Subprocess> jackd;
};

TEST_F (StandaloneUnderJack, FirstStartTakesJackWithTheInputLive)
{
    JackProbe probe (probeSignal, 1.0, timeLimitMs);
    auto app = startApp (probe);
    ASSERT_TRUE (app->interruptAndWait());

    auto saved = settings();
    const auto device = saved.getXmlValue ("audioSetup");
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getStringAttribute ("deviceType"), "JACK");
    EXPECT_TRUE (saved.containsKey ("shouldMuteInput"));
    EXPECT_FALSE (saved.getBoolValue ("shouldMuteInput", true));
    EXPECT_TRUE (saved.containsKey ("filterState"));
}

// A later start plays the saved state through the saved device, and the
// output is the model's filter; quitting keeps the state as it was.
TEST_F (StandaloneUnderJack, RestartFiltersWithTheSavedState)
{
    JackProbe probe (probeSignal, 3.0, timeLimitMs);
    ASSERT_EQ (probe.sampleRate(), sampleRate);

    ASSERT_TRUE (startApp (probe)->interruptAndWait());
    const auto state = stateOf (savedSettings);
    {
        auto saved = settings();
        saved.setValue ("filterState", state);
        ASSERT_TRUE (saved.save());
    }

    auto app = startApp (probe);
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto number = std::to_string (channel + 1);
        ASSERT_TRUE (probe.connect (probe.portName (true, channel), "Highpass Filter:in_" + number));
        ASSERT_TRUE (probe.connect ("Highpass Filter:out_" + number, probe.portName (false, channel)));
    }
    probe.restartRecording();
    ASSERT_TRUE (probe.waitForRecording (timeLimitMs));

    // The last second: the connections and the filter have long settled.
    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* lastSecond = probe.recorded (channel).data() + 2 * sampleRate;
        for (const auto frequency : probeFrequencies)
        {
            const auto measured = std::abs (fitSine (lastSecond, sampleRate, frequency, sampleRate)) / probeAmplitude;
            const auto model = std::abs (filterdesign::filterResponse (frequency, savedSettings.cutoff, sampleRate, (int) savedSettings.slope, savedSettings.resonance / 100.0f));
            EXPECT_NEAR (20.0 * std::log10 (measured), 20.0 * std::log10 (model), 0.05) << frequency << " Hz, channel " << channel;
        }
    }

    ASSERT_TRUE (app->interruptAndWait());
    auto saved = settings();
    EXPECT_EQ (saved.getValue ("filterState"), state);
    EXPECT_EQ (saved.getXmlValue ("audioSetup")->getStringAttribute ("deviceType"), "JACK");
}
} // namespace
