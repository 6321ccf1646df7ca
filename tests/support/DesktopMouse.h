#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
/** Puts a component on the desktop as a window and feeds mouse events through
    its window peer, so they travel JUCE's whole path: the main mouse source,
    enter and exit, drags that leave a component, clicks counted into double
    clicks. The system pointer is moved along with the events. Positions are in the window component's own coordinates. */
class DesktopMouse
{
public:
    explicit DesktopMouse (juce::Component& window);
    ~DesktopMouse();

    void moveTo (juce::Point<float> position);
    void press (juce::Point<float> position);
    void dragTo (juce::Point<float> position);
    void release (juce::Point<float> position);
    void click (juce::Point<float> position);
    void wheel (juce::Point<float> position, float deltaY);

    /** Lets more than a double-click interval pass before the next event. */
    void pause();

private:
    /** JUCE asks the system pointer, not the last event, where the mouse is. */
    void warpTo (juce::Point<float> position);
    void send (juce::Point<float> position, juce::ModifierKeys modifiers);

    juce::Component& window;
    juce::ModifierKeys buttons;

    JUCE_DECLARE_NON_COPYABLE (DesktopMouse)
};
} // namespace testsupport
