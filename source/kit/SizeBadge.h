#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace zelkor
{
/** The zoom badge of the scaled editor: shows the zoom percentage and the window
    size near the editor's bottom-right corner, holds for a second and fades out.
    It never takes mouse clicks.
*/
class SizeBadge : public juce::Component, private juce::Timer
{
public:
    SizeBadge();
    ~SizeBadge() override = default;

    /** Places the badge for the editor area and scale; shows it at full opacity
        and restarts the hold only when show is true. */
    void update (juce::Rectangle<int> area, float scale, bool show);

    void paint (juce::Graphics& g) override;

    /** One fade step, 30 times a second while shown. */
    void timerCallback() override;

    juce::String text;
    float alpha = 0.0f;
    int holdTicks = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SizeBadge)
};
} // namespace zelkor
