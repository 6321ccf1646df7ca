#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** The plug-in's control ports, one per parameter of the processor in the
    processor's order, followed by the audio ports. The turtle description and
    the running plug-in both take the ports from here, so that an index, a range
    or a scale point has one home: the processor's parameter layout.

    A choice whose every label starts with a number ("24 dB/oct") takes that
    number as its port value, so the value a host shows plays what its label
    says; other choices take their index. The processor's bypass parameter is the
    port of the lv2:enabled designation, 1 playing and 0 bypassed.
*/
class Lv2ControlPorts
{
public:
    enum class Kind
    {
        continuous,
        choice,
        enabled
    };

    struct ScalePoint
    {
        float value;
        juce::String label;
    };

    struct Port
    {
        juce::RangedAudioParameter* parameter;
        Kind kind;
        juce::String symbol;
        float minimum, maximum, defaultValue;
        std::vector<ScalePoint> scalePoints;
    };

    explicit Lv2ControlPorts (juce::AudioProcessor& processor);

    const std::vector<Port>& ports() const { return controls; }
    int size() const { return (int) controls.size(); }

    /** Index of the first of the audio ports: left in, right in, left out, right out. */
    int firstAudioPort() const { return size(); }
    static constexpr int numAudioChannels = 2;

    /** The parameter's normalised value for a value of its port; values outside the
        port's range count as its nearest end, a choice goes to the nearest point. */
    static float normalisedFor (const Port& port, float portValue) noexcept;

    /** The port value that plays the parameter's normalised value. */
    static float portValueFor (const Port& port, float normalised) noexcept;

private:
    std::vector<Port> controls;
};
