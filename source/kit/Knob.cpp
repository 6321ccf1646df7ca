#include "Knob.h"

#include "Palette.h"

namespace zelkor
{
Knob::Knob()
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxTextColourId, Palette::strong);
    hover.onChange = [this] { repaint(); };
}

void Knob::mouseEnter (const juce::MouseEvent& event)
{
    juce::Slider::mouseEnter (event);
    hover.setTarget (! locked);
}

void Knob::mouseExit (const juce::MouseEvent& event)
{
    juce::Slider::mouseExit (event);
    // A drag that leaves the knob keeps its highlight until the release.
    hover.setTarget (! locked && isMouseButtonDown (false));
}

void Knob::mouseDown (const juce::MouseEvent& event)
{
    if (! locked)
        juce::Slider::mouseDown (event);
    else if (onLockedGesture)
        onLockedGesture (event);
}

void Knob::mouseDrag (const juce::MouseEvent& event)
{
    if (! locked)
        juce::Slider::mouseDrag (event);
}

void Knob::mouseUp (const juce::MouseEvent& event)
{
    if (locked)
    {
        hover.setTarget (false);
        return;
    }

    juce::Slider::mouseUp (event);
    // The slider's drag-end callback may have locked the knob meanwhile.
    hover.setTarget (! locked && isMouseOver (false));
}

void Knob::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (! locked)
        juce::Slider::mouseDoubleClick (event);
}

void Knob::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (! locked)
        juce::Slider::mouseWheelMove (event, wheel);
    else if (onLockedGesture)
        onLockedGesture (event);
}

juce::String Knob::getTextFromValue (double value)
{
    return juce::Slider::getTextFromValue (locked && lockedDisplayValue.has_value() ? *lockedDisplayValue : value);
}
} // namespace zelkor
