#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zelkor
{
/** The kit's look-and-feel: draws JUCE's standard controls in the kit's style
    and supplies the per-instance accent colour. */
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();
    ~LookAndFeel() override = default;

    /** The accent colour of the hue from hueProvider, or of the own hue while it is empty. */
    juce::Colour accent() const;

    /** The accent of the component's look-and-feel when it is ours, else Palette::iconHover. */
    static juce::Colour accentFor (juce::Component& component);

    std::function<float()> hueProvider;
    float hue;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};
} // namespace zelkor
