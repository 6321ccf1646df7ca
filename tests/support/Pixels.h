#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace testsupport
{
/** The component painted, children included, over an opaque background. */
juce::Image renderOver (juce::Component& component, juce::Colour background);

/** Passes when every channel of actual is within tolerance of expected. */
testing::AssertionResult looksLike (juce::Colour actual, juce::Colour expected, int tolerance = 10);
} // namespace testsupport
