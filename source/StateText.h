#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Reads the XML element of a saved-state blob, or nothing if the blob is
    malformed: too short, wrong magic, zero length, text that is not valid UTF-8,
    a processing instruction after the declaration, a character reference that
    is never closed, an element with the same attribute twice, or no element at all.

    The framework's XML reader overreads invalid UTF-8 and a hexadecimal
    character reference cut off by the end of the text, and loops forever on a
    processing instruction followed by text, so such text never reaches it.
*/
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);
