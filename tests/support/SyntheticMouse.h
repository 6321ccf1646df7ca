#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
/** A mouse event at a position in the component's own coordinates, to hand
    straight to one of its mouse handlers. */
inline juce::MouseEvent mouseEventAt (juce::Component& component, float x, float y)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> position { x, y };

    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             juce::ModifierKeys(),
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             position,
             now,
             1,
             false };
}
} // namespace testsupport
