#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace zelkor
{
/** Glides a hover highlight between 0 and 1 whenever its target flips, asking
    its owner to repaint on every step. Each switch-on draws a fresh random
    accent colour that an owner may tint toward. Message thread only.
*/
class HoverFade : private juce::Timer
{
public:
    HoverFade() = default;
    ~HoverFade() override = default;

    /** Heads for 1 (on) or 0 (off); does nothing when already heading there. */
    void setTarget (bool on);

    /** Drops the highlight at once. */
    void reset();

    /** One fade step, 60 times a second while gliding. */
    void timerCallback() override;

    std::function<void()> onChange;
    double seconds = 0.2;
    bool target = false;
    float value = 0.0f;
    juce::Colour accent;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverFade)
};
} // namespace zelkor
