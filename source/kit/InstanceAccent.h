#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

namespace zelkor
{
/** The per-instance accent hue, kept in the plug-in's saved state. */
struct InstanceAccent
{
    /** State key of the instance's hue, a number in [0, 1]. */
    static inline const juce::Identifier propertyId { "accentHue" };

    /** A random whole number of degrees, as a hue in [0, 1). */
    static float randomHue()
    {
        return (float) juce::Random::getSystemRandom().nextInt (360) / 360.0f;
    }

    /** The bright, saturated colour every accent of the kit takes for a hue. */
    static juce::Colour colourOf (float hue)
    {
        return juce::Colour::fromHSL (hue, 0.85f, 0.65f, 1.0f);
    }
};
} // namespace zelkor
