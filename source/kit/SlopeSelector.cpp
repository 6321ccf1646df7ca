/*
 * Three clickable segments pick a parameter's value 0, 1 or 2, with the parameter's text as a
 * caption beneath. Clicks go to the parameter as one gesture; the change returns through the
 * attachment's callback, which alone sets selected, repaints and calls onChange. Each segment has
 * its own hover fade that repaints as it moves toward the accent.
 */
#include "SlopeSelector.h"

#include "Fonts.h"
#include "LookAndFeel.h"
#include "Palette.h"

namespace zelkor
{
namespace
{
constexpr int segmentWidth = 32;
constexpr int segmentHeight = 28;
constexpr int segmentPitch = 36;
// Three segments at a 36 px pitch: 2 x 36 + 32 = 104 px wide.
constexpr int rowWidth = 2 * segmentPitch + segmentWidth;
constexpr int captionHeight = 24;
} // namespace

SlopeSelector::SlopeSelector (juce::RangedAudioParameter& slopeParameter)
    : parameter (slopeParameter),
      attachment (slopeParameter, [this] (float value) { parameterChanged (value); }, nullptr)
{
    for (auto& hover : hovers)
        hover.onChange = [this] { repaint(); };

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Sent after the hover callbacks are set, so selected matches the parameter before the first
    // paint.
    attachment.sendInitialUpdate();
}

void SlopeSelector::parameterChanged (float value)
{
    // Rounds then clamps to a segment index: 1.6 gives 2, 5 gives 2, -1 gives 0.
    selected = juce::jlimit (0, 2, juce::roundToInt (value));
    repaint();

    if (onChange)
        onChange (selected);
}

juce::Rectangle<int> SlopeSelector::segmentBounds (int index) const
{
    const auto left = (getWidth() - rowWidth) / 2;
    // Segments and caption are centred as one block; a component lower than the
    // caption leaves the segments where they would be at the caption's height.
    const auto top = (juce::jmax (getHeight(), captionHeight) - (segmentHeight + captionHeight)) / 2;
    return { left + segmentPitch * index, top, segmentWidth, segmentHeight };
}

int SlopeSelector::indexAt (juce::Point<int> point) const
{
    for (int i = 0; i < 3; ++i)
        if (segmentBounds (i).contains (point))
            return i;

    // -1 means the point is in no segment, including the 4 px gaps between them.
    return -1;
}

void SlopeSelector::mouseMove (const juce::MouseEvent& event)
{
    const auto index = indexAt (event.getPosition());

    for (int i = 0; i < 3; ++i)
        hovers[(size_t) i].setTarget (i == index);
}

void SlopeSelector::mouseExit (const juce::MouseEvent&)
{
    for (auto& hover : hovers)
        hover.setTarget (false);
}

void SlopeSelector::mouseDown (const juce::MouseEvent& event)
{
    const auto index = indexAt (event.getPosition());

    // A click on the selected segment or outside all segments does nothing; selected itself
    // changes only when the parameter's callback arrives.
    if (index >= 0 && index != selected)
        attachment.setValueAsCompleteGesture ((float) index);
}

void SlopeSelector::paint (juce::Graphics& g)
{
    const auto accent = LookAndFeel::accentFor (*this);
    g.setFont (Fonts::medium (13.0f));

    for (int i = 0; i < 3; ++i)
    {
        const auto area = segmentBounds (i).toFloat();
        auto resting = Palette::muted;

        if (i == selected)
        {
            g.setColour (Palette::surface);
            g.fillRoundedRectangle (area, 3.0f);
            resting = Palette::strong;
        }

        g.setColour (resting.interpolatedWith (accent, hovers[(size_t) i].value));
        g.drawText (labels[i], area, juce::Justification::centred, true);
    }

    // The caption takes the bottom 24 px, or the whole height of a shorter component.
    const auto caption = juce::jmin (getHeight(), captionHeight);
    g.setColour (Palette::strong);
    g.setFont (Fonts::regular (15.0f));
    g.drawText (parameter.getCurrentValueAsText(),
                juce::Rectangle<int> (0, getHeight() - caption, getWidth(), caption),
                juce::Justification::centred,
                true);
}
} // namespace zelkor
