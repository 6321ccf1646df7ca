#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

namespace zelkor
{
/** The per-instance accent hue, kept in the plug-in's saved state. */
struct InstanceAccent
{
    /** State key of the instance's hue, a number in [0, 1]. */
    static inline const juce::Identifier propertyId { "accentHue" };
};
} // namespace zelkor
