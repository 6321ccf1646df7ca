/*
 * Builds one port description per ranged parameter of the processor, in the processor's order, and
 * skips parameters of other kinds. It converts values both ways between a port and its parameter's
 * normalised value. The port's kind decides how: the bypass port is inverted into lv2:enabled, a
 * choice maps between scale-point values and its index, and a continuous parameter passes its
 * plain range through.
 */
#include "Lv2ControlPorts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
bool startsWithNumber (const juce::String& text)
{
    return text.isNotEmpty() && juce::CharacterFunctions::isDigit (text[0]);
}

// The value a host sees for each choice: the number its label starts with
// when every label has one, otherwise its index.
std::vector<Lv2ControlPorts::ScalePoint> scalePointsOf (const juce::AudioParameterChoice& choice)
{
    // One label without a leading digit sends every choice to its index, so numbers and indices
    // never mix: labels 6, 12, 24 give 6, 12, 24, while adding a fourth label "Off" gives 0, 1, 2,
    // 3.
    const auto numbered = std::all_of (choice.choices.begin(), choice.choices.end(), startsWithNumber);
    std::vector<Lv2ControlPorts::ScalePoint> points;

    for (int i = 0; i < choice.choices.size(); ++i)
        points.push_back ({ numbered ? choice.choices[i].getFloatValue() : (float) i, choice.choices[i] });

    return points;
}

Lv2ControlPorts::Port portFor (juce::RangedAudioParameter& parameter, bool isBypass)
{
    const auto symbol = parameter.getParameterID();
    // The base class gives the default as a normalised value, which is converted to the plain
    // range; for a choice that plain value is the index.
    const auto plainDefault = parameter.convertFrom0to1 (static_cast<juce::AudioProcessorParameter&> (parameter).getDefaultValue());

    if (isBypass)
        return { &parameter, Lv2ControlPorts::Kind::enabled, "enabled", 0.0f, 1.0f, plainDefault < 0.5f ? 1.0f : 0.0f, {} };

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
    {
        auto points = scalePointsOf (*choice);
        // Default index 1 of the points 6, 12, 24 gives the port default 12.
        const auto defaultValue = points[(size_t) std::lround (plainDefault)].value;
        return { &parameter, Lv2ControlPorts::Kind::choice, symbol, points.front().value, points.back().value,
                 defaultValue, std::move (points) };
    }

    const auto& range = parameter.getNormalisableRange();
    return { &parameter, Lv2ControlPorts::Kind::continuous, symbol, range.start, range.end, plainDefault, {} };
}
} // namespace

Lv2ControlPorts::Lv2ControlPorts (juce::AudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            controls.push_back (portFor (*ranged, parameter == processor.getBypassParameter()));
}

float Lv2ControlPorts::normalisedFor (const Port& port, float portValue) noexcept
{
    switch (port.kind)
    {
        case Kind::enabled:
            // Anything but a clear "off" plays, NaN included.
            return portValue < 0.5f ? 1.0f : 0.0f;

        case Kind::choice:
        {
            size_t nearest = 0;
            auto nearestDistance = std::numeric_limits<float>::infinity();

            // The strict comparison keeps the first of two equally near points, so 9 between 6 and
            // 12 gives 6. A NaN distance is never smaller, so NaN lands on the first point.
            for (size_t i = 0; i < port.scalePoints.size(); ++i)
            {
                const auto distance = std::abs (port.scalePoints[i].value - portValue);

                if (distance < nearestDistance)
                {
                    nearest = i;
                    nearestDistance = distance;
                }
            }

            return port.parameter->convertTo0to1 ((float) nearest);
        }

        case Kind::continuous:
            break;
    }

    // A non-finite value takes the port's default; any value is then clamped to the port's range
    // before normalising.
    const auto finite = std::isfinite (portValue) ? portValue : port.defaultValue;
    return port.parameter->convertTo0to1 (juce::jlimit (port.minimum, port.maximum, finite));
}

float Lv2ControlPorts::portValueFor (const Port& port, float normalised) noexcept
{
    switch (port.kind)
    {
        case Kind::enabled:
            return normalised < 0.5f ? 1.0f : 0.0f;

        case Kind::choice:
        {
            // Rounding the plain index and clamping it keeps the lookup inside the scale points
            // for any normalised value.
            const auto index = juce::jlimit (0, (int) port.scalePoints.size() - 1,
                                             juce::roundToInt (port.parameter->convertFrom0to1 (normalised)));
            return port.scalePoints[(size_t) index].value;
        }

        case Kind::continuous:
            break;
    }

    return port.parameter->convertFrom0to1 (normalised);
}
