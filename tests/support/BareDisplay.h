#pragma once

namespace testsupport
{
/** Makes a bare X server (no window manager, as under xvfb-run) able to take
    JUCE windows: JUCE looks the window-manager protocol atoms up without
    creating them and X rejects a window property named by a missing atom.
    Call before JUCE opens its display. */
void prepareBareDisplay();
} // namespace testsupport
