// What each start of the app takes, set by its own code in the test's process
// with a JACK server of the test's own coming and going.
#include "AudioStart.h"
#include "support/JackProbe.h"
#include "support/ScopedEnvironment.h"
#include "support/Subprocess.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
constexpr int timeLimitMs = 60000;

juce::String deviceTypeIn (const juce::PropertySet& settings)
{
    const auto setup = settings.getXmlValue (AudioStart::audioSetupKey);
    return setup != nullptr ? setup->getStringAttribute ("deviceType") : juce::String();
}

// A start under JACK takes JACK, and the next start without it opens the
// device the user had chosen without JACK, not ALSA's default.
TEST (AudioStart, KeepsTheDeviceChosenWithoutJackAcrossAStartUnderJack)
{
    const testsupport::ScopedEnvironmentVariable server ("JACK_DEFAULT_SERVER", "hpf-audio-start-" + std::to_string (getpid()));

    juce::XmlElement chosen ("DEVICESETUP");
    chosen.setAttribute ("deviceType", "ALSA");
    chosen.setAttribute ("audioOutputDeviceName", "USB Audio, USB Audio; Direct hardware device without any conversions");
    chosen.setAttribute ("audioInputDeviceName", "USB Audio, USB Audio; Direct hardware device without any conversions");
    chosen.setAttribute ("audioDeviceRate", 44100.0);
    juce::PropertySet settings;
    settings.setValue (AudioStart::audioSetupKey, &chosen);

    {
        testsupport::Subprocess jackd ({ "jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "512" });
        const JackProbe serverIsUp ([] (double) { return std::vector<float> (1); }, 0.1, timeLimitMs);
        AudioStart::prepare (settings);
        EXPECT_EQ (deviceTypeIn (settings), AudioStart::jackTypeName);
        EXPECT_FALSE (settings.getBoolValue (AudioStart::muteInputKey, true));
        EXPECT_TRUE (jackd.interruptAndWait()) << "jackd did not stop cleanly";
    }

    AudioStart::prepare (settings);
    const auto setup = settings.getXmlValue (AudioStart::audioSetupKey);
    ASSERT_NE (setup, nullptr) << "the device chosen without JACK was forgotten";
    EXPECT_TRUE (setup->isEquivalentTo (&chosen, false)) << setup->toString().toStdString();
    EXPECT_TRUE (settings.getBoolValue (AudioStart::muteInputKey, false));
}
} // namespace
