#pragma once

#include <juce_core/juce_core.h>

/** The component state inside a VST3 preset (.vstpreset): what the plug-in's
    processor gave its host to save, in the plug-in's own format. Empty when the
    preset is malformed or holds none.
*/
juce::MemoryBlock componentStateOf (const juce::MemoryBlock& preset);
