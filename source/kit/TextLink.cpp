/*
 * Draws a line of text that fades toward the accent colour while hovered, and calls onClick when a
 * press is released inside it. The hover fade drives repaints through its onChange. paintText and
 * textWidth are static so that WebLink can use the same font and tint without being a TextLink.
 */
#include "TextLink.h"

#include "Fonts.h"
#include "LookAndFeel.h"
#include "Palette.h"

namespace zelkor
{
namespace
{
// One font for measuring and painting, so textWidth matches what paintText draws.
juce::Font linkFont()
{
    return Fonts::regular (13.0f);
}
} // namespace

TextLink::TextLink (juce::String linkText)
    : text (std::move (linkText))
{
    hover.onChange = [this] { repaint(); };
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle (text);
}

void TextLink::mouseEnter (const juce::MouseEvent&)
{
    hover.setTarget (true);
}

void TextLink::mouseExit (const juce::MouseEvent&)
{
    hover.setTarget (false);
}

void TextLink::mouseUp (const juce::MouseEvent& event)
{
    // A release after dragging off the link, or with no handler set, does nothing and leaves the
    // hover as it is.
    if (! getLocalBounds().toFloat().contains (event.position) || ! onClick)
        return;

    // The click usually hides the link; it must not come back still lit.
    hover.reset();
    onClick();
}

void TextLink::paint (juce::Graphics& g)
{
    paintText (g, *this, text, hover.value);
}

float TextLink::textWidth (const juce::String& linkText)
{
    return Fonts::lineWidth (linkFont(), linkText);
}

void TextLink::paintText (juce::Graphics& g, juce::Component& link, const juce::String& linkText, float hoverValue)
{
    // A hover value of 0 gives the plain text colour, 1 the accent, and 0.5 a colour halfway
    // between.
    g.setColour (Palette::text.interpolatedWith (LookAndFeel::accentFor (link), hoverValue));
    g.setFont (linkFont());
    g.drawText (linkText, link.getLocalBounds(), juce::Justification::centred, false);
}
} // namespace zelkor
