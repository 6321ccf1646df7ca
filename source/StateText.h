#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Limits of the saved-state text, far above anything the plug-in writes (a
    root with one child per parameter: two levels, under 1 KB) and low enough
    that the framework's recursive XML reader stays within a few kilobytes of
    stack and its work within milliseconds on any host thread. */
namespace statetext
{
/** Longest text read, in bytes of UTF-8 without the terminating zero. */
constexpr int maxTextBytes = 256 * 1024;

/** Deepest nesting read: the root element counts as level 1. */
constexpr int maxDepth = 32;

/** Most attributes on one element: the framework's handling of an element's
    attributes grows with their number squared. */
constexpr int maxAttributes = 64;
} // namespace statetext

/** Reads the XML element of a saved-state blob, or nothing if the blob is
    malformed: too short, wrong magic, zero length, text longer than
    statetext::maxTextBytes, text that is not valid UTF-8, elements nested
    deeper than statetext::maxDepth, an element with more than
    statetext::maxAttributes attributes, a document type declaration, a reference
    other than the five named entities and closed character references, a
    processing instruction after the declaration, an element with the same
    attribute twice, or no element at all.

    The framework's XML reader recurses once per level of nesting, overreads
    invalid UTF-8 and a hexadecimal character reference cut off by the end of
    the text, expands references into elements and loops forever on a
    processing instruction followed by text, so such text never reaches it.
    The length is checked before the text is read at all.
*/
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);
