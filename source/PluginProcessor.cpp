#include "PluginProcessor.h"

#include "FilterDesign.h"
#include "InstanceAccent.h"
#include "PluginEditor.h"
#include "StateText.h"

#include <cmath>

namespace
{
const juce::Identifier stateVersionId { "stateVersion" };
const juce::Identifier paramTag { "PARAM" };
const juce::Identifier idId { "id" };
const juce::Identifier valueId { "value" };

// Stored rather than derived: it puts 632 Hz at the middle of the knob's travel.
constexpr float cutoffSkew = 0.19885139f;

juce::String percentText (float value, int)
{
    // A host may ask for the text of a NaN value, which has no integer to round to.
    if (std::isnan (value))
        return "nan %";

    return juce::String ((int) std::nearbyint (value)) + " %";
}

float leadingNumber (const juce::String& text)
{
    return text.getFloatValue();
}

// NaN and out-of-range values read back from stored data must never reach the editor.
float clampedHue (const juce::ValueTree& state)
{
    const auto hue = (float) state.getProperty (zelkor::InstanceAccent::propertyId, 0.0);
    return std::isnan (hue) ? 0.0f : juce::jlimit (0.0f, 1.0f, hue);
}

// A stored "value" that is not a finite number counts as missing, so the
// parameter falls back to its default instead of feeding NaN to the filters.
// The framework finds a parameter's child by its "id" whatever the tag, so
// every child is checked.
void dropNonFiniteValues (juce::ValueTree& state)
{
    for (auto child : state)
        if (child.hasProperty (valueId)
            && ! std::isfinite ((float) child.getProperty (valueId)))
            child.removeProperty (valueId, nullptr);
}

// The framework resets a parameter that a loaded state does not mention to its
// default; a child carrying the present value keeps it where it is instead.
void keepUnmentionedParameters (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto* parameter : parameters.processor.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter&> (*parameter).getParameterID();

        if (! state.getChildWithProperty (idId, id).isValid())
            state.appendChild (juce::ValueTree (paramTag, { { idId, id }, { valueId, parameters.getRawParameterValue (id)->load() } }),
                               nullptr);
    }
}
} // namespace

FilterAudioProcessor::FilterAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    if (! parameters.state.hasProperty (zelkor::InstanceAccent::propertyId))
        parameters.state.setProperty (zelkor::InstanceAccent::propertyId, (double) zelkor::InstanceAccent::randomHue(), nullptr);

    accentHue = clampedHue (parameters.state);
    parameters.state.setProperty (stateVersionId, 1, nullptr);

    cutoffValue = parameters.getRawParameterValue ("cutoff");
    resonanceValue = parameters.getRawParameterValue ("resonance");
    slopeValue = parameters.getRawParameterValue ("slope");
    mixValue = parameters.getRawParameterValue ("mix");
    outputValue = parameters.getRawParameterValue ("output");
    bypassValue = parameters.getRawParameterValue ("bypass");
    bypassParameter = parameters.getParameter ("bypass");

    coefficients.cascadeLower.setInverseQ (filterdesign::fourthOrderLowerQ);
}

juce::AudioProcessorValueTreeState::ParameterLayout FilterAudioProcessor::createParameterLayout()
{
    using Attributes = juce::AudioParameterFloatAttributes;

    auto cutoffText = [] (float value, int)
    {
        if (value < 1000.0f)
            return juce::String (value, 1) + " Hz";

        return juce::String (value / 1000.0f, 2) + " kHz";
    };

    auto cutoffParse = [] (const juce::String& text)
    {
        const auto lower = text.trim().toLowerCase();
        const auto hz = lower.getFloatValue();
        return lower.containsChar ('k') ? hz * 1000.0f : hz;
    };

    auto outputText = [] (float value, int)
    {
        return (value > 0.04f ? "+" : "") + juce::String (value, 1) + " dB";
    };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "cutoff", 1 }, "Cutoff",
        juce::NormalisableRange<float> (20.0f, 20000.0f, 0.0f, cutoffSkew), 20.0f,
        Attributes().withStringFromValueFunction (cutoffText).withValueFromStringFunction (cutoffParse)));

    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "resonance", 1 }, "Resonance",
        juce::NormalisableRange<float> (0.0f, 100.0f, 0.1f), 0.0f,
        Attributes().withLabel ("%").withStringFromValueFunction (percentText).withValueFromStringFunction (leadingNumber)));

    layout.add (std::make_unique<juce::AudioParameterChoice> (
        juce::ParameterID { "slope", 1 }, "Slope",
        juce::StringArray { "6 dB/oct", "12 dB/oct", "24 dB/oct" }, 0));

    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "mix", 1 }, "Mix",
        juce::NormalisableRange<float> (0.0f, 100.0f, 0.1f), 100.0f,
        Attributes().withLabel ("%").withStringFromValueFunction (percentText).withValueFromStringFunction (leadingNumber)));

    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "output", 1 }, "Output",
        juce::NormalisableRange<float> (-24.0f, 24.0f, 0.1f), 0.0f,
        Attributes().withLabel ("dB").withStringFromValueFunction (outputText).withValueFromStringFunction (leadingNumber)));

    // Last, so the five above keep their places; a later version hint, as it came later.
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "bypass", 2 }, "Bypass", false));

    return layout;
}

bool FilterAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

juce::AudioProcessorEditor* FilterAudioProcessor::createEditor()
{
    return new FilterAudioProcessorEditor (*this);
}

void FilterAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void FilterAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readStateXml (data, sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        return;

    auto state = juce::ValueTree::fromXml (*xml);

    if (! state.hasProperty (zelkor::InstanceAccent::propertyId))
    {
        const auto currentHue = parameters.state.getProperty (zelkor::InstanceAccent::propertyId);
        state.setProperty (zelkor::InstanceAccent::propertyId,
                           currentHue.isVoid() ? juce::var ((double) zelkor::InstanceAccent::randomHue()) : currentHue,
                           nullptr);
    }

    accentHue = clampedHue (state);
    state.setProperty (stateVersionId, 1, nullptr);
    phaseView = juce::jlimit (0, 2, (int) state.getProperty (phaseViewPropertyId, 0));

    dropNonFiniteValues (state);

    // States saved before the bypass existed were all playing: a child without a
    // value gives the parameter its default instead of keeping the present one.
    if (! state.getChildWithProperty (idId, bypassParameter->getParameterID()).isValid())
        state.appendChild (juce::ValueTree (paramTag, { { idId, bypassParameter->getParameterID() } }), nullptr);

    keepUnmentionedParameters (state, parameters);
    parameters.replaceState (state);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new FilterAudioProcessor();
}
