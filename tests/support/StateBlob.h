#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace testsupport
{
/** Any text framed as the framework frames a saved state: magic, length, the
    text's bytes and a zero byte. Malformed texts reach the state reader this way. */
inline juce::MemoryBlock stateBlobOf (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock stateBlobOf (const juce::String& text)
{
    return stateBlobOf (text.toStdString());
}
} // namespace testsupport
