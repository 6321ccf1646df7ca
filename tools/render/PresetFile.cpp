#include "PresetFile.h"

#include <cstring>

namespace
{
// The layout of the SDK's preset files: "VST3", a version, the class id as 32
// characters and the offset of the chunk list; the list is "List", a count and
// per chunk its four-letter id, offset and size.
constexpr size_t headerSize = 48;
constexpr size_t listOffsetPosition = 40;
constexpr size_t listHeaderSize = 8;
constexpr size_t entrySize = 20;

juce::int64 readInt64 (const char* bytes)
{
    return (juce::int64) juce::ByteOrder::littleEndianInt64 (bytes);
}
} // namespace

juce::MemoryBlock componentStateOf (const juce::MemoryBlock& preset)
{
    const auto* bytes = static_cast<const char*> (preset.getData());
    const auto size = preset.getSize();

    if (size < headerSize || std::memcmp (bytes, "VST3", 4) != 0)
        return {};

    const auto listOffset = readInt64 (bytes + listOffsetPosition);

    if (listOffset < (juce::int64) headerSize || (juce::uint64) listOffset > size - listHeaderSize
        || std::memcmp (bytes + listOffset, "List", 4) != 0)
        return {};

    const auto count = (juce::int64) juce::ByteOrder::littleEndianInt (bytes + listOffset + 4);
    const auto* entries = bytes + listOffset + listHeaderSize;
    const auto room = (juce::int64) (size - (size_t) listOffset - listHeaderSize);

    for (juce::int64 i = 0; i < count && (i + 1) * (juce::int64) entrySize <= room; ++i)
    {
        const auto* entry = entries + i * (juce::int64) entrySize;

        if (std::memcmp (entry, "Comp", 4) != 0)
            continue;

        const auto offset = readInt64 (entry + 4);
        const auto length = readInt64 (entry + 12);

        if (offset < 0 || length < 0 || offset > (juce::int64) size || length > (juce::int64) size - offset)
            return {};

        return { bytes + offset, (size_t) length };
    }

    return {};
}
