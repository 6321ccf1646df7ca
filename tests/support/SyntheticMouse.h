#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
/** A left-button event at a position in the target's own coordinates, as the
    framework would deliver it to the target's mouse handlers. */
juce::MouseEvent mouseEventAt (juce::Component& target, juce::Point<float> position, int numberOfClicks = 1);
} // namespace testsupport
