/*
 * Shows the zoom percentage and area size in a rounded box near the bottom-right corner. update
 * sizes and places it from the measured text on each call and, only when asked to show, resets it
 * to full opacity and starts the timer; timerCallback first counts down the hold, then fades it
 * out and hides it.
 */
#include "SizeBadge.h"

#include "Fonts.h"
#include "Palette.h"

#include <algorithm>

namespace zelkor
{
namespace
{
juce::Font badgeFont()
{
    return Fonts::regular (12.0f);
}

// Scale 1.25 with an 800 x 545 area gives "125 %", a middle dot, then "800", a multiplication sign
// and "545".
juce::String badgeText (juce::Rectangle<int> area, float scale)
{
    return juce::String (juce::roundToInt (scale * 100.0f)) + " %  " + juce::String::charToString (0x00b7) + "  "
           + juce::String (area.getWidth()) + " " + juce::String::charToString (0x00d7) + " "
           + juce::String (area.getHeight());
}

// Measured with the same font paint uses, so the box fits the drawn text.
int lineWidth (const juce::String& text, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return juce::roundToInt (glyphs.getBoundingBox (0, -1, true).getWidth());
}
} // namespace

SizeBadge::SizeBadge()
{
    setInterceptsMouseClicks (false, false);
    setVisible (false);
}

void SizeBadge::update (juce::Rectangle<int> area, float scale, bool show)
{
    text = badgeText (area, scale);
    const auto textWidth = lineWidth (text, badgeFont());
    // 16 px wider than the text and 22 high; its right edge sits 22 px in from the area's right
    // and its bottom 6 px above the area's bottom.
    setBounds (area.getRight() - textWidth - 38, area.getBottom() - 28, textWidth + 16, 22);
    toFront (false);

    if (! show)
        return;

    alpha = 1.0f;
    // 30 ticks at 30 Hz hold the badge fully visible for one second.
    holdTicks = 30;
    setVisible (true);
    startTimerHz (30);
    repaint();
}

void SizeBadge::paint (juce::Graphics& g)
{
    g.setColour (Palette::surface.brighter (0.15f).withMultipliedAlpha (alpha));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 3.0f);

    g.setColour (Palette::strong.withMultipliedAlpha (alpha));
    g.setFont (badgeFont());
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}

void SizeBadge::timerCallback()
{
    if (holdTicks > 0)
    {
        --holdTicks;
        return;
    }

    // About nine steps of 1/9 fade it out in roughly 0.3 s; max stops alpha going below zero.
    alpha = std::max (alpha - 0.11111111f, 0.0f);
    repaint();

    if (alpha <= 0.0f)
    {
        stopTimer();
        setVisible (false);
    }
}
} // namespace zelkor
