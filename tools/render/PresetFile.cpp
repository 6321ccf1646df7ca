#include "PresetFile.h"

#include <cstring>
#include <optional>
#include <vector>

namespace
{
// The layout of the SDK's preset files: "VST3", a version, the class id as 32
// characters and the offset of the chunk list; the list is "List", a count and
// per chunk its four-letter id, offset and size.
constexpr size_t headerSize = 48;
constexpr size_t listOffsetPosition = 40;
constexpr size_t listHeaderSize = 8;
constexpr size_t entrySize = 20;
constexpr const char* componentId = "Comp";

juce::int64 readInt64 (const char* bytes)
{
    return (juce::int64) juce::ByteOrder::littleEndianInt64 (bytes);
}

struct Chunk
{
    const char* id;
    juce::int64 offset, length;
};

/** Calls the function with each chunk the list names, in the list's order,
    until it returns false; false when the header or the list is malformed.
    The chunks' offsets and lengths are passed unchecked (liesWithin). */
template <typename Function>
bool forEachChunk (const juce::MemoryBlock& preset, Function&& function)
{
    const auto* bytes = static_cast<const char*> (preset.getData());
    const auto size = preset.getSize();

    if (size < headerSize || std::memcmp (bytes, "VST3", 4) != 0)
        return false;

    const auto listOffset = readInt64 (bytes + listOffsetPosition);

    if (listOffset < (juce::int64) headerSize || (juce::uint64) listOffset > size - listHeaderSize
        || std::memcmp (bytes + listOffset, "List", 4) != 0)
        return false;

    const auto count = (juce::int64) juce::ByteOrder::littleEndianInt (bytes + listOffset + 4);
    const auto* entries = bytes + listOffset + listHeaderSize;
    const auto room = (juce::int64) (size - (size_t) listOffset - listHeaderSize);

    for (juce::int64 i = 0; i < count && (i + 1) * (juce::int64) entrySize <= room; ++i)
    {
        const auto* entry = entries + i * (juce::int64) entrySize;

        if (! function (Chunk { entry, readInt64 (entry + 4), readInt64 (entry + 12) }))
            break;
    }

    return true;
}

bool liesWithin (const Chunk& chunk, size_t size)
{
    return chunk.offset >= 0 && chunk.length >= 0 && chunk.offset <= (juce::int64) size && chunk.length <= (juce::int64) size - chunk.offset;
}
} // namespace

juce::MemoryBlock componentStateOf (const juce::MemoryBlock& preset)
{
    std::optional<Chunk> component;
    forEachChunk (preset, [&] (const Chunk& chunk)
    {
        if (std::memcmp (chunk.id, componentId, 4) != 0)
            return true;

        component = chunk;
        return false;
    });

    if (! component || ! liesWithin (*component, preset.getSize()))
        return {};

    return { static_cast<const char*> (preset.getData()) + component->offset, (size_t) component->length };
}

juce::MemoryBlock withComponentState (const juce::MemoryBlock& preset, const juce::MemoryBlock& state)
{
    std::vector<Chunk> chunks;
    auto wellFormed = forEachChunk (preset, [&] (const Chunk& chunk)
    {
        chunks.push_back (chunk);
        return true;
    });

    auto components = 0;
    for (const auto& chunk : chunks)
    {
        wellFormed = wellFormed && liesWithin (chunk, preset.getSize());
        components += std::memcmp (chunk.id, componentId, 4) == 0 ? 1 : 0;
    }

    if (! wellFormed || components != 1)
        return {};

    // The header, the chunks one after another, then the list of where they now lie.
    std::vector<juce::int64> lengths;
    for (const auto& chunk : chunks)
        lengths.push_back (std::memcmp (chunk.id, componentId, 4) == 0 ? (juce::int64) state.getSize() : chunk.length);

    auto listOffset = (juce::int64) headerSize;
    for (const auto length : lengths)
        listOffset += length;

    const auto* bytes = static_cast<const char*> (preset.getData());
    juce::MemoryOutputStream out;
    out.write (bytes, listOffsetPosition);
    out.writeInt64 (listOffset);

    for (const auto& chunk : chunks)
    {
        if (std::memcmp (chunk.id, componentId, 4) == 0)
            out.write (state.getData(), state.getSize());
        else
            out.write (bytes + chunk.offset, (size_t) chunk.length);
    }

    out.write ("List", 4);
    out.writeInt ((int) chunks.size());

    auto offset = (juce::int64) headerSize;
    for (size_t i = 0; i < chunks.size(); ++i)
    {
        out.write (chunks[i].id, 4);
        out.writeInt64 (offset);
        out.writeInt64 (lengths[i]);
        offset += lengths[i];
    }

    return out.getMemoryBlock();
}
