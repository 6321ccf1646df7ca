#pragma once

#include <juce_core/juce_core.h>

/** The component state inside a VST3 preset (.vstpreset): what the plug-in's
    processor gave its host to save, in the plug-in's own format. Empty when the
    preset is malformed or holds none.
*/
juce::MemoryBlock componentStateOf (const juce::MemoryBlock& preset);

/** The same preset with another component state in place of its own, every
    other chunk as it was. Empty when the preset is malformed or holds none. */
juce::MemoryBlock withComponentState (const juce::MemoryBlock& preset, const juce::MemoryBlock& state);
