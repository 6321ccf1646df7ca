// The installed app's path through a real JACK server: jackd's dummy backend
// (no sound card), the app as built, a client of our own that plays into the
// app's inputs and records its outputs; its window as the X server holds it;
// its settings file as it wrote it.
#include "FilterDesign.h"
#include "PluginProcessor.h"
#include "support/JackProbe.h"
#include "support/ProcessorRig.h"
#include "support/SineFit.h"
#include "support/Pixels.h"
#include "support/ScopedEnvironment.h"
#include "support/Subprocess.h"
#include "support/WindowCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <unistd.h>

// Last: Xlib defines None and Success as macros.
#include <X11/Xlib.h>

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

/** The test's own connection to the X server, to read the app's window as a
    window manager reads it. */
class Desktop
{
public:
    Desktop()
    {
        // JUCE writes the decoration hints only under an atom that exists, as
        // it does under every window manager.
        if (display != nullptr)
            XInternAtom (display, "_MOTIF_WM_HINTS", False);
    }

    ~Desktop()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    /** The shown top-level window of the process, once it has one, else 0;
        JUCE makes and drops windows of its own as the app starts. */
    Window waitForWindowOf (pid_t pid, int limitMs) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (limitMs);

        while (display != nullptr && std::chrono::steady_clock::now() < deadline)
        {
            Window root, parent, *children = nullptr;
            unsigned int numChildren = 0;
            Window found = 0;

            if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &numChildren) != 0)
            {
                for (unsigned int i = 0; i < numChildren && found == 0; ++i)
                    if (const auto owner = cardinals (children[i], "_NET_WM_PID"); owner.size() == 1 && (pid_t) owner[0] == pid && isShown (children[i]))
                        found = children[i];

                XFree (children);
            }

            if (found != 0)
                return found;

            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }

        return 0;
    }

    /** A property of 32-bit items, as Xlib hands them over (one long each). */
    std::vector<unsigned long> cardinals (Window window, const char* name) const
    {
        const auto property = XInternAtom (display, name, True);
        Atom type = None;
        int format = 0;
        unsigned long numItems = 0, bytesLeft = 0;
        unsigned char* data = nullptr;

        if (property == None
            || XGetWindowProperty (display, window, property, 0, 1 << 24, False, AnyPropertyType, &type, &format, &numItems, &bytesLeft, &data) != Success
            || data == nullptr)
            return {};

        std::vector<unsigned long> items;
        if (format == 32)
            items.assign ((const unsigned long*) data, (const unsigned long*) data + numItems);
        XFree (data);
        return items;
    }

private:
    bool isShown (Window window) const
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    Display* display = XOpenDisplay (nullptr);
};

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

    /** Starts the app where no JACK server runs, as on a desktop without
        one, and quits it once its window is up. */
    void startAndQuitWithoutJack()
    {
        auto app = startWithoutJack();

        ASSERT_NE (Desktop().waitForWindowOf (app->processId(), timeLimitMs), 0u) << "the app's window did not appear";
        ASSERT_TRUE (app->interruptAndWait());
    }

    /** Starts the app where no JACK server runs. */
    static std::unique_ptr<Subprocess> startWithoutJack()
    {
        const testsupport::ScopedEnvironmentVariable absent ("JACK_DEFAULT_SERVER", std::string (getenv ("JACK_DEFAULT_SERVER")) + "-absent");
        return std::make_unique<Subprocess> (std::vector<std::string> { HPF_STANDALONE_APP });
    }

    /** Starts the app where it can open no device at all: no JACK server,
        and ALSA with a configuration that names no device. */
    static std::unique_ptr<Subprocess> startWithoutAnyDevice (const juce::File& emptyAlsaConfiguration)
    {
        const testsupport::ScopedEnvironmentVariable alsa ("ALSA_CONFIG_PATH", emptyAlsaConfiguration.getFullPathName().toStdString());
        return startWithoutJack();
    }

    void writeFilterState (const juce::String& state)
    {
        auto saved = settings();
        saved.setValue ("filterState", state);
        ASSERT_TRUE (saved.save());
    }

    static std::unique_ptr<Subprocess> startApp (JackProbe& probe)
    {
        auto app = std::make_unique<Subprocess> (std::vector<std::string> { HPF_STANDALONE_APP });
        // Its device is open once the app has connected its ports.
        EXPECT_TRUE (probe.waitForConnectedPort ("Highpass Filter:out_2", timeLimitMs)) << "the app's JACK ports did not appear";
        return app;
    }

    /** Plays the probe through the app's ports and measures its output
        against the model of the filter with these settings. */
    static void expectFilteredThroughTheApp (JackProbe& probe, const EngineSettings& expected)
    {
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
                const auto model = std::abs (filterdesign::filterResponse (frequency, expected.cutoff, sampleRate, (int) expected.slope, expected.resonance / 100.0f));
                EXPECT_NEAR (20.0 * std::log10 (measured), 20.0 * std::log10 (model), 0.05) << frequency << " Hz, channel " << channel;
            }
        }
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
    writeFilterState (state);

    auto app = startApp (probe);
    expectFilteredThroughTheApp (probe, savedSettings);

    ASSERT_TRUE (app->interruptAndWait());
    auto saved = settings();
    EXPECT_EQ (saved.getValue ("filterState"), state);
    EXPECT_EQ (saved.getXmlValue ("audioSetup")->getStringAttribute ("deviceType"), "JACK");
}
// JACK plays the input at every start, whatever an earlier start without JACK
// chose; and that start's mute is still there for the next one without JACK.
TEST_F (StandaloneUnderJack, EachBackendKeepsItsOwnInputMute)
{
    writeFilterState (stateOf (savedSettings));

    startAndQuitWithoutJack();
    EXPECT_TRUE (settings().getBoolValue ("shouldMuteInput", false)) << "a first start without JACK left the input live";

    {
        JackProbe probe (probeSignal, 3.0, timeLimitMs);
        auto app = startApp (probe);
        expectFilteredThroughTheApp (probe, savedSettings);
        ASSERT_TRUE (app->interruptAndWait());
        EXPECT_FALSE (settings().getBoolValue ("shouldMuteInput", true));
    }

    startAndQuitWithoutJack();
    EXPECT_TRUE (settings().getBoolValue ("shouldMuteInput", false)) << "JACK's live input carried over to a start without it";
}

// However the app is told to quit, it writes its settings first: the device,
// the window's place and the filter's state.
class StandaloneQuits : public StandaloneUnderJack, public testing::WithParamInterface<int>
{
};

TEST_P (StandaloneQuits, WritesItsSettings)
{
    JackProbe probe (probeSignal, 1.0, timeLimitMs);
    auto app = startApp (probe);
    ASSERT_TRUE (app->signalAndWait (GetParam())) << "the app did not exit cleanly";

    auto saved = settings();
    const auto device = saved.getXmlValue ("audioSetup");
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getStringAttribute ("deviceType"), "JACK");
    EXPECT_TRUE (saved.containsKey ("windowX"));
    EXPECT_TRUE (saved.containsKey ("filterState"));
}

INSTANTIATE_TEST_SUITE_P (OnSignal, StandaloneQuits, testing::Values (SIGINT, SIGTERM, SIGHUP),
                          [] (const testing::TestParamInfo<int>& signal) { return std::string (sigabbrev_np (signal.param)); });

// The desktop draws the title bar, and its task switcher shows the app's icon.
TEST_F (StandaloneUnderJack, WindowHasTheDesktopsTitleBarAndTheAppsIcon)
{
    Desktop desktop;
    JackProbe probe (probeSignal, 1.0, timeLimitMs);
    auto app = startApp (probe);
    const auto window = desktop.waitForWindowOf (app->processId(), timeLimitMs);
    ASSERT_NE (window, 0u);

    // flags, functions, decorations: JUCE asks for no decorations at all when
    // it draws a title bar of its own.
    constexpr unsigned long decorationsGiven = 2, titleDecoration = 8;
    const auto hints = desktop.cardinals (window, "_MOTIF_WM_HINTS");
    ASSERT_GE (hints.size(), 3u);
    EXPECT_NE (hints[0] & decorationsGiven, 0u);
    EXPECT_NE (hints[2] & titleDecoration, 0u) << "the window asks the desktop for no title bar";

    const auto icon = desktop.cardinals (window, "_NET_WM_ICON");
    ASSERT_GE (icon.size(), 2u) << "the window has no icon";
    const auto width = icon[0], height = icon[1];
    ASSERT_GT (width, 0u);
    ASSERT_EQ (icon.size(), 2 + width * height);

    // The drawing's own colours: its rounded square's fill and its mark's.
    const auto drawing = juce::XmlDocument::parse (juce::File (HPF_APP_ICON_SVG));
    ASSERT_NE (drawing, nullptr);
    const auto colourOf = [&] (const char* tag) { return juce::Colour::fromString ("ff" + drawing->getChildByName (tag)->getStringAttribute ("fill").substring (1)); };
    const auto pixel = [&] (unsigned long x, unsigned long y) { return juce::Colour ((juce::uint32) icon[2 + y * width + x]); };
    const auto holds = [&] (juce::Colour colour)
    {
        for (unsigned long y = 0; y < height; ++y)
            for (unsigned long x = 0; x < width; ++x)
                if (pixel (x, y) == colour)
                    return true;
        return false;
    };

    EXPECT_EQ (pixel (0, 0).getAlpha(), 0) << "the rounded corner is not clear";
    EXPECT_TRUE (holds (colourOf ("rect"))) << "no pixel of the square's fill";
    EXPECT_TRUE (holds (colourOf ("path"))) << "no pixel of the mark's fill";

    ASSERT_TRUE (app->interruptAndWait());
}
} // namespace

// Where no device can be opened the window shows its notice, in the colour
// that nothing else in the window uses, across a row above the editor.
TEST_F (StandaloneUnderJack, WindowWithoutAnyDeviceShowsTheNotice)
{
    const auto emptyAlsaConfiguration = scratch.getChildFile ("alsa.conf");
    ASSERT_TRUE (emptyAlsaConfiguration.replaceWithText ({}));

    Desktop desktop;
    auto app = startWithoutAnyDevice (emptyAlsaConfiguration);
    const auto window = desktop.waitForWindowOf (app->processId(), timeLimitMs);
    ASSERT_NE (window, 0u) << "the app's window did not appear";

    const auto noticeColour = juce::Colours::lightgoldenrodyellow;
    juce::Image shown;
    {
        // Let go of the window before the app closes it.
        const testsupport::WindowCapture capture (window);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeLimitMs);
        while (std::chrono::steady_clock::now() < deadline)
        {
            shown = capture.capture();
            if (shown.isValid() && testsupport::countLike (shown, shown.getBounds(), noticeColour, 2) > 0)
                break;
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
    }

    ASSERT_TRUE (shown.isValid());
    testsupport::saveForInspection (shown, "app-without-any-device");
    const auto noticeRow = testsupport::boundsWhere (shown, shown.getBounds(), [&] (juce::Colour c) { return testsupport::looksLike (c, noticeColour, 2); });
    EXPECT_GE (noticeRow.getHeight(), 20) << "no notice row on screen";
    EXPECT_GE (noticeRow.getWidth(), shown.getWidth() / 2);
    EXPECT_LT (noticeRow.getBottom(), shown.getHeight() / 4) << "the notice is not above the editor";

    ASSERT_TRUE (app->interruptAndWait());
}
