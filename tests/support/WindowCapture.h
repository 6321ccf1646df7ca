#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace testsupport
{
/** Reads what a window on the desktop shows, child windows of other clients
    included: an editor hosted through VST3 draws into its own embedded window,
    which no component snapshot can see. The window is redirected off screen
    for the capture's lifetime, so that windows of other tests stacked above it
    on a shared display never show in its pictures. */
class WindowCapture
{
public:
    explicit WindowCapture (juce::Component& window);
    /** The same for an X window of another client, such as a plug-in UI's own. */
    explicit WindowCapture (unsigned long nativeWindow);
    ~WindowCapture();

    /** The window's current pixels, or a null image if it is not shown. */
    juce::Image capture() const;

    /** The default screen's size when it can show true colour, else empty. */
    static juce::Rectangle<int> trueColourScreen();

private:
    struct Connection;
    std::unique_ptr<Connection> connection;

    JUCE_DECLARE_NON_COPYABLE (WindowCapture)
};
} // namespace testsupport
