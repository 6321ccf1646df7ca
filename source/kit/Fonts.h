#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zelkor
{
/** The editor's two text faces, both the platform's default sans-serif. */
struct Fonts
{
    static juce::Font regular (float height);

    /** The "Medium" style where the typeface has one, else the regular style. */
    static juce::Font medium (float height);

    /** Width of the text laid out on one line in the font: the bounding box of
        its glyphs, 0 for an empty text. */
    static float lineWidth (const juce::Font& font, const juce::String& text);
};
} // namespace zelkor
