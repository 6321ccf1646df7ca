#include "InfoButton.h"

#include "Fonts.h"
#include "LookAndFeel.h"
#include "Palette.h"

namespace zelkor
{
InfoButton::InfoButton()
{
    setTitle ("About");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    hover.onChange = [this] { repaint(); };
}

void InfoButton::mouseEnter (const juce::MouseEvent&)
{
    hover.setTarget (true);
}

void InfoButton::mouseExit (const juce::MouseEvent&)
{
    hover.setTarget (false);
}

void InfoButton::mouseUp (const juce::MouseEvent& event)
{
    if (contains (event.getPosition().toFloat()) && onClick)
        onClick();
}

void InfoButton::paint (juce::Graphics& g)
{
    const auto size = (float) juce::jmin (getWidth(), getHeight());
    const auto x0 = ((float) getWidth() - size) / 2.0f + 1.0f;
    const auto y0 = ((float) getHeight() - size) / 2.0f + 1.0f;
    const auto diameter = juce::jmax (size - 2.0f, 0.0f);

    g.setColour (Palette::icon.interpolatedWith (LookAndFeel::accentFor (*this), hover.value));
    g.drawEllipse (x0, y0, diameter, diameter, 1.4f);

    // Centred by its outline: font metrics would leave the mark visibly off centre.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (Fonts::medium (0.6f * size), "?", 0.0f, 0.0f);
    juce::Path mark;
    glyphs.createPath (mark);

    if (mark.isEmpty())
        return;

    const auto centre = mark.getBounds().getCentre();
    mark.applyTransform (juce::AffineTransform::translation (x0 + diameter / 2.0f - centre.x,
                                                             y0 + diameter / 2.0f - centre.y));
    g.fillPath (mark);
}
} // namespace zelkor
