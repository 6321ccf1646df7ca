#include "LookAndFeel.h"

#include "Palette.h"

namespace zelkor
{
LookAndFeel::LookAndFeel()
    : hue ((float) juce::Random::getSystemRandom().nextInt (360) / 360.0f)
{
}

juce::Colour LookAndFeel::accent() const
{
    const auto h = hueProvider ? hueProvider() : hue;
    return juce::Colour::fromHSL (h, 0.85f, 0.65f, 1.0f);
}

juce::Colour LookAndFeel::accentFor (juce::Component& component)
{
    if (auto* ours = dynamic_cast<LookAndFeel*> (&component.getLookAndFeel()))
        return ours->accent();

    return Palette::iconHover;
}
} // namespace zelkor
