#pragma once

#include "HoverFade.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

namespace zelkor
{
/** Three adjacent segments "6", "12" and "24" bound to a choice parameter,
    with the parameter's value text as a caption underneath.

    The shown selection always follows the parameter; a click only asks the
    parameter to change.
*/
class SlopeSelector : public juce::Component
{
public:
    explicit SlopeSelector (juce::RangedAudioParameter& parameter);
    ~SlopeSelector() override = default;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    /** The segment containing the point, or -1 in the gaps and outside. */
    int indexAt (juce::Point<int> point) const;

    static constexpr const char* labels[] { "6", "12", "24" };

    /** Called with the selected index after every update from the parameter,
        also when the index stayed the same. */
    std::function<void (int)> onChange;
    juce::RangedAudioParameter& parameter;
    juce::ParameterAttachment attachment;
    int selected = 0;
    std::array<HoverFade, 3> hovers;

private:
    juce::Rectangle<int> segmentBounds (int index) const;
    void parameterChanged (float value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlopeSelector)
};
} // namespace zelkor
