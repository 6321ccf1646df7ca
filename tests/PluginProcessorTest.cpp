/*
 * Google Test checks of FilterAudioProcessor as a host sees it: its name and buses, the layouts it
 * accepts, the ranges, text and parsing of its parameters, and the state it saves and restores.
 * Most tests build a fresh processor, drive it through the public parameter and state calls, and
 * compare what comes back. Parameterised suites take case structs, and their PrintTo overloads
 * name the failing case in the output. Helpers in the anonymous namespace wrap getStateInformation
 * and setStateInformation, so tests can load from XML text or raw bytes and read the saved XML
 * back. PreparedInstance starts tests from a non-default instance, so any change a load makes
 * shows up in a Snapshot of the saved bytes, hue and phase view.
 */
#include "PluginProcessor.h"
#include "support/CaseNames.h"
#include "support/ProcessorRig.h"
#include "support/StateBlob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace
{
// Looks a parameter up by its ID in the tree and returns it as a reference, so the range and text
// tests can call convertTo0to1, getText and getValueForText on it directly; callers pass only IDs
// the processor registers.
juce::RangedAudioParameter& parameter (FilterAudioProcessor& processor, const char* id)
{
    return *processor.parameters.getParameter (id);
}

//==============================================================================
TEST (PluginProcessor, PresentsItsIdentityToTheHost)
{
    FilterAudioProcessor processor;

    // The identity the host reads: no MIDI in or out, not a MIDI effect, and an editor is offered.
    EXPECT_EQ (processor.getName(), "Highpass Filter");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    // A single program, selected at index 0.
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // An empty name for the only program fails the host's validation.
    EXPECT_EQ (processor.getProgramName (0), "Default");

    // ASSERT rather than EXPECT, so the getBus dereferences below run only when exactly one input
    // bus and one output bus exist.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    // Both buses default to stereo and are enabled, matching the stereo-to-stereo case that the
    // layout suite accepts.
    EXPECT_EQ (processor.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (processor.getBus (false, 0)->isEnabledByDefault());
}

// One layout case: the input and output channel sets, and whether checkBusesLayoutSupported should
// accept the pair.
struct LayoutCase
{
    juce::AudioChannelSet input, output;
    bool supported;
};

// Google Test calls this overload to print the case in failure output; a disabled set is printed
// as the word "disabled" in place of its description.
void PrintTo (const LayoutCase& c, std::ostream* os)
{
    const auto name = [] (const juce::AudioChannelSet& set) { return set.isDisabled() ? "disabled" : set.getDescription(); };
    *os << name (c.input) << " in " << name (c.output) << " out";
}

class BusLayout : public testing::TestWithParam<LayoutCase>
{
};

TEST_P (BusLayout, IsAcceptedExactlyForMonoOrStereoOnBothSides)
{
    const auto& c = GetParam();
    FilterAudioProcessor processor;
    // Builds a layout with exactly one input bus and one output bus holding the case's sets.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (c.input);
    layout.outputBuses.add (c.output);

    EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported)
        << c.input.getDescription() << " -> " << c.output.getDescription();
}

// Nine cases, of which only mono to mono and stereo to stereo are accepted; mismatched widths, a
// disabled side, quadraphonic and 5.1 are all refused.
INSTANTIATE_TEST_SUITE_P (
    PluginProcessor, BusLayout,
    testing::Values (LayoutCase { juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true },
                     LayoutCase { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
                     LayoutCase { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false },
                     LayoutCase { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false },
                     LayoutCase { juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo(), false },
                     LayoutCase { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::disabled(), false },
                     LayoutCase { juce::AudioChannelSet::disabled(), juce::AudioChannelSet::disabled(), false },
                     LayoutCase { juce::AudioChannelSet::quadraphonic(), juce::AudioChannelSet::quadraphonic(), false },
                     LayoutCase { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false }),
    testsupport::ReadableCaseName());

//==============================================================================
struct FloatParameterCase
{
    // The parameter ID looked up in the tree, which also names the test instance.
    const char* id;
    const char* name;
    // Expected range fields and default, all in plain units.
    float start, end, interval, skew, defaultValue;
    const char* label;
};

void PrintTo (const FloatParameterCase& c, std::ostream* os)
{
    *os << c.id;
}

class FloatParameter : public testing::TestWithParam<FloatParameterCase>
{
};

TEST_P (FloatParameter, HasItsNameRangeStepDefaultAndLabel)
{
    const auto& c = GetParam();
    FilterAudioProcessor processor;
    // dynamic_cast gives null when the ID is missing or the parameter is not a float parameter,
    // and the assert then stops the test before any dereference.
    auto* p = dynamic_cast<juce::AudioParameterFloat*> (processor.parameters.getParameter (c.id));

    ASSERT_NE (p, nullptr);
    // getName (100) allows up to 100 characters, so the full name is compared without truncation.
    EXPECT_EQ (p->getName (100), c.name);
    // Range ends are compared exactly; interval and skew are compared with float tolerance.
    EXPECT_EQ (p->range.start, c.start);
    EXPECT_EQ (p->range.end, c.end);
    EXPECT_FLOAT_EQ (p->range.interval, c.interval);
    EXPECT_FLOAT_EQ (p->range.skew, c.skew);
    EXPECT_FALSE (p->range.symmetricSkew);
    // getDefaultValue is reached through the base class. The normalised default is converted back
    // to plain units for the comparison, and plainValue on the live instance must equal it as
    // well.
    EXPECT_FLOAT_EQ (p->convertFrom0to1 (static_cast<juce::AudioProcessorParameter*> (p)->getDefaultValue()), c.defaultValue);
    EXPECT_FLOAT_EQ (plainValue (processor, c.id), c.defaultValue);
    EXPECT_EQ (p->getLabel(), c.label);
    EXPECT_EQ (p->getVersionHint(), 1);
}

// Cutoff is continuous (interval 0) with a skew below 1, which gives low frequencies more knob
// travel; the others step by 0.1 with linear travel. Cutoff has no label, because its value text
// carries Hz or kHz, as the ParameterText cases show.
INSTANTIATE_TEST_SUITE_P (PluginProcessor, FloatParameter,
                          testing::Values (FloatParameterCase { "cutoff", "Cutoff", 20.0f, 20000.0f, 0.0f, 0.19885139f, 20.0f, "" },
                                           FloatParameterCase { "resonance", "Resonance", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f, "%" },
                                           FloatParameterCase { "mix", "Mix", 0.0f, 100.0f, 0.1f, 1.0f, 100.0f, "%" },
                                           FloatParameterCase { "output", "Output", -24.0f, 24.0f, 0.1f, 1.0f, 0.0f, "dB" }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.id); });

TEST (PluginProcessor, SlopeIsAChoiceOfThreeStartingAtSixDecibels)
{
    FilterAudioProcessor processor;
    auto* slope = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter ("slope"));

    ASSERT_NE (slope, nullptr);
    EXPECT_EQ (slope->getName (100), "Slope");
    // Three choices, starting at index 0, which is "6 dB/oct".
    EXPECT_EQ (slope->choices, juce::StringArray ({ "6 dB/oct", "12 dB/oct", "24 dB/oct" }));
    EXPECT_EQ (slope->getIndex(), 0);
    EXPECT_EQ (slope->getLabel(), "");
    EXPECT_EQ (slope->getVersionHint(), 1);
}

TEST (PluginProcessor, ParametersComeInTheirOrderWithTheirOwnBypassLast)
{
    FilterAudioProcessor processor;
    juce::StringArray ids;

    // Collects the IDs in the order the host sees them; every parameter is expected to be a
    // RangedAudioParameter, so the cast is not checked here.
    for (auto* p : processor.getParameters())
        ids.add (dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID());

    EXPECT_EQ (ids, juce::StringArray ({ "cutoff", "resonance", "slope", "mix", "output", "bypass" }));

    // The processor's own, so that the VST3 client hands the host's bypass to it.
    auto* bypass = dynamic_cast<juce::AudioParameterChoice*> (processor.getBypassParameter());
    ASSERT_NE (bypass, nullptr);
    // Bypass must be the last parameter the processor lists.
    EXPECT_EQ (bypass, processor.getParameters().getLast());
    EXPECT_EQ (bypass->getName (100), "Bypass");
    EXPECT_EQ (bypass->choices, juce::StringArray ({ "Off", "On" }));
    EXPECT_EQ (bypass->getIndex(), 0);
    // A normalised default of 0 means "Off", so the plugin starts playing.
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (bypass)->getDefaultValue(), 0.0f);
    EXPECT_TRUE (bypass->isAutomatable());
}

// A host may send a stepped parameter any value between its steps. Restoring a
// state must still give every parameter exactly the value the state holds.
TEST (PluginProcessor, RestoreGivesBackEveryValueAfterHostValuesBetweenTheSteps)
{
    FilterAudioProcessor processor;
    juce::MemoryBlock saved;
    // Saves the default state before the host touches anything.
    processor.getStateInformation (saved);

    // Reads every parameter's normalised value in order, so the values before and after can be
    // compared as whole vectors.
    auto values = [&processor]
    {
        std::vector<float> result;

        for (auto* p : processor.getParameters())
            result.push_back (p->getValue());

        return result;
    };

    const auto before = values();

    // 0.3 falls between the steps of the choice parameters (slope has positions 0, 0.5 and 1).
    // EXPECT_EQ below then requires exact float equality after the restore.
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (0.3f);

    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (values(), before);
}

// What a state holds is the value in force when it was saved. Loading it must
// put that same value in force, so that saving again writes the same bytes:
// the framework's conversion back to a normalised position can land one float
// beside the position the value came from.
TEST (PluginProcessor, EveryPositionOfEveryParameterSavesAndLoadsBackToTheSameValue)
{
    // The fixed seed 17 keeps the random positions the same on every run.
    juce::Random random (17);
    // Used only to list the parameters; each position gets its own fresh original and reloaded
    // instances.
    const FilterAudioProcessor layout;

    for (auto* p : layout.getParameters())
    {
        const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (ranged, nullptr);
        const auto id = ranged->getParameterID();
        int mismatches = 0;

        // 601 positions per parameter. k from 0 to 299 gives evenly spaced positions from 0 to 1
        // in steps of 1/299, and k from 300 to 600 gives 301 random ones.
        for (int k = 0; k <= 600; ++k)
        {
            const auto position = k < 300 ? (float) k / 299.0f : random.nextFloat();
            FilterAudioProcessor original;
            // Only this one parameter is moved; the others stay at their defaults.
            original.parameters.getParameter (id)->setValueNotifyingHost (position);
            juce::MemoryBlock saved, savedAgain;
            original.getStateInformation (saved);

            FilterAudioProcessor reloaded;
            reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
            // Saving the reloaded instance again lets the test compare bytes as well as values.
            reloaded.getStateInformation (savedAgain);

            // The raw values are the plain-unit values in force, so a position that reloads one
            // float away shows up either here or in the bytes.
            const auto held = original.parameters.getRawParameterValue (id)->load();
            const auto loaded = reloaded.parameters.getRawParameterValue (id)->load();
            // Counts a position as a mismatch when either the value in force or the saved bytes
            // differ. One EXPECT per parameter then reports a count instead of up to 601 messages.
            mismatches += held != loaded || saved != savedAgain ? 1 : 0;
        }

        EXPECT_EQ (mismatches, 0) << id;
    }
}

TEST (PluginProcessor, CutoffKnobTravelPuts632HertzAtTheMiddle)
{
    FilterAudioProcessor processor;
    // With skew 0.19885139, 0.5 raised to the power 1/skew is about 0.0306, and 20 + 19980 ×
    // 0.0306 ≈ 632 Hz; the tolerance is half a hertz.
    EXPECT_NEAR (parameter (processor, "cutoff").convertFrom0to1 (0.5f), 632.0f, 0.5f);
}

// A pair of value and text for one parameter, shared by the display, parse and non-finite suites,
// each of which reads the pair in its own direction.
struct TextCase
{
    const char* id;
    float value;
    const char* text;
};

void PrintTo (const TextCase& c, std::ostream* os)
{
    *os << c.id << " " << c.value << " as \"" << c.text << "\"";
}

class ParameterText : public testing::TestWithParam<TextCase>
{
};

TEST_P (ParameterText, ShowsTheValueInItsUnits)
{
    const auto& c = GetParam();
    FilterAudioProcessor processor;
    auto& p = parameter (processor, c.id);

    // Converts the plain value to its normalised position first, as a host would hold it, then
    // asks for the text. The expected texts are longer than 4 characters, so the length passed is
    // not expected to shorten them.
    EXPECT_EQ (p.getText (p.convertTo0to1 (c.value), 4), c.text);
}

// Cutoff shows one decimal in Hz below 1000 and two decimals in kHz from 1000, so 999.9 stays
// "999.9 Hz" and 1234.5 becomes "1.23 kHz". Percentages are whole numbers, with 12.5 going to 12
// and 13.5 to 14. Output shows a plus sign only when the shown value is above zero, so 0.04 reads
// "0.0 dB" but 0.1 reads "+0.1 dB".
INSTANTIATE_TEST_SUITE_P (PluginProcessor, ParameterText,
                          testing::Values (TextCase { "cutoff", 20.0f, "20.0 Hz" }, TextCase { "cutoff", 632.0f, "632.0 Hz" },
                                           TextCase { "cutoff", 999.9f, "999.9 Hz" }, TextCase { "cutoff", 1000.0f, "1.00 kHz" },
                                           TextCase { "cutoff", 1234.5f, "1.23 kHz" }, TextCase { "cutoff", 20000.0f, "20.00 kHz" },
                                           TextCase { "resonance", 12.5f, "12 %" }, TextCase { "resonance", 13.5f, "14 %" },
                                           TextCase { "resonance", 50.0f, "50 %" }, TextCase { "mix", 100.0f, "100 %" },
                                           TextCase { "mix", 0.4f, "0 %" }, TextCase { "output", 3.0f, "+3.0 dB" },
                                           TextCase { "output", 0.0f, "0.0 dB" }, TextCase { "output", -6.5f, "-6.5 dB" },
                                           TextCase { "output", 0.04f, "0.0 dB" }, TextCase { "output", 0.1f, "+0.1 dB" },
                                           TextCase { "output", 24.0f, "+24.0 dB" }, TextCase { "slope", 0.0f, "6 dB/oct" },
                                           TextCase { "slope", 1.0f, "12 dB/oct" }, TextCase { "slope", 2.0f, "24 dB/oct" }),
                          testsupport::ReadableCaseName());

class ParameterParse : public testing::TestWithParam<TextCase>
{
};

TEST_P (ParameterParse, ReadsTypedTextAndLimitsIt)
{
    const auto& c = GetParam();
    FilterAudioProcessor processor;
    auto& p = parameter (processor, c.id);

    // The parsed normalised value is converted back to plain units and compared within 0.01, which
    // absorbs float error in the two conversions.
    EXPECT_NEAR (p.convertFrom0to1 (p.getValueForText (c.text)), c.value, 0.01f) << c.text;
}

// Cutoff accepts Hz, kHz written with "k" or "K", surrounding spaces and bare numbers. Text with
// no number gives the bottom of the range (20), and 50k is limited to 20000. Resonance snaps to
// its 0.1 step (12.34 becomes 12.3). Mix and output are limited to their ranges (-5 % becomes 0,
// +30 becomes 24), and slope reads its choice names.
INSTANTIATE_TEST_SUITE_P (PluginProcessor, ParameterParse,
                          testing::Values (TextCase { "cutoff", 1500.0f, "1.5 kHz" }, TextCase { "cutoff", 1500.0f, "1.5k" },
                                           TextCase { "cutoff", 1500.0f, "1500" }, TextCase { "cutoff", 2000.0f, "2k" },
                                           TextCase { "cutoff", 2000.0f, " 2 K " }, TextCase { "cutoff", 440.0f, "440 Hz" },
                                           TextCase { "cutoff", 20.0f, "loud" }, TextCase { "cutoff", 20000.0f, "50k" },
                                           TextCase { "resonance", 50.0f, "50 %" }, TextCase { "resonance", 12.3f, "12.34" },
                                           TextCase { "mix", 0.0f, "-5 %" }, TextCase { "output", 3.0f, "+3 dB" },
                                           TextCase { "output", -6.5f, "-6.5 dB" }, TextCase { "output", 24.0f, "+30" },
                                           TextCase { "slope", 1.0f, "12 dB/oct" }, TextCase { "slope", 2.0f, "24 dB/oct" }),
                          testsupport::ReadableCaseName());

//==============================================================================
juce::MemoryBlock blobOf (const std::string& text)
{
    // Wraps the support helper so tests can write a state as XML text.
    return testsupport::stateBlobOf (text);
}

// Hands the blob to setStateInformation with its size cast to int, as that call takes.
void load (FilterAudioProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
}

void load (FilterAudioProcessor& processor, const std::string& text)
{
    load (processor, blobOf (text));
}

// Returns what getStateInformation writes, so two saves can be compared byte for byte.
juce::MemoryBlock saved (FilterAudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

// Reads the saved blob back into XML with the framework's reader for binary state; that reader
// gives null when it cannot read the blob.
std::unique_ptr<juce::XmlElement> savedXml (FilterAudioProcessor& processor)
{
    const auto blob = saved (processor);
    return juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
}

/** Sets the phase view the way the editor does: the atomic alone. */
void setPhaseView (FilterAudioProcessor& processor, int mode)
{
    // Writes only the atomic and not the tree, so tests such as PhaseViewIsSavedFromTheModeInForce
    // check that saving takes the mode from the atomic.
    processor.phaseView = mode;
}

TEST (PluginProcessor, FreshStateHasTheLayoutHostsStore)
{
    FilterAudioProcessor processor;
    const auto blob = saved (processor);
    const auto* bytes = static_cast<const char*> (blob.getData());
    const auto size = blob.getSize();

    // A state is at least the 8-byte header plus one terminating zero byte, so any state with text
    // is longer than 9 bytes.
    ASSERT_GT (size, 9u);
    // The expected layout is four magic bytes, a little-endian 32-bit length at offset 4, the
    // text, and a final zero byte. The length is therefore the size minus 9: a 209-byte blob
    // carries 200 bytes of text.
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) (size - 9));
    EXPECT_EQ (bytes[size - 1], 0);

    // The text runs from offset 8 and leaves out the final zero byte.
    const std::string text (bytes + 8, size - 9);
    // The XML is written on one line: the declaration, one space, then the opening tag of the
    // root.
    EXPECT_EQ (text.find_first_of ("\r\n"), std::string::npos);
    EXPECT_EQ (text.rfind (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMETERS )", 0), 0u) << text;

    const auto xml = juce::parseXML (juce::String (text));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    // The root carries exactly two attributes, in this order; a fresh instance writes no
    // phaseView.
    ASSERT_EQ (xml->getNumAttributes(), 2);
    EXPECT_EQ (xml->getAttributeName (0), "accentHue");
    EXPECT_EQ (xml->getAttributeName (1), "stateVersion");
    EXPECT_EQ (xml->getIntAttribute ("stateVersion"), 1);
    // The saved hue is compared with the live atomic within float tolerance.
    EXPECT_FLOAT_EQ ((float) xml->getDoubleAttribute ("accentHue"), processor.accentHue.load());

    std::map<juce::String, double> values;

    // Collects the PARAM children by id. A duplicate id would overwrite an entry, so the child
    // count is checked separately below.
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        values[child->getStringAttribute ("id")] = child->getDoubleAttribute ("value");

    EXPECT_EQ (xml->getNumChildElements(), 6);
    // Six children, one per parameter including bypass, each at its default in plain units.
    EXPECT_EQ (values, (std::map<juce::String, double> { { "cutoff", 20.0 }, { "resonance", 0.0 }, { "slope", 0.0 }, { "mix", 100.0 }, { "output", 0.0 }, { "bypass", 0.0 } }));
}

TEST (PluginProcessor, FreshHuesAreWholeDegreesAndDifferBetweenInstances)
{
    std::set<float> hues;

    // 24 instances give the random hue many chances to differ; one differing pair is enough to
    // pass.
    for (int i = 0; i < 24; ++i)
    {
        FilterAudioProcessor processor;
        const auto hue = processor.accentHue.load();
        // Multiplying by 360 and rounding recovers the whole degree. The exact equality below then
        // shows the hue is exactly degree/360, for example 90 degrees stored as 0.25.
        const auto degree = std::round (hue * 360.0f);

        EXPECT_GE (degree, 0.0f);
        EXPECT_LE (degree, 359.0f);
        EXPECT_EQ (hue, degree / 360.0f);
        hues.insert (hue);
    }

    // Fails only if all 24 instances got the same hue.
    EXPECT_GT (hues.size(), 1u);
}

TEST (PluginProcessor, StateRoundTripsParametersHueAndPhaseView)
{
    FilterAudioProcessor source;
    // Moves every parameter, bypass and the view away from their defaults, so a restore that
    // dropped any of them would show.
    applySettings (source, { 1234.5f, 37.5f, 2.0f, 42.0f, -7.5f });
    setParameter (source, "bypass", 1.0f);
    setPhaseView (source, 2);

    FilterAudioProcessor restored;
    load (restored, saved (source));

    for (const auto* id : { "cutoff", "resonance", "slope", "mix", "output", "bypass" })
        EXPECT_FLOAT_EQ (plainValue (restored, id), plainValue (source, id)) << id;

    // The hue must come back exactly, not merely within float tolerance.
    EXPECT_EQ (restored.accentHue.load(), source.accentHue.load());
    EXPECT_EQ (restored.phaseView.load(), 2);
    // Saving the restored instance must write the same bytes as the source.
    EXPECT_EQ (saved (restored), saved (source));
}

// A bypass restore case: the bypass before the load, the state text, and the bypass expected after
// it.
struct BypassStateCase
{
    const char* name;
    bool bypassedBefore;
    std::string state;
    bool bypassedAfter;
};

void PrintTo (const BypassStateCase& c, std::ostream* os)
{
    *os << c.name;
}

class BypassState : public testing::TestWithParam<BypassStateCase>
{
};

TEST_P (BypassState, LoadsAsSavedAndAsPlayingWhenTheStateIsOlderThanTheBypass)
{
    const auto& c = GetParam();
    FilterAudioProcessor processor;
    ASSERT_NE (processor.parameters.getParameter ("bypass"), nullptr);
    // Sets bypass before the load, so the cases can show whether the load overrides it.
    setParameter (processor, "bypass", c.bypassedBefore ? 1.0f : 0.0f);

    load (processor, c.state);

    EXPECT_EQ (plainValue (processor, "bypass"), c.bypassedAfter ? 1.0f : 0.0f);
    // Every case's state sets cutoff to 5000, which confirms the load took effect at all.
    EXPECT_NEAR (plainValue (processor, "cutoff"), 5000.0f, 0.01f);
}

// A state with no bypass child loads as playing even if the instance was bypassed. A saved bypass
// value is honoured, and a non-finite one gives Off.
INSTANTIATE_TEST_SUITE_P (
    PluginProcessor, BypassState,
    testing::Values (
        BypassStateCase { "OlderStateWhileBypassed", true, R"(<PARAMETERS><PARAM id="cutoff" value="5000"/></PARAMETERS>)", false },
        BypassStateCase { "OlderStateWhilePlaying", false, R"(<PARAMETERS><PARAM id="cutoff" value="5000"/></PARAMETERS>)", false },
        BypassStateCase { "SavedBypassed", false, R"(<PARAMETERS><PARAM id="cutoff" value="5000"/><PARAM id="bypass" value="1"/></PARAMETERS>)", true },
        BypassStateCase { "SavedPlaying", true, R"(<PARAMETERS><PARAM id="cutoff" value="5000"/><PARAM id="bypass" value="0"/></PARAMETERS>)", false },
        BypassStateCase { "NaNBypass", true, R"(<PARAMETERS><PARAM id="cutoff" value="5000"/><PARAM id="bypass" value="nan"/></PARAMETERS>)", false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
/** A state that changes every parameter, the hue, the view and adds a property. */
const std::string changingState = R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMETERS accentHue="0.5" stateVersion="1" phaseView="1" extra="x">)"
                                  R"(<PARAM id="cutoff" value="5000"/><PARAM id="resonance" value="80"/><PARAM id="slope" value="1"/>)"
                                  R"(<PARAM id="mix" value="10"/><PARAM id="output" value="12"/></PARAMETERS>)";

/** Everything a state load could change, for comparing before and after. */
struct Snapshot
{
    // The saved bytes include tree properties such as the fixture's "note", so a change to the
    // tree shows here.
    juce::MemoryBlock state;
    float hue;
    int view;

    explicit Snapshot (FilterAudioProcessor& processor)
        : state (saved (processor)), hue (processor.accentHue.load()), view (processor.phaseView.load())
    {
    }

    // Compares bytes, hue and view exactly. Only equality is defined, so tests negate it to ask
    // for a difference.
    bool operator== (const Snapshot& other) const { return state == other.state && hue == other.hue && view == other.view; }
};

class PreparedInstance : public testing::Test
{
protected:
    // Moves the instance away from its defaults, sets phase view 2 and adds an unknown tree
    // property, so a load that changed any of these differs from a Snapshot taken before it.
    PreparedInstance()
    {
        applySettings (processor, { 300.0f, 20.0f, 2.0f, 70.0f, -3.0f });
        setPhaseView (processor, 2);
        processor.parameters.state.setProperty ("note", "keep", nullptr);
    }

    FilterAudioProcessor processor;
};

TEST_F (PreparedInstance, AWellFormedChangingStateChangesEverything)
{
    const Snapshot before (processor);
    load (processor, changingState);

    // The Snapshot as a whole differs, and each changed field is then checked on its own.
    EXPECT_FALSE (Snapshot (processor) == before);
    EXPECT_NEAR (plainValue (processor, "cutoff"), 5000.0f, 0.01f);
    EXPECT_EQ (plainValue (processor, "slope"), 1.0f);
    EXPECT_EQ (processor.accentHue.load(), 0.5f);
    EXPECT_EQ (processor.phaseView.load(), 1);
}

struct MalformedCase
{
    // Builds the blob on demand when the test runs, not when the suite is instantiated.
    const char* name;
    std::function<juce::MemoryBlock()> blob;
};

void PrintTo (const MalformedCase& c, std::ostream* os)
{
    *os << c.name;
}

/** The changing state with its bytes edited after framing. */
juce::MemoryBlock editedBlob (std::function<void (juce::MemoryBlock&)> edit)
{
    // The edit is applied after framing, so it can break header bytes such as the length field,
    // which an edit of the XML text could not reach.
    auto blob = blobOf (changingState);
    edit (blob);
    return blob;
}

std::string withByteInAttribute (const std::string& bytes)
{
    auto text = changingState;
    // Offset 7 from the start of extra="x" lands on the x itself: "extra" takes offsets 0 to 4,
    // "=" is at 5 and the quote at 6. The given bytes therefore replace the x inside the
    // attribute's quotes.
    return text.replace (text.find ("extra=\"x\"") + 7, 1, bytes);
}

class MalformedState : public PreparedInstance, public testing::WithParamInterface<MalformedCase>
{
};

TEST_P (MalformedState, IsIgnoredAsAWhole)
{
    const Snapshot before (processor);
    const auto blob = GetParam().blob();
    // Loads the raw bytes directly, since some cases are no longer valid text.
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    // A broken state must leave everything as it was and apply no part of itself.
    EXPECT_TRUE (Snapshot (processor) == before);
}

// The header cases are: the header alone, a changed first magic byte, a zero length field, and
// text that begins with a zero byte. UnclosedRoot drops the 13 characters of the closing root tag,
// and ForeignRoot uses a root other than PARAMETERS. The remaining cases place the byte sequences
// their names describe inside the extra attribute or after the root.
INSTANTIATE_TEST_SUITE_P (
    PluginProcessor, MalformedState,
    testing::Values (
        MalformedCase { "EightBytes", [] { return editedBlob ([] (auto& b) { b.setSize (8); }); } },
        MalformedCase { "WrongMagic", [] { return editedBlob ([] (auto& b) { b[0] = 'W'; }); } },
        MalformedCase { "ZeroLength", [] { return editedBlob ([] (auto& b) { b[4] = b[5] = b[6] = b[7] = 0; }); } },
        MalformedCase { "TextStartsWithZero", [] { return editedBlob ([] (auto& b) { b[8] = 0; }); } },
        MalformedCase { "UnclosedRoot", [] { return blobOf (changingState.substr (0, changingState.size() - 13)); } },
        MalformedCase { "ForeignRoot", [] { return blobOf (R"(<STATE accentHue="0.5" phaseView="1"><PARAM id="cutoff" value="5000"/></STATE>)"); } },
        MalformedCase { "LeadByteF8", [] { return blobOf (withByteInAttribute ("\xF8\x80\x80\x80\x80")); } },
        MalformedCase { "LeadByteFF", [] { return blobOf (withByteInAttribute ("\xFF")); } },
        MalformedCase { "LoneContinuationByte", [] { return blobOf (withByteInAttribute ("\x80")); } },
        MalformedCase { "OverlongSlash", [] { return blobOf (withByteInAttribute ("\xC0\xAF")); } },
        MalformedCase { "Surrogate", [] { return blobOf (withByteInAttribute ("\xED\xA0\x80")); } },
        MalformedCase { "SequenceCutByTheEnd", [] { return blobOf (changingState + "\xE2\x82"); } },
        MalformedCase { "TextAfterTheRoot", [] { return blobOf (changingState + "x"); } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (PreparedInstance, InstructionsCommentsAndTextAreSkipped)
{
    // The processing instructions, the comment and the stray text "b" are skipped. The PARAM
    // inside CDATA is text, not an element, so it must not set cutoff to 50.
    load (processor, R"(<?xml version="1.0" encoding="UTF-8"?> <?x?><!-- c --><PARAMETERS phaseView="1"><?y?>b)"
                     R"(<PARAM id="cutoff" value="5000"/><![CDATA[<PARAM id="cutoff" value="50"/>]]></PARAMETERS>)");

    EXPECT_NEAR (plainValue (processor, "cutoff"), 5000.0f, 0.01f);
    EXPECT_EQ (processor.phaseView.load(), 1);
}

TEST_F (PreparedInstance, LengthBeyondTheDataIsReadAsFarAsTheDataGoes)
{
    auto blob = blobOf (changingState);
    // Three of the four length bytes are raised, so the length field claims far more than the blob
    // holds; the load still reads the data that is there.
    blob[4] = blob[5] = blob[6] = '\x7f';
    load (processor, blob);

    EXPECT_NEAR (plainValue (processor, "cutoff"), 5000.0f, 0.01f);
    EXPECT_EQ (processor.phaseView.load(), 1);
}

TEST_F (PreparedInstance, LowerCaseRootIsAccepted)
{
    auto text = changingState;
    // The lengths 11 and 13 match "<PARAMETERS" and "</PARAMETERS>", so only the case of the tag
    // names changes.
    text.replace (text.find ("<PARAMETERS"), 11, "<parameters").replace (text.find ("</PARAMETERS>"), 13, "</parameters>");
    load (processor, text);

    EXPECT_NEAR (plainValue (processor, "cutoff"), 5000.0f, 0.01f);
    EXPECT_EQ (processor.phaseView.load(), 1);
}

TEST_F (PreparedInstance, RestoreWithoutHueKeepsTheRunningHue)
{
    const auto hue = processor.accentHue.load();
    // The state has no accentHue, so the hue set at construction stays and is saved again.
    load (processor, R"(<PARAMETERS><PARAM id="cutoff" value="5000"/></PARAMETERS>)");

    EXPECT_NEAR (plainValue (processor, "cutoff"), 5000.0f, 0.01f);
    EXPECT_EQ (processor.accentHue.load(), hue);
    EXPECT_FLOAT_EQ ((float) savedXml (processor)->getDoubleAttribute ("accentHue"), hue);
}

TEST_F (PreparedInstance, UnknownPropertiesSurviveAndVersionIsSavedAsOne)
{
    // A higher stateVersion is loaded without being rejected and is saved as 1; the unknown
    // attribute is carried through to the next save.
    load (processor, R"(<PARAMETERS stateVersion="7" futureKnob="11"/>)");
    const auto xml = savedXml (processor);

    EXPECT_EQ (xml->getStringAttribute ("futureKnob"), "11");
    EXPECT_EQ (xml->getStringAttribute ("stateVersion"), "1");
}

TEST_F (PreparedInstance, ParameterWithoutValueGoesToItsDefaultAndAnAbsentOneStays)
{
    // A PARAM with no value attribute resets cutoff to its default of 20. Mix is absent from the
    // state, so it keeps the 70 the fixture set.
    load (processor, R"(<PARAMETERS><PARAM id="cutoff"/></PARAMETERS>)");

    EXPECT_EQ (plainValue (processor, "cutoff"), 20.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, "mix"), 70.0f);
}

// The attribute text as stored, and the value the processor should use from it.
struct StoredValueCase
{
    const char* stored;
    float expected;
};

void PrintTo (const StoredValueCase& c, std::ostream* os)
{
    *os << "stored " << c.stored;
}

class StoredHue : public PreparedInstance, public testing::WithParamInterface<StoredValueCase>
{
};

TEST_P (StoredHue, IsClampedIntoTheUnitRangeWhileTheTreeKeepsItAsItCame)
{
    // The attribute text goes into the state verbatim, so the saved tree can be compared with the
    // same string.
    load (processor, std::string (R"(<PARAMETERS accentHue=")") + GetParam().stored + R"("/>)");

    EXPECT_EQ (processor.accentHue.load(), GetParam().expected);
    EXPECT_EQ (savedXml (processor)->getStringAttribute ("accentHue"), GetParam().stored);
}

// Values above 1 and inf give 1; values below 0, -inf, nan and text that is not a number give 0.
INSTANTIATE_TEST_SUITE_P (PluginProcessor, StoredHue,
                          testing::Values (StoredValueCase { "0.25", 0.25f }, StoredValueCase { "1.7", 1.0f },
                                           StoredValueCase { "-0.2", 0.0f }, StoredValueCase { "nan", 0.0f },
                                           StoredValueCase { "inf", 1.0f }, StoredValueCase { "-inf", 0.0f },
                                           StoredValueCase { "purple", 0.0f }),
                          testsupport::ReadableCaseName());

class StoredPhaseView : public PreparedInstance, public testing::WithParamInterface<StoredValueCase>
{
};

TEST_P (StoredPhaseView, IsClampedToTheThreeModesWhileTheTreeKeepsItAsItCame)
{
    load (processor, std::string (R"(<PARAMETERS phaseView=")") + GetParam().stored + R"("/>)");

    // The shared case struct holds a float, which is cast to int to compare with the mode.
    EXPECT_EQ (processor.phaseView.load(), (int) GetParam().expected);
    EXPECT_EQ (savedXml (processor)->getStringAttribute ("phaseView"), GetParam().stored);
}

// Modes run from 0 to 2: 5 is limited to 2, and -1 and non-numeric text give 0.
INSTANTIATE_TEST_SUITE_P (PluginProcessor, StoredPhaseView,
                          testing::Values (StoredValueCase { "1", 1.0f }, StoredValueCase { "5", 2.0f },
                                           StoredValueCase { "-1", 0.0f }, StoredValueCase { "abc", 0.0f }),
                          testsupport::ReadableCaseName());

TEST_F (PreparedInstance, RestoreWithoutPhaseViewSetsModeZero)
{
    // A state with no phaseView resets the mode from the fixture's 2 to 0, unlike a missing hue,
    // which keeps its value.
    load (processor, R"(<PARAMETERS/>)");
    EXPECT_EQ (processor.phaseView.load(), 0);
}

class NonFiniteStoredValue : public PreparedInstance, public testing::WithParamInterface<TextCase>
{
};

TEST_P (NonFiniteStoredValue, CountsAsMissingSoTheParameterTakesItsDefault)
{
    const auto& c = GetParam();
    // Builds a state with a single PARAM whose value is the case text; the case's value field
    // holds the default the parameter should take.
    load (processor, std::string (R"(<PARAMETERS><PARAM id=")") + c.id + R"(" value=")" + c.text + R"("/></PARAMETERS>)");

    EXPECT_EQ (plainValue (processor, c.id), c.value) << c.text;
}

// The defaults are mix 100, output 0 and cutoff 20; the NaN case also checks upper-case spelling.
INSTANTIATE_TEST_SUITE_P (PluginProcessor, NonFiniteStoredValue,
                          testing::Values (TextCase { "mix", 100.0f, "nan" }, TextCase { "mix", 100.0f, "-inf" },
                                           TextCase { "output", 0.0f, "inf" }, TextCase { "output", 0.0f, "-inf" },
                                           TextCase { "cutoff", 20.0f, "NaN" }),
                          testsupport::ReadableCaseName());

TEST_F (PreparedInstance, NonFiniteValueUnderAForeignTagAlsoCountsAsMissing)
{
    // The parameter tree matches a child to its parameter by "id" alone, whatever the tag.
    load (processor, R"(<PARAMETERS><P_ARAM id="cutoff" value="nan"/></PARAMETERS>)");

    // The non-finite value counts as missing, so cutoff falls back to its default.
    EXPECT_EQ (plainValue (processor, "cutoff"), 20.0f);

    // After a save and a reload into a fresh instance, cutoff must still be the default.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    FilterAudioProcessor reloaded;
    reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (plainValue (reloaded, "cutoff"), 20.0f);
}
//==============================================================================
// What a save writes after a strange load is what is in force: the next load
// gives exactly the parameters the instance plays with.

struct StrangeLoadCase
{
    // The case name, which names the test, and the state XML that is loaded into a fresh instance.
    const char* name;
    const char* text;
};

void PrintTo (const StrangeLoadCase& c, std::ostream* os)
{
    *os << c.name;
}

class StrangeLoad : public testing::TestWithParam<StrangeLoadCase>
{
};

TEST_P (StrangeLoad, IsSavedAsWhatIsInForce)
{
    // A fresh instance: its parameters sit at their defaults, where a load that
    // does not move a parameter leaves the framework nothing to write back.
    FilterAudioProcessor processor;
    load (processor, GetParam().text);
    const auto xml = savedXml (processor);
    ASSERT_NE (xml, nullptr);

    EXPECT_EQ (xml->getTagName(), "PARAMETERS");

    // For every parameter, including bypass, the saved XML must hold exactly one child with its
    // id, whatever the tag, with a value attribute equal to the value in force.
    for (auto* parameter : processor.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter&> (*parameter).getParameterID();
        std::vector<const juce::XmlElement*> children;

        for (const auto* child : xml->getChildIterator())
            if (child->getStringAttribute ("id") == id)
                children.push_back (child);

        ASSERT_EQ (children.size(), 1u) << id;
        ASSERT_TRUE (children.front()->hasAttribute ("value")) << id;
        // The saved double is cast to float, because the values in force are floats.
        EXPECT_EQ ((float) children.front()->getDoubleAttribute ("value"), plainValue (processor, id)) << id;
    }

    // And the saved state loads back to the same parameters.
    FilterAudioProcessor reloaded;
    // Reloads into a fresh instance and compares the five audio parameters; bypass is covered only
    // by the loop above.
    load (reloaded, saved (processor));

    for (const auto* id : { "cutoff", "resonance", "slope", "mix", "output" })
        EXPECT_EQ (plainValue (reloaded, id), plainValue (processor, id)) << id;
}

// The cases cover non-finite values, a missing value, a value past the range, several children for
// one id under the same tag or other tags, and roots in lower or mixed case.
INSTANTIATE_TEST_SUITE_P (
    PluginProcessor, StrangeLoad,
    testing::Values (
        StrangeLoadCase { "NonFiniteValueOfAParameterAtItsDefault", R"(<PARAMETERS><PARAM id="mix" value="nan"/></PARAMETERS>)" },
        StrangeLoadCase { "NonFiniteValuesOfEveryParameter",
                          R"(<PARAMETERS><PARAM id="cutoff" value="inf"/><PARAM id="resonance" value="-inf"/>)"
                          R"(<PARAM id="slope" value="nan"/><PARAM id="mix" value="nan"/><PARAM id="output" value="inf"/></PARAMETERS>)" },
        StrangeLoadCase { "ValueMissing", R"(<PARAMETERS><PARAM id="output"/></PARAMETERS>)" },
        StrangeLoadCase { "ValueBeyondTheRange", R"(<PARAMETERS><PARAM id="mix" value="150"/></PARAMETERS>)" },
        StrangeLoadCase { "TwoChildrenForOneParameter",
                          R"(<PARAMETERS><PARAM id="mix" value="10"/><PARAM id="cutoff" value="500"/><PARAM id="mix" value="20"/></PARAMETERS>)" },
        StrangeLoadCase { "ThreeChildrenForOneParameterUnderOtherTags",
                          R"(<PARAMETERS><OLD id="output" value="6"/><PARAM id="output" value="nan"/><P id="output" value="-6"/></PARAMETERS>)" },
        StrangeLoadCase { "RootInLowerCase", R"(<parameters><PARAM id="cutoff" value="5000"/></parameters>)" },
        StrangeLoadCase { "RootInMixedCase", R"(<Parameters phaseView="1"/>)" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (PluginProcessor, StrangeLoadKeepsWhatThePluginDoesNotKnow)
{
    FilterAudioProcessor processor;
    // A lower-case root with an unknown attribute, two mix children with extra attributes (the
    // second non-finite), an unknown EDITOR element with a nested child, and a PARAM for an id the
    // processor has no parameter for.
    load (processor, R"(<parameters future="1"><PARAM id="mix" value="10" curve="log"/><PARAM id="mix" value="nan" curve="lin"/>)"
                     R"(<EDITOR width="800"><SIZE h="3"/></EDITOR><PARAM id="drive" value="3"/></parameters>)");
    const auto xml = savedXml (processor);
    ASSERT_NE (xml, nullptr);

    EXPECT_EQ (xml->getStringAttribute ("future"), "1");
    ASSERT_NE (xml->getChildByName ("EDITOR"), nullptr);
    EXPECT_EQ (xml->getChildByName ("EDITOR")->getIntAttribute ("width"), 800);
    EXPECT_NE (xml->getChildByName ("EDITOR")->getChildByName ("SIZE"), nullptr);
    // The child for the unknown id keeps its value text.
    EXPECT_EQ (xml->getChildByAttribute ("id", "drive")->getStringAttribute ("value"), "3");

    // The child in force is the last, and it keeps what it carried.
    const auto* mix = xml->getChildByAttribute ("id", "mix");
    ASSERT_NE (mix, nullptr);
    EXPECT_EQ (mix->getStringAttribute ("curve"), "lin");
    // The nan in the last mix child counts as missing, so mix is saved at its default of 100.
    EXPECT_EQ ((float) mix->getDoubleAttribute ("value"), 100.0f);
}

TEST (PluginProcessor, PhaseViewIsSavedFromTheModeInForce)
{
    FilterAudioProcessor processor;
    // A fresh instance writes no phaseView attribute.
    EXPECT_FALSE (savedXml (processor)->hasAttribute ("phaseView"));

    // A state without the mode loads as mode 0.
    for (const auto mode : { 1, 0, 2 })
    {
        // The order 1, 0, 2 checks that a return to 0 is saved as well, and it ends on 2 for the
        // restore below.
        processor.phaseView = mode;
        // Reading with a fallback of 0 accepts mode 0 whether it is written or left out, since
        // both load as 0.
        EXPECT_EQ (savedXml (processor)->getIntAttribute ("phaseView", 0), mode);
    }

    // The live tree is left alone: only the saved copy carries the mode.
    EXPECT_FALSE (processor.parameters.state.hasProperty ("phaseView"));

    FilterAudioProcessor restored;
    load (restored, saved (processor));
    // The restored mode is the last one set before saving.
    EXPECT_EQ (restored.phaseView.load(), 2);
}
} // namespace
