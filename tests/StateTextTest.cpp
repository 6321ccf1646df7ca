// The saved-state reader in front of the framework's XML parser. Texts that
// make that parser read past the end of its input must be refused before it
// sees them; the AddressSanitizer build shows any read past the end.

#include "StateText.h"

#include <gtest/gtest.h>

namespace
{
/** A blob in the saved-state layout: magic, length, text, zero byte. */
juce::MemoryBlock blobOf (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out << text;
    out.writeByte (0);
    return out.getMemoryBlock();
}

const juce::String declaration { "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " };
} // namespace

TEST (StateText, TextCutOffInsideACharacterReferenceIsRefused)
{
    const char* endings[] = { "&#x10FFFF", "&#x", "&#x12345678", "&#65", "&#" };

    for (const auto* ending : endings)
    {
        const auto blob = blobOf (declaration + "<PARAMETERS><PARAM id=\"cutoff\" value=\"1\"/> " + ending);
        EXPECT_EQ (readStateXml (blob.getData(), (int) blob.getSize()), nullptr) << ending;
    }
}

TEST (StateText, ClosedCharacterReferencesStillRead)
{
    const auto blob = blobOf (declaration + "<PARAMETERS note=\"&#x41;&#66;\"><PARAM id=\"cutoff\" value=\"1\"/></PARAMETERS>");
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
        const auto blob = blobOf (declaration + text);
        EXPECT_EQ (readStateXml (blob.getData(), (int) blob.getSize()), nullptr) << text;
    }

    const auto wellFormed = blobOf (declaration + R"(<PARAMETERS phaseView="1"><PARAM id="mix" value="71.4"/></PARAMETERS>)");
    EXPECT_NE (readStateXml (wellFormed.getData(), (int) wellFormed.getSize()), nullptr);
}
