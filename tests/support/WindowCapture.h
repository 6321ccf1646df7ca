#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
/** What the X server shows of a window on the desktop, child windows of other
    clients included (an editor hosted through VST3 draws into its own embedded
    window, which no component snapshot can see). Null if the window is not on
    screen. */
juce::Image captureWindow (juce::Component& window);

/** The default screen's size when it can show true colour, else empty. */
juce::Rectangle<int> trueColourScreen();
} // namespace testsupport
