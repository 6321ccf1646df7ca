#pragma once

#include "HoverFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

namespace zelkor
{
/** The rotary control of the kit, drawn entirely by zelkor::LookAndFeel.

    While locked it shows lockedDisplayValue, refuses every gesture and reports
    presses and wheel moves through onLockedGesture instead. The owner writes
    locked and lockedDisplayValue, then refreshes the text box and repaints.
*/
class Knob : public juce::Slider
{
public:
    Knob();
    ~Knob() override = default;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    /** While locked, the text of lockedDisplayValue (when set) whatever the value asked for. */
    juce::String getTextFromValue (double value) override;

    std::function<void (const juce::MouseEvent&)> onLockedGesture;
    HoverFade hover;
    bool locked = false;
    std::optional<double> lockedDisplayValue;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace zelkor
