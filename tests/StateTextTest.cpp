// The saved-state reader: expat reads the text and the value tree is built as
// it goes, within limits that keep reading, keeping and saving a state cheap.

#include "StateText.h"
#include "support/StateBlob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
using testsupport::stateBlobOf;

const juce::String declaration { "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " };
const juce::Identifier rootType { "PARAMETERS" };

juce::ValueTree read (const juce::String& text)
{
    const auto blob = stateBlobOf (text);
    return readStateTree (blob.getData(), (int) blob.getSize(), rootType);
}

bool isRead (const juce::String& text)
{
    return read (text).isValid();
}

juce::String repeated (const juce::String& text, int times)
{
    return juce::String::repeatedString (text, times);
}
} // namespace

//==============================================================================
// What the framework's own reader and conversion made of well-formed text is
// what the tree holds now: order, tags, text of every value, values in base64.
TEST (StateText, WellFormedTextGivesTheTreeTheFrameworkGave)
{
    const char* texts[] {
        R"(<PARAMETERS accentHue="0.25" stateVersion="1"><PARAM id="cutoff" value="20.0"/><PARAM id="mix" value="100.0"/></PARAMETERS>)",
        R"(<PARAMETERS b="2" a="1"><PARAM value="3" id="x" curve="log"><NOTE t="1"><DEEP/></NOTE></PARAM><EDITOR w="800"/></PARAMETERS>)",
        R"(<PARAMETERS note="&amp;&quot;&apos;&lt;&gt;&#10;&#9;&#13;&#x41;&#66;" quote='"' apostrophe="'" gt=">"/>)",
        "<PARAMETERS note=\"r\xc3\xa9glage \xe3\x81\x82 \xf0\x9d\x84\x9e &#12354;\"/>",
        R"(<PARAMETERS>text <!-- comment --><?pi data?><![CDATA[<a>]]><a>more</a> </PARAMETERS>)",
        R"(<PARAMETERS base64:blob="3.AQID" base64:odd="!!" base64:x="0."/>)",
        R"(<PARAMETERS a:b="1"><c:d e="2"/></PARAMETERS>)",
    };

    for (const auto* text : texts)
    {
        const auto source = declaration + juce::String::fromUTF8 (text);
        const auto expected = juce::ValueTree::fromXml (*juce::parseXML (source));
        const auto tree = read (source);

        ASSERT_TRUE (tree.isValid()) << text;
        EXPECT_TRUE (tree.isEquivalentTo (expected)) << text << "\n" << tree.toXmlString() << "\n" << expected.toXmlString();
        EXPECT_EQ (tree.toXmlString(), expected.toXmlString()) << text;
    }
}

TEST (StateText, RootIsTakenInAnyCaseAndGetsTheGivenSpelling)
{
    EXPECT_EQ (read (R"(<parameters a="1"/>)").getType(), rootType);
    EXPECT_EQ (read (R"(<Parameters a="1"/>)")["a"], juce::var ("1"));
    EXPECT_FALSE (isRead (R"(<CHORUS rate="2"><PARAM id="cutoff" value="1000"/></CHORUS>)"));
}

TEST (StateText, DeclaredEncodingIsIgnoredForUtf8)
{
    const auto tree = read (juce::String::fromUTF8 ("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><PARAMETERS a=\"\xc3\xa9\"/>"));
    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree["a"].toString(), juce::String::charToString ((juce::juce_wchar) 0xe9));
}

TEST (StateText, TextThatIsNotAWellFormedStateIsRefused)
{
    struct Case
    {
        const char* why;
        const char* text;
    };

    const Case cases[] {
        { "cut off inside a character reference", "<PARAMETERS><PARAM id=\"cutoff\" value=\"1\"/> &#x10FFFF" },
        { "unclosed character reference", "<PARAMETERS><a>&#12</a><a></a>;</PARAMETERS>" },
        { "unclosed named reference in a value", R"(<PARAMETERS x="&amp"><a/>;</PARAMETERS>)" },
        { "reference to an undeclared name", "<PARAMETERS>&e;</PARAMETERS>" },
        { "named reference in capitals", "<PARAMETERS>&GT;</PARAMETERS>" },
        { "reference to a character XML forbids", "<PARAMETERS a=\"&#1;\"/>" },
        { "document type", R"(<!DOCTYPE p [<!ENTITY e "<a><a>">]><PARAMETERS>&e;</PARAMETERS>)" },
        { "document type without entities", "<!DOCTYPE PARAMETERS><PARAMETERS/>" },
        { "the same attribute twice", R"(<PARAMETERS><PARAM id="mix" value="71.4" value="-724.3"/></PARAMETERS>)" },
        { "'<' in a value", R"(<PARAMETERS a="<b>"/>)" },
        { "close tag of another name", "<PARAMETERS><a></b></PARAMETERS>" },
        { "space before a name", "<PARAMETERS>< a/></PARAMETERS>" },
        { "name starting with a digit", "<PARAMETERS><1a/></PARAMETERS>" },
        { "unclosed root", "<PARAMETERS><a/>" },
        { "text after the root", "<PARAMETERS/>x" },
        { "second root", "<PARAMETERS/><PARAMETERS/>" },
        { "no element", "<!-- nothing -->" },
        { "control character", "<PARAMETERS a=\"\x01\"/>" },
        { "non-breaking space in a tag", "<PARAMETERS><a\xc2\xa0x=\"1\"/></PARAMETERS>" },
        { "lead byte FF", "<PARAMETERS a=\"\xff\"/>" },
        { "overlong slash", "<PARAMETERS a=\"\xc0\xaf\"/>" },
        { "surrogate", "<PARAMETERS a=\"\xed\xa0\x80\"/>" },
        { "sequence cut by the end", "<PARAMETERS/>\xe2\x82" },
    };

    for (const auto& c : cases)
    {
        const auto blob = stateBlobOf (declaration.toStdString() + c.text);
        EXPECT_FALSE (readStateTree (blob.getData(), (int) blob.getSize(), rootType).isValid()) << c.why;
    }
}

//==============================================================================
// Limits on what is read. Expat keeps its own stack of open elements; the
// limit keeps the tree that the framework then copies and saves recursively shallow.
namespace
{
/** A state text whose deepest element is at the given level, the root being level 1. */
struct NestingCase
{
    const char* name;
    std::function<juce::String (int levels)> text;
};

void PrintTo (const NestingCase& c, std::ostream* os)
{
    *os << c.name;
}

juce::String nested (int levels, const juce::String& open, const juce::String& close, const juce::String& leaf = {})
{
    return declaration + "<PARAMETERS>" + repeated (open, levels - 2) + leaf + repeated (close, levels - 2) + "</PARAMETERS>";
}

class NestingLimit : public testing::TestWithParam<NestingCase>
{
};
} // namespace

TEST_P (NestingLimit, IsReadAtTheLimitAndRefusedOneLevelDeeper)
{
    const auto& c = GetParam();

    EXPECT_TRUE (isRead (c.text (statetext::maxDepth))) << c.text (statetext::maxDepth);
    EXPECT_FALSE (isRead (c.text (statetext::maxDepth + 1))) << c.text (statetext::maxDepth + 1);
}

INSTANTIATE_TEST_SUITE_P (
    StateText, NestingLimit,
    testing::Values (
        NestingCase { "OpenAndCloseTags", [] (int n) { return nested (n, "<a>", "</a>", "<PARAM id=\"mix\" value=\"1\"></PARAM>"); } },
        NestingCase { "SelfClosingLeaf", [] (int n) { return nested (n, "<a>", "</a>", "<PARAM id=\"mix\" value=\"1\"/>"); } },
        NestingCase { "CommentsCdataAndInstructionsHoldNoLevels",
                      [] (int n) { return nested (n, "<a><!-- <b> <c> --><![CDATA[<d><e>]]><?f <g>?>", "</a >", "<b/>"); } },
        NestingCase { "QuotesOfTheOtherKindInValues",
                      [] (int n) { return nested (n, "<a x=\"'&lt;b>'\" y='\"/>\"' z=\"'\">", "</a>", "<b w=\"'\"/>"); } },
        NestingCase { "ReferencesInTextAndValues",
                      [] (int n) { return nested (n, "<a v=\"&lt;&#60;&#x3C;\">&amp;&gt;&#x10FFFF;", "</a>", "<b/>"); } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (StateText, ManyShallowBranchesAreRead)
{
    // Levels close again: only the deepest point counts, not the number of elements.
    const auto branch = repeated ("<a>", statetext::maxDepth - 1) + repeated ("</a>", statetext::maxDepth - 1);
    EXPECT_TRUE (isRead (declaration + "<PARAMETERS>" + repeated (branch, 200) + "</PARAMETERS>"));
}

TEST (StateText, DeepNestingIsRefused)
{
    constexpr int levels = 30000;

    const std::pair<const char*, juce::String> cases[] {
        { "closed", repeated ("<a>", levels) + repeated ("</a>", levels) + "</PARAMETERS>" },
        { "never closed", repeated ("<a b=\"\">", levels) },
    };

    for (const auto& [form, body] : cases)
    {
        const auto text = declaration + "<PARAMETERS>" + body;
        ASSERT_LT ((int) text.getNumBytesAsUTF8(), statetext::maxTextBytes) << form;
        EXPECT_FALSE (isRead (text)) << form;
    }
}

namespace
{
/** A well-formed state padded with an unknown attribute to exactly this many bytes of text. */
juce::String stateOfLength (int bytes)
{
    const juce::String head = declaration + "<PARAMETERS pad=\"";
    const juce::String tail = "\"><PARAM id=\"mix\" value=\"1\"/></PARAMETERS>";
    return head + repeated ("x", bytes - head.getNumBytesAsUTF8() - tail.getNumBytesAsUTF8()) + tail;
}
} // namespace

TEST (StateText, TextUpToTheSizeLimitIsReadAndOneByteMoreIsRefused)
{
    const auto atLimit = stateOfLength (statetext::maxTextBytes);
    const auto overLimit = stateOfLength (statetext::maxTextBytes + 1);
    ASSERT_EQ ((int) atLimit.getNumBytesAsUTF8(), statetext::maxTextBytes);
    ASSERT_EQ ((int) overLimit.getNumBytesAsUTF8(), statetext::maxTextBytes + 1);

    EXPECT_TRUE (isRead (atLimit));
    EXPECT_FALSE (isRead (overLimit));
}

TEST (StateText, LengthIsTheTextUpToItsZeroWhateverTheHeaderClaims)
{
    // A header that overstates the length, followed by more data than the limit.
    auto blob = stateBlobOf (stateOfLength (1000));
    blob[4] = blob[5] = blob[6] = '\x7f';
    blob.append (repeated ("y", statetext::maxTextBytes).toRawUTF8(), (size_t) statetext::maxTextBytes);

    EXPECT_TRUE (readStateTree (blob.getData(), (int) blob.getSize(), rootType).isValid());
}

TEST (StateText, AnElementWithMoreAttributesThanTheLimitIsRefused)
{
    const auto element = [] (int attributes)
    {
        juce::String text = declaration + "<PARAMETERS><PARAM";

        for (int i = 0; i < attributes; ++i)
            text << " a" << i << "=\"" << i << "\"";

        return text + "/></PARAMETERS>";
    };

    EXPECT_TRUE (isRead (element (statetext::maxAttributes)));
    EXPECT_FALSE (isRead (element (statetext::maxAttributes + 1)));
}

//==============================================================================
// What a loaded state keeps of what the plug-in does not know.
namespace
{
const statetext::KnownContent known { { "accentHue", "stateVersion", "phaseView" }, { "cutoff", "mix" }, "id", "value" };

/** A state as a load leaves it, with one child per parameter. */
juce::ValueTree loadedState()
{
    return { rootType,
             { { "accentHue", 0.5 }, { "stateVersion", 1 } },
             { juce::ValueTree ("PARAM", { { "id", "cutoff" }, { "value", 440.0 } }), juce::ValueTree ("PARAM", { { "id", "mix" } }) } };
}

size_t largestSaveSize (const juce::ValueTree& state)
{
    // What the save writes with every known place at its longest.
    auto copy = state.createCopy();
    const auto longest = repeated ("9", statetext::longestNumberText);
    copy.setProperty ("phaseView", longest, nullptr);
    copy.setProperty ("accentHue", longest, nullptr);

    for (auto child : copy)
        child.setProperty ("value", longest, nullptr);

    return copy.toXmlString (juce::XmlElement::TextFormat().singleLine()).getNumBytesAsUTF8();
}
} // namespace

TEST (StateText, ALoadedStateThatFitsKeepsEverything)
{
    auto state = loadedState();
    state.setProperty ("note", repeated ("x", 1000), nullptr);
    state.appendChild (juce::ValueTree ("EDITOR", { { "w", 800 } }), nullptr);
    const auto before = state.createCopy();

    statetext::keepSavesWithinLimits (state, known);
    EXPECT_TRUE (state.isEquivalentTo (before));
}

TEST (StateText, UnknownAttributesGiveWayToTheOnesASaveAdds)
{
    auto state = loadedState();

    for (int i = 0; i < statetext::maxAttributes; ++i)
    {
        state.setProperty ("a" + juce::String (i), i, nullptr);
        state.getChild (1).setProperty ("b" + juce::String (i), i, nullptr);
    }

    statetext::keepSavesWithinLimits (state, known);

    // The root makes room for the view, the mix child for its value; the last go.
    EXPECT_EQ (state.getNumProperties(), statetext::maxAttributes - 1);
    EXPECT_TRUE (state.hasProperty ("accentHue") && state.hasProperty ("stateVersion"));
    EXPECT_TRUE (state.hasProperty ("a60") && ! state.hasProperty ("a61"));
    EXPECT_EQ (state.getChild (1).getNumProperties(), statetext::maxAttributes - 1);
    EXPECT_TRUE (state.getChild (1).hasProperty ("b61") && ! state.getChild (1).hasProperty ("b62"));
    EXPECT_EQ (state.getChild (1)["id"], juce::var ("mix"));
}

TEST (StateText, UnknownContentGivesWayToTheSizeLastFirst)
{
    // Each of the four holds a quarter of the limit once the save escapes it.
    const auto quarter = repeated (juce::String::charToString ((juce::juce_wchar) 0x3042), statetext::maxTextBytes / 4 / 8);
    auto state = loadedState();
    state.setProperty ("note", quarter, nullptr);
    state.getChild (0).setProperty ("curve", quarter, nullptr);
    state.appendChild (juce::ValueTree ("EDITOR", { { "w", quarter } }), nullptr);
    state.appendChild (juce::ValueTree ("OTHER", { { "w", quarter } }), nullptr);
    ASSERT_GT (largestSaveSize (state), (size_t) statetext::maxTextBytes);

    statetext::keepSavesWithinLimits (state, known);

    EXPECT_LE (largestSaveSize (state), (size_t) statetext::maxTextBytes);
    EXPECT_FALSE (state.getChildWithName ("OTHER").isValid());
    EXPECT_TRUE (state.getChildWithName ("EDITOR").isValid());
    EXPECT_TRUE (state.getChild (0).hasProperty ("curve"));
    EXPECT_TRUE (state.hasProperty ("note"));
    EXPECT_EQ (state.getChild (0)["value"], juce::var (440.0));
    EXPECT_EQ (state.getNumChildren(), 3);
}

TEST (StateText, LongestNumberTextHoldsEveryNumberTheFrameworkWrites)
{
    juce::Random random (7);
    std::vector<double> numbers { 0.0, -0.0, 1.0e-5, -1.0e-5, 1.0e6, -123456.789, std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::lowest(), std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min(), -1.0 / 3.0, (double) std::numeric_limits<float>::lowest() };

    for (int i = 0; i < 10000; ++i)
        numbers.push_back ((random.nextDouble() - 0.5) * std::pow (10.0, random.nextInt ({ -320, 308 })));

    for (const auto number : numbers)
        EXPECT_LE (juce::var (number).toString().getNumBytesAsUTF8(), (size_t) statetext::longestNumberText) << number;
}
