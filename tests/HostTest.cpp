/*
 * Checks the built VST3 bundle as a DAW sees it, loading a fresh instance per test through
 * HostedPlugin and probing it with JUCE's hosting API and the raw VST3 interfaces. Identity tests
 * compare the scan description, the class IDs and the program list against fixed values. Parameter
 * tests check names, defaults and text conversions. Layout tests check that only matching mono or
 * stereo buses are accepted. Audio tests measure tones with fitSine against
 * filterdesign::filterResponse and check the bypass fade. State tests round-trip saved bytes and
 * feed wrapped, oversized or over-nested state to see that it is either taken whole or ignored
 * whole.
 */
#include "FilterDesign.h"
#include "StateText.h"
#include "support/HostedPlugin.h"
#include "support/SineFit.h"
#include "support/StateBlob.h"

#include <gtest/gtest.h>

// The SDK's headers are not ours to fix.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cmath>
#include <functional>

// The plug-in as a DAW meets it: the built bundle loaded through JUCE's VST3 hosting.

namespace
{
constexpr double pi = 3.141592653589793;

// String128 is an array of UTF-16 code units, so it is reinterpreted as JUCE's UTF-16 character
// type and read up to its first null.
juce::String toJuceString (const Steinberg::Vst::String128 text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}

// Packs the four characters big-endian, so "Zelk" becomes 'Z' << 24 | 'e' << 16 | 'l' << 8 | 'k'.
// The cast through unsigned char stops bytes above 127 from sign-extending over the higher bytes.
// The fifth array slot is the terminator and is ignored.
constexpr Steinberg::uint32 fourCharCode (const char (&code)[5])
{
    return ((Steinberg::uint32) (unsigned char) code[0] << 24) | ((Steinberg::uint32) (unsigned char) code[1] << 16)
         | ((Steinberg::uint32) (unsigned char) code[2] << 8) | (Steinberg::uint32) (unsigned char) code[3];
}
} // namespace

TEST (HostTest, IdentityIsWhatAHostScanReports)
{
    const auto description = HostedPlugin::describe();

    EXPECT_EQ (description.name, "Highpass Filter");
    EXPECT_EQ (description.manufacturerName, "Zelkor Vantry");
    EXPECT_EQ (description.version, "0.1.4");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    // The category is a "|"-separated list, so each token is looked up on its own and their order
    // does not matter.
    EXPECT_TRUE (juce::StringArray::fromTokens (description.category, "|", "").contains ("Fx"));
    EXPECT_TRUE (juce::StringArray::fromTokens (description.category, "|", "").contains ("Filter"));
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    auto plugin = HostedPlugin::load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Highpass Filter");
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}

TEST (HostTest, ClassIdentifiersComeFromTheManufacturerAndPluginCodes)
{
    auto plugin = HostedPlugin::load();
    ASSERT_NE (plugin, nullptr);
    auto* component = HostedPlugin::component (*plugin);
    ASSERT_NE (component, nullptr);

    Steinberg::TUID controllerId {};
    // The controller's ID comes from the component through the raw VST3 interface, not from JUCE's
    // description.
    ASSERT_EQ (component->getControllerClassId (controllerId), Steinberg::kResultOk);
    const auto controller = Steinberg::FUID::fromTUID (controllerId);
    // getLong3 and getLong4 are the third and fourth 32-bit words of the 128-bit ID.
    EXPECT_EQ (controller.getLong3(), fourCharCode ("Zelk"));
    EXPECT_EQ (controller.getLong4(), fourCharCode ("Hpf1"));

    // The JUCE client's component class is {ABCDEF01, 9182FAEB, 'Zelk', 'Hpf1'};
    // a host's scan folds those four words into the id that projects store.
    Steinberg::uint32 expectedId = 0;

    // Each step multiplies by 31 and adds the next word in uint32, which wraps modulo 2^32. It
    // starts from 0, so after the first word the value is just 0xABCDEF01.
    for (auto word : { 0xABCDEF01u, 0x9182FAEBu, fourCharCode ("Zelk"), fourCharCode ("Hpf1") })
        expectedId = expectedId * 31 + word;

    // The cast reinterprets the wrapped unsigned sum as the signed int that the description
    // stores.
    EXPECT_EQ (HostedPlugin::describe().uniqueId, (int) expectedId);
}

TEST (HostTest, ProgramListHoldsOneProgramNamedDefault)
{
    auto plugin = HostedPlugin::load();
    ASSERT_NE (plugin, nullptr);
    // FUnknownPtr queries the component for IUnitInfo and stays null if the component does not
    // implement it, which the next assertion catches.
    Steinberg::FUnknownPtr<Steinberg::Vst::IUnitInfo> units (HostedPlugin::component (*plugin));
    ASSERT_TRUE (units);

    ASSERT_EQ (units->getProgramListCount(), 1);
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    ASSERT_EQ (list.programCount, 1);

    Steinberg::Vst::String128 name {};
    // The program is addressed by the list's ID from getProgramListInfo, not by the list's index
    // 0.
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultOk);
    EXPECT_EQ (toJuceString (name), "Default");
}

TEST (HostTest, ParametersAreListedWithTheirNamesUnitsAndDefaults)
{
    struct Expected
    {
        const char* name;
        const char* label;
        float defaultValue; // normalised
        const char* defaultText;
        int numSteps; // 0: presented to the host as continuous
    };

    // Output's default of 0.5 lies at the middle of its -24 to +24 dB range, which is why it reads
    // 0.0 dB.
    const Expected expected[] = {
        { "Cutoff", "", 0.0f, "20.0 Hz", 0 },
        { "Resonance", "%", 0.0f, "0 %", 0 },
        { "Slope", "", 0.0f, "6 dB/oct", 3 },
        { "Mix", "%", 1.0f, "100 %", 0 },
        { "Output", "dB", 0.5f, "0.0 dB", 0 },
    };

    auto plugin = HostedPlugin::load();
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->getParameters();

    // The five of the plug-in come first, in order, then its own bypass, which
    // the host knows as the bypass.
    ASSERT_EQ (parameters.size(), 6);
    // The bypass is the last of the six, and the host must find it as the same object through
    // getBypassParameter.
    EXPECT_EQ (plugin->getBypassParameter(), parameters[5]);
    EXPECT_EQ (parameters[5]->getName (100), "Bypass");
    EXPECT_EQ (parameters[5]->getValue(), 0.0f);
    EXPECT_TRUE (parameters[5]->isAutomatable());

    for (int i = 0; i < 5; ++i)
    {
        const auto& e = expected[i];
        const auto& parameter = *parameters[i];
        SCOPED_TRACE (e.name);

        EXPECT_EQ (parameter.getName (100), e.name);
        EXPECT_EQ (parameter.getLabel(), e.label);
        EXPECT_NEAR (parameter.getDefaultValue(), e.defaultValue, 1.0e-6f);
        EXPECT_NEAR (parameter.getValue(), e.defaultValue, 1.0e-6f);
        EXPECT_EQ (parameter.getCurrentValueAsText(), e.defaultText);
        EXPECT_TRUE (parameter.isAutomatable());

        // A parameter with no steps must present as continuous, and the step count is compared
        // only for the discrete ones.
        EXPECT_EQ (parameter.isDiscrete(), e.numSteps > 0);

        if (e.numSteps > 0)
        {
            EXPECT_EQ (parameter.getNumSteps(), e.numSteps);
        }
    }
}

TEST (HostTest, ParameterTextsAreTheSameThroughTheHost)
{
    auto plugin = HostedPlugin::load();
    ASSERT_NE (plugin, nullptr);

    struct ValueText
    {
        const char* name;
        float value; // normalised
        const char* text;
    };

    // Output spans 48 dB, so 27/48 maps to -24 + 27 = +3 dB. The two resonance rows straddle a
    // half percent: 0.125 gives 12.5, shown as 12 %, while 0.135f is slightly above 13.5 and shows
    // as 14 %.
    const ValueText shown[] = {
        { "Cutoff", 0.0f, "20.0 Hz" },      { "Cutoff", 1.0f, "20.00 kHz" },  { "Resonance", 0.125f, "12 %" },
        { "Resonance", 0.135f, "14 %" },    { "Slope", 0.5f, "12 dB/oct" },   { "Slope", 1.0f, "24 dB/oct" },
        { "Mix", 0.5f, "50 %" },            { "Output", 0.0f, "-24.0 dB" },   { "Output", 1.0f, "+24.0 dB" },
        { "Output", 27.0f / 48.0f, "+3.0 dB" },
    };

    for (const auto& s : shown)
    {
        if (auto* parameter = HostedPlugin::parameter (*plugin, s.name))
        {
            EXPECT_EQ (parameter->getText (s.value, 100), s.text) << s.name << " at " << s.value;
        }
    }

    auto* cutoff = HostedPlugin::parameter (*plugin, "Cutoff");
    ASSERT_NE (cutoff, nullptr);
    // A bare number is read as hertz, and the two spellings with a unit suffix below must land on
    // exactly the same normalised value.
    const auto fifteenHundred = cutoff->getValueForText ("1500");
    EXPECT_GT (fifteenHundred, 0.0f);
    EXPECT_EQ (cutoff->getValueForText ("1.5 kHz"), fifteenHundred);
    EXPECT_EQ (cutoff->getValueForText ("1.5k"), fifteenHundred);
    EXPECT_EQ (cutoff->getText (fifteenHundred, 100), "1.50 kHz");
    // The stored skew puts 632 Hz at the middle of the knob's travel.
    EXPECT_NEAR (cutoff->getValueForText ("632 Hz"), 0.5f, 1.0e-3f);

    auto* output = HostedPlugin::parameter (*plugin, "Output");
    ASSERT_NE (output, nullptr);
    EXPECT_NEAR (output->getValueForText ("+3 dB"), 27.0f / 48.0f, 1.0e-6f);
    // -6.5 dB sits 17.5 dB above the -24 dB bottom of the 48 dB range, hence 17.5/48.
    EXPECT_NEAR (output->getValueForText ("-6.5"), 17.5f / 48.0f, 1.0e-6f);
}

TEST (HostTest, OnlyMatchingMonoOrStereoBusesAreAccepted)
{
    using Set = juce::AudioChannelSet;

    struct Layout
    {
        Set input, output;
        bool accepted;
    };

    const Layout layouts[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::createLCR(), Set::createLCR(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::stereo(), Set::create5point1(), false },
    };

    auto plugin = HostedPlugin::load();
    ASSERT_NE (plugin, nullptr);

    for (const auto& layout : layouts)
    {
        SCOPED_TRACE ((layout.input.getDescription() + " to " + layout.output.getDescription()).toStdString());
        // The layout before the request is kept, so a rejected request can be checked to have left
        // the buses as they were.
        const auto before = plugin->getBusesLayout();

        juce::AudioProcessor::BusesLayout requested;
        requested.inputBuses.add (layout.input);
        requested.outputBuses.add (layout.output);

        EXPECT_EQ (plugin->setBusesLayout (requested), layout.accepted);
        // An accepted layout must be in effect afterwards, and a rejected one must change nothing.
        EXPECT_TRUE (plugin->getBusesLayout() == (layout.accepted ? requested : before));
    }
}

TEST (HostTest, ProcessesAudioAsTheResponseModelPredicts)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double amplitude = 0.25;
    // Settling time first, then exactly one second: 50 and 5000 periods.
    constexpr int settleSamples = 24000;
    constexpr int measuredSamples = 48000;

    for (const auto& channels : { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() })
    {
        SCOPED_TRACE (channels.getDescription().toStdString());
        auto plugin = HostedPlugin::loadPrepared (channels, sampleRate, blockSize);
        ASSERT_NE (plugin, nullptr);
        HostedPlugin::setParameterText (*plugin, "Cutoff", "1 kHz");
        HostedPlugin::setParameterText (*plugin, "Slope", "24 dB/oct");

        const auto numChannels = channels.size();
        std::vector<std::vector<float>> output ((size_t) numChannels);
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;

        // 72000 samples in blocks of 512 is 140.625 blocks, so 141 are played. The last block runs
        // past the end, and the range check below keeps only the measured second.
        for (int start = 0; start < settleSamples + measuredSamples; start += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto t = (double) (start + i) / sampleRate;
                // One tone below and one above the 1 kHz cutoff, each of amplitude 0.25, so the
                // input peaks at 0.5.
                const auto x = amplitude * (std::sin (2.0 * pi * 50.0 * t) + std::sin (2.0 * pi * 5000.0 * t));

                for (int c = 0; c < numChannels; ++c)
                    buffer.setSample (c, i, (float) x);
            }

            plugin->processBlock (buffer, midi);

            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < blockSize; ++i)
                    if (start + i >= settleSamples && start + i < settleSamples + measuredSamples)
                        output[(size_t) c].push_back (buffer.getSample (c, i));
        }

        for (const auto& channel : output)
        {
            ASSERT_EQ ((int) channel.size(), measuredSamples);

            for (const auto frequency : { 50.0, 5000.0 })
            {
                // The model is evaluated at the same cutoff and sample rate the plug-in was set
                // to, with zero resonance.
                const auto model = std::abs (filterdesign::filterResponse (frequency, 1000.0, sampleRate, 2, 0.0f));
                // The fitted tone's magnitude divided by the input amplitude gives the measured
                // gain. The -300 dB floor below keeps a zero gain from becoming minus infinity.
                const auto measured = std::abs (fitSine (channel.data(), (int) channel.size(), frequency, sampleRate)) / amplitude;
                EXPECT_NEAR (juce::Decibels::gainToDecibels (measured, -300.0),
                             juce::Decibels::gainToDecibels (model, -300.0), 0.5)
                    << frequency << " Hz";
            }
        }
    }
}

TEST (HostTest, HostBypassFadesToTheDryInputAndBackToWarmFilters)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 64;
    constexpr int glide = 960; // floor (0.02 x 48000), 15 blocks
    auto plugin = HostedPlugin::loadPrepared (juce::AudioChannelSet::stereo(), sampleRate, blockSize);
    // A second instance with the same settings and the same input shows what the filter alone
    // would output, so the return from bypass can be compared with it.
    auto neverBypassed = HostedPlugin::loadPrepared (juce::AudioChannelSet::stereo(), sampleRate, blockSize);
    ASSERT_TRUE (plugin != nullptr && neverBypassed != nullptr);

    for (auto* instance : { plugin.get(), neverBypassed.get() })
    {
        HostedPlugin::setParameterText (*instance, "Cutoff", "1 kHz");
        HostedPlugin::setParameterText (*instance, "Slope", "24 dB/oct");
    }

    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (100), "Bypass");

    // The fixed seed makes the noise repeatable, and both instances get copies of the same dry
    // block.
    juce::Random random (5);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> dry (2, blockSize), output (2, blockSize), reference (2, blockSize);

    // Returns the largest distance of the output from the dry input and from an instance never bypassed.
    const auto playBlock = [&]
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < blockSize; ++n)
                dry.setSample (ch, n, 0.5f * (2.0f * random.nextFloat() - 1.0f));

        output.makeCopyOf (dry);
        reference.makeCopyOf (dry);
        plugin->processBlock (output, midi);
        neverBypassed->processBlock (reference, midi);

        auto fromDry = 0.0f, fromReference = 0.0f;

        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < blockSize; ++n)
            {
                fromDry = std::max (fromDry, std::abs (output.getSample (ch, n) - dry.getSample (ch, n)));
                fromReference = std::max (fromReference, std::abs (output.getSample (ch, n) - reference.getSample (ch, n)));
            }

        return std::pair { fromDry, fromReference };
    };

    // 32 blocks of 64, 2048 samples, warm the filters before bypass is engaged.
    for (int block = 0; block < 32; ++block)
        playBlock();

    bypass->setValueNotifyingHost (1.0f);
    EXPECT_GT (playBlock().first, 0.05f) << "the first bypassed block is still mostly the filtered signal";

    // Blocks 1 to 14 plus the checked first block make 15 blocks, the full 960-sample glide, so
    // the next block falls wholly after the fade.
    for (int block = 1; block < glide / blockSize; ++block)
        playBlock();

    // Exact equality: once faded, the bypassed output is bit-identical to the dry input.
    EXPECT_EQ (playBlock().first, 0.0f) << "after the fade the output is the input";
    EXPECT_EQ (playBlock().first, 0.0f);

    bypass->setValueNotifyingHost (0.0f);
    EXPECT_GT (playBlock().second, 0.05f) << "the way back fades too";

    for (int block = 1; block < glide / blockSize; ++block)
        playBlock();

    // An exact match with the never-bypassed instance right after the fade back means the filter
    // state kept advancing on the same input throughout bypass.
    EXPECT_EQ (playBlock().second, 0.0f) << "the filters ran on through the bypass";
}

TEST (HostTest, StateSurvivesARoundTripThroughTheHost)
{
    auto original = HostedPlugin::load();
    ASSERT_NE (original, nullptr);

    const std::pair<const char*, const char*> settings[] = {
        { "Cutoff", "2.5 kHz" }, { "Resonance", "40" }, { "Slope", "12 dB/oct" }, { "Mix", "75" }, { "Output", "-3" },
    };

    for (const auto& [name, text] : settings)
        HostedPlugin::setParameterText (*original, name, text);

    juce::MemoryBlock saved;
    original->getStateInformation (saved);

    auto restored = HostedPlugin::load();
    ASSERT_NE (restored, nullptr);
    // The saved bytes are restored into a separate, freshly loaded instance, not into the one that
    // saved them.
    restored->setStateInformation (saved.getData(), (int) saved.getSize());

    juce::MemoryBlock savedAgain;
    restored->getStateInformation (savedAgain);
    // Saving again must give the same bytes, so restoring loses and adds nothing.
    EXPECT_TRUE (saved == savedAgain) << "the restored instance saves different bytes";

    const std::pair<const char*, const char*> shown[] = {
        { "Cutoff", "2.50 kHz" }, { "Resonance", "40 %" }, { "Slope", "12 dB/oct" }, { "Mix", "75 %" }, { "Output", "-3.0 dB" },
    };

    for (const auto& [name, text] : shown)
    {
        auto* before = HostedPlugin::parameter (*original, name);
        auto* after = HostedPlugin::parameter (*restored, name);
        ASSERT_TRUE (before != nullptr && after != nullptr);
        // Normalised values must match exactly, not just to within the precision of their
        // displayed text.
        EXPECT_EQ (after->getValue(), before->getValue()) << name;
        EXPECT_EQ (after->getCurrentValueAsText(), text) << name;
    }
}

//==============================================================================
namespace
{
/** The host's own record of an instance whose plug-in state is this blob, in
    the form JUCE's VST3 hosting keeps it and hands back to the plug-in. */
juce::MemoryBlock hostStateHolding (const juce::String& pluginStateText)
{
    // The plug-in's own bytes go base64-encoded into an IComponent child, and the XML is turned
    // into binary with copyXmlToBinary.
    const auto pluginState = testsupport::stateBlobOf (pluginStateText);

    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (state, result);
    return result;
}

juce::String repeated (const juce::String& text, int times)
{
    return juce::String::repeatedString (text, times);
}

/** A state that sets the cutoff to 5 kHz, with an unknown branch nested to this level. */
juce::String stateNestedTo (int levels)
{
    // The text starts with the cutoff setting, then levels - 1 empty a elements nested inside
    // PARAMETERS. For levels 3 that is <a><a></a></a>.
    return R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMETERS><PARAM id="cutoff" value="5000"/>)"
         + repeated ("<a>", levels - 1) + repeated ("</a>", levels - 1) + "</PARAMETERS>";
}

/** A state that sets the cutoff to 5 kHz, padded to this many bytes of text. */
juce::String stateOfLength (int bytes)
{
    const juce::String head = R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMETERS pad=")";
    const juce::String tail = R"("><PARAM id="cutoff" value="5000"/></PARAMETERS>)";
    // The padding is an attribute value of x characters, so the text stays well-formed. Its length
    // is counted in UTF-8 bytes so that head, padding and tail total exactly the requested size.
    return head + repeated ("x", bytes - (int) (head.getNumBytesAsUTF8() + tail.getNumBytesAsUTF8())) + tail;
}

struct HostileStateCase
{
    const char* name;
    // A function rather than a string, so large texts such as the 10 MB case are built only when
    // that case runs.
    std::function<juce::String()> text;
    bool taken;
};

// Makes googletest print a case by its name instead of dumping the struct's bytes.
void PrintTo (const HostileStateCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostileState : public testing::TestWithParam<HostileStateCase>
{
};
} // namespace

TEST_P (HostileState, IsTakenWithinTheLimitsAndIgnoredAsAWholeBeyond)
{
    auto plugin = HostedPlugin::loadPrepared (juce::AudioChannelSet::stereo());
    ASSERT_NE (plugin, nullptr);
    // Starting from 300 Hz makes a taken state visible as 5 kHz and an ignored one as the 300 Hz
    // left in place.
    HostedPlugin::setParameterText (*plugin, "Cutoff", "300");

    juce::MemoryBlock before;
    plugin->getStateInformation (before);

    const auto blob = hostStateHolding (GetParam().text());
    plugin->setStateInformation (blob.getData(), (int) blob.getSize());

    auto* cutoff = HostedPlugin::parameter (*plugin, "Cutoff");
    ASSERT_NE (cutoff, nullptr);
    EXPECT_EQ (cutoff->getCurrentValueAsText(), GetParam().taken ? "5.00 kHz" : "300.0 Hz");

    juce::MemoryBlock after;
    plugin->getStateInformation (after);
    // An ignored state must leave the saved bytes unchanged, so nothing from it may be applied in
    // part.
    EXPECT_EQ (after == before, ! GetParam().taken);

    // Still standing: it plays.
    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    // Processing a silent block after the attempt checks that the instance still runs.
    plugin->processBlock (buffer, midi);
}

// Each limit is tested at its value and one past it, plus a far larger case well beyond it.
INSTANTIATE_TEST_SUITE_P (
    HostTest, HostileState,
    testing::Values (HostileStateCase { "NestedToTheLimit", [] { return stateNestedTo (statetext::maxDepth); }, true },
                     HostileStateCase { "NestedOneLevelDeeper", [] { return stateNestedTo (statetext::maxDepth + 1); }, false },
                     HostileStateCase { "NestedThirtyThousandLevels", [] { return stateNestedTo (30000); }, false },
                     HostileStateCase { "TextAtTheSizeLimit", [] { return stateOfLength (statetext::maxTextBytes); }, true },
                     HostileStateCase { "TextOneByteOverTheSizeLimit", [] { return stateOfLength (statetext::maxTextBytes + 1); }, false },
                     HostileStateCase { "TextOfTenMegabytes", [] { return stateOfLength (10 * 1024 * 1024); }, false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
