#pragma once

#include "HoverFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A labelled three-position switch choosing the phase curve of the response
    display: 0 none, 1 the filter's phase ("FILTER"), 2 the phase of the mixed
    output ("MIX"). It only reports the wanted position; its owner writes `mode`.
*/
class PhaseSwitch : public juce::Component
{
public:
    /** Horizontal positions of the switch's parts, from its left edge. */
    struct Layout
    {
        float filterX, trackX, mixX, filterWidth, mixWidth;
    };

    PhaseSwitch();
    ~PhaseSwitch() override = default;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    Layout layout() const;

    /** Called with the wanted mode when the user picks a different one. */
    std::function<void (int)> onChange;
    int mode = 0;
    zelkor::HoverFade hover;

private:
    /** The mode a click at x asks for; the current mode where a click asks for nothing. */
    int modeAt (float x) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhaseSwitch)
};
