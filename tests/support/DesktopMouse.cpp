#include "DesktopMouse.h"

namespace testsupport
{
namespace
{
// Event times only move forward, across all windows, so that no press is ever
// taken for the second click of an earlier test's press.
juce::int64 nextEventTime (juce::int64 advance = 20)
{
    static juce::int64 time = juce::Time::currentTimeMillis();
    time += advance;
    return time;
}

juce::ComponentPeer& peerOf (juce::Component& window)
{
    auto* peer = window.getPeer();
    jassert (peer != nullptr);
    return *peer;
}
} // namespace

DesktopMouse::DesktopMouse (juce::Component& windowToDrive)
    : window (windowToDrive)
{
    window.setTopLeftPosition (40, 40);
    window.setVisible (true);
    // Without a title bar JUCE strips decorations through window-manager atoms
    // that a bare X server may lack, which X rejects.
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    pause();
}

DesktopMouse::~DesktopMouse()
{
    moveTo ({ -1000.0f, -1000.0f });
    window.removeFromDesktop();
}

void DesktopMouse::send (juce::Point<float> position, juce::ModifierKeys modifiers)
{
    warpTo (position);
    peerOf (window).handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, modifiers,
                                      juce::MouseInputSource::defaultPressure,
                                      juce::MouseInputSource::defaultOrientation, nextEventTime());
}

void DesktopMouse::warpTo (juce::Point<float> position)
{
    juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (window.localPointToGlobal (position));
}

void DesktopMouse::moveTo (juce::Point<float> position)
{
    send (position, buttons);
}

void DesktopMouse::press (juce::Point<float> position)
{
    moveTo (position);
    buttons = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    send (position, buttons);
}

void DesktopMouse::dragTo (juce::Point<float> position)
{
    send (position, buttons);
}

void DesktopMouse::release (juce::Point<float> position)
{
    send (position, buttons);
    buttons = {};
    send (position, buttons);
}

void DesktopMouse::click (juce::Point<float> position)
{
    press (position);
    release (position);
}

void DesktopMouse::wheel (juce::Point<float> position, float deltaY)
{
    moveTo (position);
    warpTo (position);
    juce::MouseWheelDetails details {};
    details.deltaY = deltaY;
    peerOf (window).handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position, nextEventTime(),
                                      details);
}

void DesktopMouse::pause()
{
    nextEventTime (2000);
}
} // namespace testsupport
