// Whatever state the plug-in accepts, its own save of it is accepted again and
// loads to the same values in force: a host that saves and reopens a project
// must never find the plug-in reset.

#include "PluginProcessor.h"
#include "StateText.h"
#include "support/ProcessorRig.h"
#include "support/StateBlob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const juce::String declaration { "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " };

juce::MemoryBlock saved (FilterAudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

void load (FilterAudioProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
}

/** Everything of a state that the plug-in plays or shows. */
struct InForce
{
    std::vector<float> parameters;
    float hue;
    int view;

    explicit InForce (FilterAudioProcessor& processor)
        : hue (processor.accentHue.load()), view (processor.phaseView.load())
    {
        for (auto* parameter : processor.getParameters())
            parameters.push_back (plainValue (processor, dynamic_cast<juce::RangedAudioParameter&> (*parameter).getParameterID()));
    }

    bool operator== (const InForce& other) const { return parameters == other.parameters && hue == other.hue && view == other.view; }
};

std::ostream& operator<< (std::ostream& os, const InForce& values)
{
    for (const auto value : values.parameters)
        os << value << ' ';

    return os << "hue " << values.hue << " view " << values.view;
}

/** The rule, for a state that moves the cutoff to 500 Hz: the load takes it,
    and a fresh instance loading the save ends with the same values in force. */
void expectSaveLoadsTheSame (const juce::String& text)
{
    FilterAudioProcessor original;
    load (original, testsupport::stateBlobOf (text));
    ASSERT_NEAR (plainValue (original, "cutoff"), 500.0f, 0.01f) << "the state was not accepted";

    const auto blob = saved (original);
    FilterAudioProcessor reloaded;
    load (reloaded, blob);

    EXPECT_EQ (InForce (reloaded), InForce (original)) << blob.getSize() << " bytes saved";
}

const juce::String cutoffChild { "<PARAM id=\"cutoff\" value=\"500\"/>" };

juce::String rootWithAttribute (const juce::String& value)
{
    return declaration + "<PARAMETERS note=\"" + value + "\">" + cutoffChild + "</PARAMETERS>";
}

juce::String rootWithAttributes (int count)
{
    juce::String text = declaration + "<PARAMETERS";

    for (int i = 0; i < count; ++i)
        text << " a" << i << "=\"" << i << "\"";

    return text + ">" + cutoffChild + "</PARAMETERS>";
}

/** A state of exactly this many bytes of text, padded by an unknown attribute. */
juce::String stateOfLength (int bytes)
{
    const auto head = declaration + "<PARAMETERS pad=\"";
    const auto tail = "\">" + cutoffChild + "</PARAMETERS>";
    return head + juce::String::repeatedString ("x", bytes - (int) head.getNumBytesAsUTF8() - (int) tail.getNumBytesAsUTF8()) + tail;
}
} // namespace

TEST (StateRoundTrip, RootFullOfAttributesWithoutTheOnesTheLoadAdds)
{
    expectSaveLoadsTheSame (rootWithAttributes (64));
}

TEST (StateRoundTrip, FullSizeTextWithoutSomeParameters)
{
    expectSaveLoadsTheSame (stateOfLength (256 * 1024));
}

TEST (StateRoundTrip, AttributeOfCharactersTheSaveWritesAsReferences)
{
    expectSaveLoadsTheSame (rootWithAttribute (juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) 0x3042), 80000)));
}

TEST (StateRoundTrip, AttributeOfLineBreaksAndTabs)
{
    for (const auto* character : { "\n", "\t" })
        expectSaveLoadsTheSame (rootWithAttribute (juce::String::repeatedString (character, 100 * 1024)));
}

//==============================================================================
// States that earlier builds wrote, with what those builds saved after loading
// them (tests/fixtures/state). Loading one must still give exactly that save.
namespace
{
class EarlierSave : public testing::TestWithParam<const char*>
{
};
} // namespace

TEST_P (EarlierSave, LoadsToWhatThatBuildSaved)
{
    const auto name = juce::String (GetParam());
    juce::MemoryBlock input, expected;
    ASSERT_TRUE (juce::File (HPF_STATE_FIXTURES_DIR).getChildFile (name + ".state").loadFileAsData (input));
    ASSERT_TRUE (juce::File (HPF_STATE_FIXTURES_DIR).getChildFile (name + ".saved").loadFileAsData (expected));

    // The hue in force when the fixtures were recorded, kept by a state without one.
    FilterAudioProcessor processor;
    processor.parameters.state.setProperty ("accentHue", 0.25, nullptr);
    processor.accentHue = 0.25f;
    load (processor, input);
    const auto output = saved (processor);

    EXPECT_EQ (output.toString(), expected.toString());
    EXPECT_EQ (output, expected);
}

INSTANTIATE_TEST_SUITE_P (StateRoundTrip, EarlierSave,
                          testing::Values ("fresh", "automated", "phase-view-one", "unknown-content", "old-before-bypass",
                                           "old-unversioned", "old-future-version", "foreign-parameters"),
                          [] (const auto& testInfo) { return juce::String (testInfo.param).replaceCharacter ('-', '_').toStdString(); });

//==============================================================================
// The rule over generated states: known values in and out of range, junk where
// numbers belong, unknown attributes and children up to and past each limit,
// values of every kind of character, some far longer once a save escapes them.
namespace
{
const char* const parameterIds[] { "cutoff", "resonance", "slope", "mix", "output", "bypass" };

class StateGenerator
{
public:
    explicit StateGenerator (juce::int64 seed) : random (seed) {}

    juce::String next()
    {
        const auto rootName = pick ({ "PARAMETERS", "PARAMETERS", "PARAMETERS", "parameters", "Parameters" });
        juce::String text = random.nextInt (4) != 0 ? declaration : juce::String();
        text << "<" << rootName << rootAttributes() << ">";

        for (auto i = count (12); --i >= 0;)
            text << (random.nextInt (3) == 0 ? unknownChild (2) : parameterChild());

        if (random.nextInt (8) == 0)
            text << chain();

        return text + "</" + rootName + ">";
    }

private:
    juce::String pick (std::initializer_list<const char*> choices)
    {
        return *(choices.begin() + random.nextInt ((int) choices.size()));
    }

    /** Mostly a few, now and then around a limit. */
    int count (int few, int limit = statetext::maxAttributes)
    {
        return random.nextInt (5) != 0 ? random.nextInt (few) : limit - 3 + random.nextInt (5);
    }

    juce::String number()
    {
        switch (random.nextInt (6))
        {
            case 0: return pick ({ "nan", "inf", "-inf", "purple", "", "1e400", "0x10" });
            case 1: return juce::String (random.nextInt ({ -5, 5 }));
            default: return juce::String ((random.nextDouble() - 0.3) * std::pow (10.0, random.nextInt ({ -3, 6 })));
        }
    }

    /** One character of a value as the text spells it between the given
        quotes: raw, as a named or a numeric reference, from ASCII, Latin, CJK,
        beyond the BMP or control. */
    juce::String character (juce::juce_wchar quote)
    {
        static const juce::juce_wchar pool[] { 'a', 'Z', '7', ' ', '\'', '"', '/', '=', 0xe9, 0x3042, 0x1d11e, 0xfffd };
        const auto raw = pool[random.nextInt ((int) std::size (pool))];

        switch (random.nextInt (8))
        {
            case 0: return pick ({ "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", ">" });
            case 1: return pick ({ "&#9;", "&#10;", "&#13;", "&#x85;", "\t", "\n", "\r\n" });
            case 2: return "&#" + juce::String ((int) raw) + ";";
            default: return raw == quote ? juce::String (quote == '"' ? "&quot;" : "&apos;") : juce::String::charToString (raw);
        }
    }

    /** Mostly short, now and then, once a state, long enough to fill the text. */
    juce::String value (juce::juce_wchar quote)
    {
        const auto isLong = ! longValueUsed && random.nextInt (10) == 0;
        longValueUsed = longValueUsed || isLong;
        const auto length = isLong ? random.nextInt (90000) : random.nextInt (12);
        juce::MemoryOutputStream text;

        for (int i = 0; i < length; ++i)
            text << character (quote);

        return text.toUTF8();
    }

    juce::String attribute (const juce::String& name, const juce::String& text)
    {
        return " " + name + "=\"" + text + "\"";
    }

    juce::String unknownAttribute (const juce::String& name)
    {
        const auto quote = random.nextBool() ? juce::juce_wchar ('"') : juce::juce_wchar ('\'');
        const auto q = juce::String::charToString (quote);
        return " " + name + "=" + q + value (quote) + q;
    }

    juce::String unknownAttributes (int number)
    {
        juce::String text;

        for (int i = 0; i < number; ++i)
            text << unknownAttribute ("u" + juce::String (i));

        return text;
    }

    juce::String rootAttributes()
    {
        juce::String text;

        for (const auto* name : { "accentHue", "stateVersion", "phaseView" })
            if (random.nextBool())
                text << attribute (name, number());

        return text + unknownAttributes (count (4));
    }

    juce::String parameterChild()
    {
        const auto id = random.nextInt (8) == 0 ? juce::String ("drive") : juce::String (parameterIds[random.nextInt ((int) std::size (parameterIds))]);
        const auto tag = pick ({ "PARAM", "PARAM", "OLD" });
        auto text = "<" + tag + attribute ("id", id);

        if (random.nextInt (5) != 0)
            text << attribute ("value", number());

        text << unknownAttributes (count (3, statetext::maxAttributes - 2));
        return random.nextInt (4) == 0 ? text + ">" + unknownChild (3) + "</" + tag + ">" : text + "/>";
    }

    /** Elements nested to about the deepest level read, below the root. */
    juce::String chain()
    {
        const auto levels = statetext::maxDepth - 2 + random.nextInt (3);
        return juce::String::repeatedString ("<c>", levels) + juce::String::repeatedString ("</c>", levels);
    }

    juce::String unknownChild (int level)
    {
        const auto deeper = random.nextInt (level) == 0 ? random.nextInt (3) : 0;
        juce::String text = "<u" + juce::String (level) + unknownAttributes (count (3)) + ">";

        if (random.nextInt (3) == 0)
            text << pick ({ "text", "<!-- note -->", "<![CDATA[<x>]]>", "<?pi x?>" });

        for (int i = 0; i < deeper; ++i)
            text << unknownChild (level + 1);

        return text + "</u" + juce::String (level) + ">";
    }

    juce::Random random;
    bool longValueUsed = false;
};

/** The save of an instance after a load, and again after the user moved
    everything a later save rewrites, loads to the same values in force. */
void expectSavesLoadAsTheyWere (FilterAudioProcessor& original, juce::Random& random, const juce::String& source)
{
    for (const auto* when : { "after the load", "after every value moved" })
    {
        const auto blob = saved (original);
        ASSERT_TRUE (readStateTree (blob.getData(), (int) blob.getSize(), "PARAMETERS").isValid())
            << when << ": a save of " << blob.getSize() << " bytes is refused; loaded from\n" << source.substring (0, 2000);

        FilterAudioProcessor reloaded;
        load (reloaded, blob);
        ASSERT_EQ (InForce (reloaded), InForce (original)) << when << ", loaded from\n" << source.substring (0, 2000);
        ASSERT_EQ (saved (reloaded), blob) << when;

        original.phaseView = (original.phaseView.load() + 1 + random.nextInt (2)) % 3;

        for (auto* parameter : original.getParameters())
            parameter->setValueNotifyingHost (random.nextFloat());
    }
}
} // namespace

TEST (StateRoundTrip, EveryGeneratedStateThatIsReadSavesToOneThatLoadsTheSame)
{
    constexpr int cases = 400;
    int accepted = 0, refused = 0, nearTheLimit = 0;

    for (int seed = 1; seed <= cases; ++seed)
    {
        StateGenerator generator (seed);
        juce::Random random (seed);
        const auto text = generator.next();
        const auto blob = testsupport::stateBlobOf (text);

        if (! readStateTree (blob.getData(), (int) blob.getSize(), "PARAMETERS").isValid())
        {
            ++refused;
            continue;
        }

        ++accepted;
        FilterAudioProcessor original;
        load (original, blob);
        nearTheLimit += saved (original).getSize() > (size_t) statetext::maxTextBytes / 2 ? 1 : 0;

        SCOPED_TRACE ("seed " + std::to_string (seed));
        expectSavesLoadAsTheyWere (original, random, text);

        if (HasFatalFailure())
            return;
    }

    // The generator reaches both sides of the limits.
    EXPECT_GT (accepted, cases / 4);
    EXPECT_GT (refused, cases / 20);
    EXPECT_GT (nearTheLimit, cases / 40);
}
