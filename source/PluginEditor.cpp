#include "PluginEditor.h"

#include "Fonts.h"
#include "LookAndFeel.h"
#include "Palette.h"

namespace
{
const juce::String phaseTitle { "SHOW PHASE :" };

constexpr float trackWidth = 44.0f;
constexpr float trackHeight = 16.0f;
constexpr float labelGap = 9.0f;
// A click just before "FILTER" still counts as one on the label.
constexpr float filterMargin = 4.5f;

juce::Font phaseFont()
{
    return zelkor::Fonts::regular (11.0f).withExtraKerningFactor (0.12f);
}

float textWidth (const juce::String& text)
{
    return zelkor::Fonts::lineWidth (phaseFont(), text);
}
} // namespace

//==============================================================================
PhaseSwitch::PhaseSwitch()
{
    hover.onChange = [this] { repaint(); };
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

PhaseSwitch::Layout PhaseSwitch::layout() const
{
    Layout l {};
    l.filterWidth = textWidth ("FILTER");
    l.mixWidth = textWidth ("MIX");
    l.filterX = textWidth (phaseTitle) + 13.0f;
    l.trackX = l.filterX + l.filterWidth + labelGap;
    l.mixX = l.trackX + trackWidth + labelGap;
    return l;
}

void PhaseSwitch::mouseEnter (const juce::MouseEvent&)
{
    hover.setTarget (true);
}

void PhaseSwitch::mouseExit (const juce::MouseEvent&)
{
    hover.setTarget (false);
}

int PhaseSwitch::modeAt (float x) const
{
    const auto l = layout();

    if (x >= l.trackX + trackWidth)
        return mode == 2 ? 0 : 2;

    if (x >= l.trackX)
    {
        // Thirds of the track, left to right: FILTER, off, MIX.
        const auto third = (int) ((x - l.trackX) / (trackWidth / 3.0f));
        return third == 0 ? 1 : (third == 1 ? 0 : 2);
    }

    if (x >= l.filterX - filterMargin)
        return mode == 1 ? 0 : 1;

    return mode;
}

void PhaseSwitch::mouseUp (const juce::MouseEvent& event)
{
    if (! getLocalBounds().contains (event.getPosition()))
        return;

    const auto wanted = modeAt (event.position.x);

    if (wanted != mode && onChange)
        onChange (wanted);
}

void PhaseSwitch::paint (juce::Graphics& g)
{
    const auto l = layout();
    const auto h = (float) getHeight();
    const auto tinted = [this] (bool on)
    {
        return (on ? zelkor::Palette::strong : zelkor::Palette::muted)
            .interpolatedWith (zelkor::LookAndFeel::accentFor (*this), hover.value);
    };

    g.setFont (phaseFont());
    g.setColour (zelkor::Palette::strong);
    g.drawText (phaseTitle, juce::Rectangle<float> (0.0f, 0.0f, l.filterX, h), juce::Justification::centredLeft, false);

    g.setColour (tinted (mode == 1));
    g.drawText ("FILTER", juce::Rectangle<float> (l.filterX, 0.0f, l.filterWidth + 2.0f, h), juce::Justification::centredLeft, false);

    const auto trackY = (h - trackHeight) / 2.0f;
    g.setColour (zelkor::Palette::surface);
    g.fillRoundedRectangle (l.trackX, trackY, trackWidth, trackHeight, trackHeight / 2.0f);

    // The thumb sits left for FILTER, in the middle when off, right for MIX.
    const auto position = mode == 1 ? 0 : (mode == 0 ? 1 : 2);
    g.setColour (zelkor::Palette::strong);
    g.fillEllipse (l.trackX + 3.0f + 14.0f * (float) position, trackY + 3.0f, 10.0f, 10.0f);

    g.setColour (tinted (mode == 2));
    g.drawText ("MIX", juce::Rectangle<float> (l.mixX, 0.0f, l.mixWidth + 2.0f, h), juce::Justification::centredLeft, false);
}
