#include "Fonts.h"

namespace zelkor
{
juce::Font Fonts::regular (float height)
{
    return juce::Font (height, juce::Font::plain);
}

juce::Font Fonts::medium (float height)
{
    auto font = regular (height);

    if (font.getAvailableStyles().contains ("Medium"))
        font.setTypefaceStyle ("Medium");

    return font;
}

float Fonts::lineWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}
} // namespace zelkor
