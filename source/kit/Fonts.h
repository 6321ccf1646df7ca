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
};
} // namespace zelkor
