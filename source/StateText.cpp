#include "StateText.h"

#include <algorithm>
#include <cstring>
#include <vector>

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
// would keep the first of the two and the saved state the last. Sorted rather
// than compared in pairs, so that an element with thousands of attributes costs
// no more than reading them.
bool hasRepeatedAttribute (const juce::XmlElement& element)
{
    std::vector<juce::String> names;
    names.reserve ((size_t) element.getNumAttributes());

    for (int i = 0; i < element.getNumAttributes(); ++i)
        names.push_back (element.getAttributeName (i));

    std::sort (names.begin(), names.end());

    if (std::adjacent_find (names.begin(), names.end()) != names.end())
        return true;

    for (const auto* child : element.getChildIterator())
        if (hasRepeatedAttribute (*child))
            return true;

    return false;
}

//==============================================================================
/** A read position in the text, which holds no zero byte. */
struct Cursor
{
    const unsigned char* p;
    const unsigned char* end;

    bool atEnd() const { return p >= end; }

    unsigned char peek (size_t offset = 0) const { return (size_t) (end - p) > offset ? p[offset] : 0; }

    bool startsWith (const char* token) const
    {
        const auto length = std::strlen (token);
        return (size_t) (end - p) >= length && std::memcmp (p, token, length) == 0;
    }

    bool startsWithIgnoringCase (const char* token) const
    {
        const auto length = std::strlen (token);

        if ((size_t) (end - p) < length)
            return false;

        for (size_t i = 0; i < length; ++i)
            if ((p[i] >= 'A' && p[i] <= 'Z' ? p[i] + ('a' - 'A') : p[i]) != token[i])
                return false;

        return true;
    }

    /** Moves past the next occurrence of the token; false when there is none. */
    bool skipPast (const char* token)
    {
        const auto length = std::strlen (token);
        const auto* found = std::search (p, end, token, token + length);

        if (found == end)
            return false;

        p = found + length;
        return true;
    }

    /** Steps over white space, comments and processing instructions, as the
        reader does between tokens; false when the text ends on the way. Only
        ASCII counts as white space here: the reader's test for the rest
        depends on the locale, so the callers refuse other bytes where it matters. */
    bool skipSpace()
    {
        for (;;)
        {
            while (! atEnd() && (*p == ' ' || (*p >= 9 && *p <= 13)))
                ++p;

            if (startsWith ("<!--"))
            {
                p += 4;

                if (! skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                p += 2;

                if (! skipPast ("?>"))
                    return false;
            }
            else
            {
                return ! atEnd();
            }
        }
    }
};

bool isDigit (unsigned char c)
{
    return c >= '0' && c <= '9';
}

/** The reader's name characters below 128; the rest depend on the locale. */
bool isNameCharacter (unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
}

/** Steps over a reference starting at '&'. Only the five named entities and
    character references closed by ';' pass: the reader reads an unclosed one
    on through whatever follows, tags included, and reads a reference to any
    other name that starts with '<' as elements. */
bool skipReference (Cursor& text)
{
    ++text.p;

    for (const auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
    {
        if (text.startsWithIgnoringCase (name))
        {
            text.p += std::strlen (name);
            return true;
        }
    }

    if (text.peek() != '#')
        return false;

    ++text.p;
    const auto hex = text.peek() == 'x' || text.peek() == 'X';

    if (hex)
        ++text.p;

    // The reader's own limits on the number of digits.
    const size_t maxDigits = hex ? 8 : 12;
    size_t digits = 0;

    while (digits <= maxDigits && (hex ? juce::CharacterFunctions::getHexDigitValue (text.peek()) >= 0
                                       : isDigit (text.peek())))
    {
        ++text.p;
        ++digits;
    }

    if (digits == 0 || digits > maxDigits || text.peek() != ';')
        return false;

    ++text.p;
    return true;
}

/** True when the framework's reader, which recurses once per level, stays
    within statetext::maxDepth levels on this text, and the text holds nothing
    that this walk cannot follow the reader through.

    One pass that mirrors the reader step for step, including where it goes on
    after an error: a tag it gives up on ends that element without children and
    reading goes on in the enclosing one. Where the two could still differ the
    walk counts deeper, never shallower. A document type declaration is
    refused: the reader expands the entities it declares, into elements too.
*/
bool nestsWithinLimit (const unsigned char* bytes, size_t length)
{
    Cursor text { bytes, bytes + length };
    int depth = 0; // open elements; 0 before the root, and the reader stops when the root ends

    for (;;)
    {
        if (! text.skipSpace())
            return true;

        if (text.peek() != '<')
        {
            // Before the root the reader finds no element; an ASCII byte there ends it,
            // another might be white space to the reader.
            if (depth == 0)
                return text.peek() < 0x80;

            while (! text.atEnd() && text.peek() != '<')
            {
                if (text.peek() == '&')
                {
                    if (! skipReference (text))
                        return false;
                }
                else
                {
                    ++text.p;
                }
            }

            continue;
        }

        if (text.peek (1) == '/')
        {
            // The reader's close tag ends the innermost element, whatever its name.
            if (depth == 0 || ! text.skipPast (">") || --depth == 0)
                return true;

            continue;
        }

        if (text.startsWith ("<![CDATA["))
        {
            text.p += 9;

            if (depth == 0 || ! text.skipPast ("]]>"))
                return true;

            continue;
        }

        if (text.peek (1) == '!')
            return false;

        ++text.p;

        if (text.peek() >= 0x80)
            return false;

        if (! isNameCharacter (text.peek()))
        {
            // The reader allows space before the name; without a name it ends the
            // enclosing element, where this walk stays a level deeper.
            if (! text.skipSpace())
                return true;

            if (text.peek() >= 0x80)
                return false;

            if (! isNameCharacter (text.peek()))
            {
                if (depth == 0)
                    return true;

                continue;
            }
        }

        // Whatever follows, the reader has begun an element at the next level.
        if (depth >= statetext::maxDepth)
            return false;

        while (isNameCharacter (text.peek()))
            ++text.p;

        auto hasChildren = false;
        auto attributes = 0;

        for (;;)
        {
            if (! text.skipSpace())
                return true;

            const auto c = text.peek();

            if (c >= 0x80)
                return false;

            if (c == '/' && text.peek (1) == '>')
            {
                text.p += 2;
                break;
            }

            if (c == '>')
            {
                ++text.p;
                hasChildren = true;
                break;
            }

            // Anything but an attribute ends the element without children and the
            // reader goes on at that character.
            if (! isNameCharacter (c))
                break;

            while (isNameCharacter (text.peek()))
                ++text.p;

            if (text.peek() >= 0x80)
                return false;

            if (! text.skipSpace())
                return true;

            // The reader takes the character after the name, '=' or not.
            if (*text.p++ != '=' || ! text.skipSpace())
                break;

            const auto quote = text.peek();

            if (quote != '"' && quote != '\'')
                break;

            ++text.p;

            while (text.peek() != quote)
            {
                if (text.atEnd())
                    return true;

                if (text.peek() == '&')
                {
                    if (! skipReference (text))
                        return false;
                }
                else
                {
                    ++text.p;
                }
            }

            ++text.p;

            if (++attributes > statetext::maxAttributes)
                return false;
        }

        if (hasChildren)
            ++depth;
        else if (depth == 0)
            return true;
    }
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

    // Looks no further than one byte past the limit, so a huge blob costs nothing.
    const auto* text = bytes + headerSize;
    const auto available = std::min ({ declaredLength, (size_t) (sizeInBytes - headerSize), (size_t) statetext::maxTextBytes + 1 });
    const auto* terminator = static_cast<const unsigned char*> (std::memchr (text, 0, available));
    const auto length = terminator != nullptr ? (size_t) (terminator - text) : available;

    if (length > (size_t) statetext::maxTextBytes || ! isValidUtf8 (text, length) || ! nestsWithinLimit (text, length))
        return {};

    const auto xmlText = juce::String::fromUTF8 (reinterpret_cast<const char*> (text), (int) length);

    if (hasProcessingInstructionAfterDeclaration (xmlText) || hasUnclosedCharacterReference (xmlText))
        return {};

    auto xml = juce::parseXML (xmlText);

    if (xml == nullptr || hasRepeatedAttribute (*xml))
        return {};

    return xml;
}
