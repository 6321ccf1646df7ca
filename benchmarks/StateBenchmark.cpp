#include "PluginProcessor.h"
#include "StateText.h"
#include "support/StateBlob.h"

#include <benchmark/benchmark.h>

#include <functional>

// Restoring, and saving again, the most expensive states the reader still
// takes, each of the largest size it reads. The size limit bounds these; the
// first row is a state the plug-in writes.

namespace
{
const juce::String declaration { "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " };

using testsupport::stateBlobOf;

/** Repeats the unit, numbered, as often as fits into the size limit between head and tail. */
juce::String filled (const juce::String& head, const std::function<juce::String (int)>& unit, const juce::String& tail)
{
    juce::MemoryOutputStream text;
    text << head;
    const auto room = (size_t) statetext::maxTextBytes - tail.getNumBytesAsUTF8();

    for (int i = 0;; ++i)
    {
        const auto next = unit (i);

        if (text.getDataSize() + next.getNumBytesAsUTF8() > room)
            break;

        text << next;
    }

    text << tail;
    return text.toUTF8();
}

juce::MemoryBlock ownState()
{
    FilterAudioProcessor processor;
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restore (benchmark::State& state, const juce::MemoryBlock& blob)
{
    FilterAudioProcessor processor;
    juce::MemoryBlock saved;

    // A restore and the save that a host makes of the project afterwards.
    for (auto _ : state)
    {
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        processor.getStateInformation (saved);
    }

    state.counters["bytes"] = (double) blob.getSize();
}

void restoreOwnState (benchmark::State& state) { restore (state, ownState()); }

void restoreOneLongAttribute (benchmark::State& state)
{
    restore (state, stateBlobOf (filled (declaration + "<PARAMETERS pad=\"", [] (int) { return juce::String ("x"); }, "\"/>")));
}

void restoreManyAttributes (benchmark::State& state)
{
    // Children with as many attributes as an element may have.
    const auto child = [] (int)
    {
        juce::String text = "<a";

        for (int i = 0; i < statetext::maxAttributes; ++i)
            text << " a" << i << "=\"\"";

        return text + "/>";
    };

    restore (state, stateBlobOf (filled (declaration + "<PARAMETERS>", child, "</PARAMETERS>")));
}

void restoreManyChildren (benchmark::State& state)
{
    restore (state, stateBlobOf (filled (declaration + "<PARAMETERS>", [] (int) { return juce::String ("<a/>"); }, "</PARAMETERS>")));
}

void restoreManyChildrenForOneParameter (benchmark::State& state)
{
    restore (state, stateBlobOf (filled (declaration + "<PARAMETERS>", [] (int) { return juce::String ("<PARAM id=\"mix\" value=\"5\"/>"); },
                                    "</PARAMETERS>")));
}

BENCHMARK (restoreOwnState)->Unit (benchmark::kMillisecond);
BENCHMARK (restoreOneLongAttribute)->Unit (benchmark::kMillisecond);
BENCHMARK (restoreManyAttributes)->Unit (benchmark::kMillisecond);
BENCHMARK (restoreManyChildren)->Unit (benchmark::kMillisecond);
BENCHMARK (restoreManyChildrenForOneParameter)->Unit (benchmark::kMillisecond);
} // namespace
