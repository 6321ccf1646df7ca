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
} // namespace zelkor
