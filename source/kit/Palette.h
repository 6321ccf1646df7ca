#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zelkor
{
/** The kit's named colours. Everything the editor draws uses one of these,
    the instance's accent, or one of them with alpha or brightness applied. */
struct Palette
{
    static inline const juce::Colour background { 0xff1d1e20 };
    static inline const juce::Colour text { 0xffa9a9b3 };
    static inline const juce::Colour muted { 0xff6f7078 };
    static inline const juce::Colour strong { 0xffe4e4e7 };
    static inline const juce::Colour icon { 0xff8a8b93 };
    static inline const juce::Colour iconHover { 0xffdcdce0 };
    static inline const juce::Colour surface { 0xff26272a };
};
} // namespace zelkor
