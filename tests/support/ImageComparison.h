#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
/** Counts the pixels of the area that differ between two images of the same size. */
int countDifferences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area);

/** True where red clearly outweighs green: the red test accent, never a palette grey. */
bool isReddish (juce::Colour colour);
} // namespace testsupport
