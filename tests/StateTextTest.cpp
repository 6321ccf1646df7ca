// The saved-state reader in front of the framework's XML parser. Texts that
// make that parser read past the end of its input must be refused before it
// sees them; the AddressSanitizer build shows any read past the end.

#include "StateText.h"
#include "support/StateBlob.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using testsupport::stateBlobOf;

const juce::String declaration { "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " };
} // namespace

TEST (StateText, TextCutOffInsideACharacterReferenceIsRefused)
{
    const char* endings[] = { "&#x10FFFF", "&#x", "&#x12345678", "&#65", "&#" };

    for (const auto* ending : endings)
    {
        const auto blob = stateBlobOf (declaration + "<PARAMETERS><PARAM id=\"cutoff\" value=\"1\"/> " + ending);
        EXPECT_EQ (readStateXml (blob.getData(), (int) blob.getSize()), nullptr) << ending;
    }
}

TEST (StateText, ClosedCharacterReferencesStillRead)
{
    const auto blob = stateBlobOf (declaration + "<PARAMETERS note=\"&#x41;&#66;\"><PARAM id=\"cutoff\" value=\"1\"/></PARAMETERS>");
    const auto xml = readStateXml (blob.getData(), (int) blob.getSize());

    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("note"), "AB");
    EXPECT_NE (xml->getChildByAttribute ("id", "cutoff"), nullptr);
}

TEST (StateText, ElementWithTheSameAttributeTwiceIsRefused)
{
    // The parameter tree would take the first value and a later save write the last.
    for (const auto* text : { R"(<PARAMETERS><PARAM id="mix" value="71.4" value="-724.3"/></PARAMETERS>)",
                              R"(<PARAMETERS phaseView="1" phaseView="2"/>)" })
    {
        const auto blob = stateBlobOf (declaration + text);
        EXPECT_EQ (readStateXml (blob.getData(), (int) blob.getSize()), nullptr) << text;
    }

    const auto wellFormed = stateBlobOf (declaration + R"(<PARAMETERS phaseView="1"><PARAM id="mix" value="71.4"/></PARAMETERS>)");
    EXPECT_NE (readStateXml (wellFormed.getData(), (int) wellFormed.getSize()), nullptr);
}

//==============================================================================
// Limits on what reaches the parser. The framework's reader recurses once per
// level of nesting, so a deep enough text overflows any thread's stack.
namespace
{
juce::String repeated (const juce::String& text, int times)
{
    return juce::String::repeatedString (text, times);
}

bool isRead (const juce::String& text)
{
    const auto blob = stateBlobOf (text);
    return readStateXml (blob.getData(), (int) blob.getSize()) != nullptr;
}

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
        NestingCase { "SpaceAndCommentBeforeTheName",
                      [] (int n) { return nested (n, "< <!-- c --> a >", "</ a >", "<b/>"); } },
        NestingCase { "CommentsCdataAndInstructionsHoldNoLevels",
                      [] (int n) { return nested (n, "<a><!-- <b> <c> --><![CDATA[<d><e>]]>", "</a>", "<b/>"); } },
        NestingCase { "AttributeValuesWithBracketsHoldNoLevels",
                      [] (int n) { return nested (n, "<a x=\"<b>\" y = '>' z=\"/>\">", "</a>", "<b w=\"</a>\"/>"); } },
        NestingCase { "ReferencesInTextAndValues",
                      [] (int n) { return nested (n, "<a v=\"&lt;&#60;&#x3C;\">&amp;&GT;&#x10FFFF;", "</a>", "<b/>"); } },
        NestingCase { "CloseTagsWithOtherNames", [] (int n) { return nested (n, "<a>", "</zzz>", "<b/>"); } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (StateText, ManyShallowBranchesAreRead)
{
    // Levels close again: only the deepest point counts, not the number of elements.
    const auto branch = repeated ("<a>", statetext::maxDepth - 1) + repeated ("</a>", statetext::maxDepth - 1);
    EXPECT_TRUE (isRead (declaration + "<PARAMETERS>" + repeated (branch, 200) + "</PARAMETERS>"));
}

TEST (StateText, TextOutsideWhatItsReaderCanFollowIsRefused)
{
    struct Case
    {
        const char* why;
        const char* text;
    };

    // The reader expands a declared entity, or a reference to a name starting
    // with '<', into elements, and reads an unclosed reference on through tags.
    const Case cases[] {
        { "document type", R"(<!DOCTYPE p [<!ENTITY e "<a><a>">]><PARAMETERS>&e;</PARAMETERS>)" },
        { "reference to an undeclared name", "<PARAMETERS>&<a><a>;</PARAMETERS>" },
        { "unclosed character reference before a close tag", "<PARAMETERS><a>&#12</a><a></a>;</PARAMETERS>" },
        { "unclosed named reference in a value", R"(<PARAMETERS x="&amp"><a/>;</PARAMETERS>)" },
        { "character reference with too many digits", "<PARAMETERS>&#x0000000041;</PARAMETERS>" },
        { "byte above ASCII in a tag", "<PARAMETERS><a\xc2\xa0x=\"1\"/></PARAMETERS>" },
        { "byte above ASCII before the root", "\xc2\xa0<PARAMETERS/>" },
    };

    for (const auto& c : cases)
        EXPECT_FALSE (isRead (juce::String::fromUTF8 (c.text))) << c.why;

    // The same places with what the plug-in and its framework write.
    EXPECT_TRUE (isRead (declaration
                         + juce::String::fromUTF8 ("<PARAMETERS note=\"&amp;&quot;&apos;&#10;\">a &lt; b<a x=\"\xc3\xa9\"/>\xc3\xa9</PARAMETERS>")));
}

TEST (StateText, DeepNestingIsRefusedBeforeTheParserSeesIt)
{
    // Deep enough to overflow the stack of the framework's recursive reader, in
    // forms the reader goes on with after an error, and short of the size limit.
    constexpr int levels = 30000;

    const std::pair<const char*, juce::String> cases[] {
        { "closed", repeated ("<a>", levels) + repeated ("</a>", levels) + "</PARAMETERS>" },
        { "never closed", repeated ("<a b=\"\">", levels) },
        { "after tags the reader gives up on", repeated ("<x y><a>", levels) },
        { "after stray quotes", repeated ("<x \"><a>", levels) },
    };

    for (const auto& [form, body] : cases)
    {
        const auto text = declaration + "<PARAMETERS>" + body;
        ASSERT_LT ((int) text.getNumBytesAsUTF8(), statetext::maxTextBytes) << form;
        EXPECT_FALSE (isRead (text)) << form;
    }
}

//==============================================================================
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

    EXPECT_NE (readStateXml (blob.getData(), (int) blob.getSize()), nullptr);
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
