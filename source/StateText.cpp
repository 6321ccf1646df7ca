#include "StateText.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr juce::uint32 stateMagic = 0x21324356; // "VC2!" little-endian
constexpr int headerSize = 8;

/** Strict UTF-8 check: no overlong forms, no surrogates, nothing above U+10FFFF,
    no sequence cut short by the end of the text. */
bool isValidUtf8 (const unsigned char* text, size_t length)
{
    size_t i = 0;

    while (i < length)
    {
        const auto lead = text[i];

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        juce::uint32 codePoint = 0, minimum = 0;

        if ((lead & 0xe0) == 0xc0)      { extra = 1; codePoint = lead & 0x1fu; minimum = 0x80; }
        else if ((lead & 0xf0) == 0xe0) { extra = 2; codePoint = lead & 0x0fu; minimum = 0x800; }
        else if ((lead & 0xf8) == 0xf0) { extra = 3; codePoint = lead & 0x07u; minimum = 0x10000; }
        else                            return false;

        if (length - i <= extra)
            return false;

        for (size_t k = 1; k <= extra; ++k)
        {
            const auto continuation = text[i + k];

            if ((continuation & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (continuation & 0x3fu);
        }

        if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;

        i += extra + 1;
    }

    return true;
}

bool hasProcessingInstructionAfterDeclaration (const juce::String& text)
{
    auto rest = text.trimStart();

    if (rest.startsWith ("<?xml"))
        rest = rest.fromFirstOccurrenceOf ("?>", false, false);

    return rest.contains ("<?");
}

/** True when the last character reference ("&#...") is never closed by ';'.
    The framework's reader steps over the character that ends an unclosed
    hexadecimal reference, and past the end when that is the terminator. */
bool hasUnclosedCharacterReference (const juce::String& text)
{
    const auto lastReference = text.lastIndexOf ("&#");
    return lastReference >= 0 && text.indexOfChar (lastReference, ';') < 0;
}

// Not well-formed XML, though the framework's reader takes it: the value tree
// would keep the first of the two and the saved state the last.
bool hasRepeatedAttribute (const juce::XmlElement& element)
{
    for (int i = 1; i < element.getNumAttributes(); ++i)
        for (int j = 0; j < i; ++j)
            if (element.getAttributeName (i) == element.getAttributeName (j))
                return true;

    for (const auto* child : element.getChildIterator())
        if (hasRepeatedAttribute (*child))
            return true;

    return false;
}
} // namespace

std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < headerSize + 1)
        return {};

    const auto* bytes = static_cast<const unsigned char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != stateMagic)
        return {};

    const auto declaredLength = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);

    if (declaredLength < 1)
        return {};

    const auto* text = bytes + headerSize;
    const auto available = std::min (declaredLength, (size_t) (sizeInBytes - headerSize));
    const auto* terminator = static_cast<const unsigned char*> (std::memchr (text, 0, available));
    const auto length = terminator != nullptr ? (size_t) (terminator - text) : available;

    if (! isValidUtf8 (text, length))
        return {};

    const auto xmlText = juce::String::fromUTF8 (reinterpret_cast<const char*> (text), (int) length);

    if (hasProcessingInstructionAfterDeclaration (xmlText) || hasUnclosedCharacterReference (xmlText))
        return {};

    auto xml = juce::parseXML (xmlText);

    if (xml == nullptr || hasRepeatedAttribute (*xml))
        return {};

    return xml;
}
