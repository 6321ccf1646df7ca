// Feeds arbitrary text to every parameter's text-to-value function, the way a
// VST3 host hands over what a user typed (UTF-16), and arbitrary normalised
// values to its value-to-text function. Every text must give a normalised
// value in [0, 1].

#include "FuzzEnvironment.h"
#include "PluginProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
juce::String hostText (const std::uint8_t* data, size_t size)
{
    std::vector<juce::CharPointer_UTF16::CharType> units (size / 2 + 1, 0);
    std::memcpy (units.data(), data, size / 2 * 2);
    return juce::String (juce::CharPointer_UTF16 (units.data()));
}

float hostValue (const std::uint8_t* data, size_t size)
{
    float value = 0.0f;
    std::memcpy (&value, data, std::min (size, sizeof (value)));
    return value;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::startJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static FilterAudioProcessor processor;

    const auto text = hostText (data, size);
    const auto value = hostValue (data, size);

    for (auto* parameter : processor.getParameters())
    {
        const auto parsed = parameter->getValueForText (text);
        fuzzing::require (parsed >= 0.0f && parsed <= 1.0f, "a text parses to a value outside [0, 1]");

        parameter->getText (value, 128);
        parameter->getText (parsed, 128);
    }

    return 0;
}
