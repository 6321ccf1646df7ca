#include "Lv2Instance.h"

#include "InstanceAccent.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2_util.h>

#include <limits>

namespace
{
juce::String stateKey (const juce::Identifier& name)
{
    return juce::String (HPF_LV2_URI) + "#" + name.toString();
}

// The processor's state version sits with the extras, under the processor's name for it.
const juce::Identifier stateVersionId { "stateVersion" };
} // namespace

Lv2Instance::Lv2Instance (double rate, const LV2_Feature* const* features)
    : controlPorts ((size_t) controls.size(), nullptr),
      pushed ((size_t) controls.size(), { std::numeric_limits<float>::quiet_NaN(), 0.0f }),
      sampleRate (rate)
{
    for (const auto& port : controls.ports())
        parameterValues.push_back (processor.parameters.getRawParameterValue (port.parameter->getParameterID()));

    if (const auto* map = static_cast<const LV2_URID_Map*> (lv2_features_data (features, LV2_URID__map)))
    {
        atomFloat = map->map (map->handle, LV2_ATOM__Float);
        atomInt = map->map (map->handle, LV2_ATOM__Int);
        extras = extrasFor (*map);
    }
}

std::vector<Lv2Instance::Extra> Lv2Instance::extrasFor (const LV2_URID_Map& map) const
{
    std::vector<Extra> result;

    for (const auto& [name, type] : { std::pair { zelkor::InstanceAccent::propertyId, atomFloat },
                                      std::pair { FilterAudioProcessor::phaseViewPropertyId, atomInt },
                                      std::pair { stateVersionId, atomInt } })
        result.push_back ({ name, map.map (map.handle, stateKey (name).toRawUTF8()), type });

    return result;
}

void Lv2Instance::connectPort (uint32_t index, void* data)
{
    const auto audioPort = (int) index - controls.firstAudioPort();

    if (audioPort < 0)
        controlPorts[index] = static_cast<const float*> (data);
    else if (audioPort < Lv2ControlPorts::numAudioChannels)
        inputs[(size_t) audioPort] = static_cast<const float*> (data);
    else if (audioPort < 2 * Lv2ControlPorts::numAudioChannels)
        outputs[(size_t) (audioPort - Lv2ControlPorts::numAudioChannels)] = static_cast<float*> (data);
}

void Lv2Instance::activate()
{
    processor.setRateAndBufferSizeDetails (sampleRate, maxChunk);
    processor.prepareToPlay (sampleRate, maxChunk);
}

void Lv2Instance::deactivate()
{
    processor.releaseResources();
}

void Lv2Instance::pushControlPorts() noexcept
{
    for (size_t i = 0; i < controlPorts.size(); ++i)
    {
        if (controlPorts[i] == nullptr)
            continue;

        const auto portValue = *controlPorts[i];
        auto& value = *parameterValues[i];

        if (portValue == pushed[i].portValue && value.load (std::memory_order_relaxed) == pushed[i].parameterValue)
            continue;

        // The parameter object and the value the processor reads, set the way
        // the framework's own notification would set them, without its listener
        // lock or the callbacks behind it.
        auto& parameter = *controls.ports()[i].parameter;
        parameter.setValue (Lv2ControlPorts::normalisedFor (controls.ports()[i], portValue));
        const auto plain = parameter.convertFrom0to1 (parameter.getValue());
        value.store (plain);
        pushed[i] = { portValue, plain };
    }
}

void Lv2Instance::run (uint32_t numSamples) noexcept
{
    pushControlPorts();

    for (int offset = 0; offset < (int) numSamples; offset += maxChunk)
        renderChunk (offset, std::min (maxChunk, (int) numSamples - offset));
}

void Lv2Instance::renderChunk (int offset, int numSamples) noexcept
{
    // Through a buffer of our own: the host may hand one buffer as an input and
    // an output, even as the input of one channel and the output of the other.
    juce::AudioBuffer<float> block (chunk.getArrayOfWritePointers(), chunk.getNumChannels(), numSamples);

    for (int channel = 0; channel < Lv2ControlPorts::numAudioChannels; ++channel)
    {
        if (const auto* input = inputs[(size_t) channel])
            block.copyFrom (channel, 0, input + offset, numSamples);
        else
            block.clear (channel, 0, numSamples);
    }

    processor.processBlock (block, noMidi);

    for (int channel = 0; channel < Lv2ControlPorts::numAudioChannels; ++channel)
        if (auto* output = outputs[(size_t) channel])
            std::copy_n (block.getReadPointer (channel), numSamples, output + offset);
}

LV2_State_Status Lv2Instance::save (LV2_State_Store_Function store, LV2_State_Handle handle)
{
    if (extras.empty())
        return LV2_STATE_ERR_NO_FEATURE;

    juce::MemoryBlock data;
    processor.getStateInformation (data);
    const auto state = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());

    if (state == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    for (const auto& extra : extras)
    {
        if (! state->hasAttribute (extra.name.toString()))
            continue;

        const auto asFloat = (float) state->getDoubleAttribute (extra.name.toString());
        const auto asInt = (int32_t) state->getIntAttribute (extra.name.toString());
        const auto* value = extra.type == atomFloat ? static_cast<const void*> (&asFloat) : static_cast<const void*> (&asInt);
        store (handle, extra.key, value, 4, extra.type, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
    }

    return LV2_STATE_SUCCESS;
}

LV2_State_Status Lv2Instance::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    if (extras.empty())
        return LV2_STATE_ERR_NO_FEATURE;

    // The processor's own state with the extras replaced: its parameters keep
    // their values, which are the ports', and the processor checks the extras
    // as it checks any state it loads.
    juce::MemoryBlock data;
    processor.getStateInformation (data);
    auto state = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());

    if (state == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    for (const auto& extra : extras)
    {
        size_t size = 0;
        uint32_t type = 0, flags = 0;
        const auto* value = retrieve (handle, extra.key, &size, &type, &flags);

        if (value == nullptr || size != 4 || (type != atomFloat && type != atomInt))
            state->removeAttribute (extra.name.toString());
        else if (type == atomFloat)
            state->setAttribute (extra.name, (double) *static_cast<const float*> (value));
        else
            state->setAttribute (extra.name, (int) *static_cast<const int32_t*> (value));
    }

    juce::AudioProcessor::copyXmlToBinary (*state, data);
    processor.setStateInformation (data.getData(), (int) data.getSize());
    return LV2_STATE_SUCCESS;
}
