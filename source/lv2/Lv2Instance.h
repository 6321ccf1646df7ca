#pragma once

#include "JuceRuntime.h"
#include "Lv2ControlPorts.h"
#include "PluginProcessor.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <atomic>
#include <optional>
#include <vector>

/** One instance of the LV2 plug-in: a FilterAudioProcessor driven through
    control and audio ports.

    The ports win: whatever a port holds is pushed into its parameter at the
    start of each run, and pushed again when anything else moved the parameter.
    The saved state holds only what has no port (the extras of the processor's
    own state), and only when the host maps URIs.
*/
class Lv2Instance
{
public:
    Lv2Instance (double sampleRate, const LV2_Feature* const* features);

    void connectPort (uint32_t index, void* data);
    void activate();
    void run (uint32_t numSamples) noexcept;
    void deactivate();

    LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle);
    LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

    /** The processor behind the ports, for a UI given instance access. */
    FilterAudioProcessor& getProcessor() { return processor; }

    /** The most samples handed to the processor at once; a longer run is split. */
    static constexpr int maxChunk = 1024;

private:
    /** What was last pushed from a control port, and the parameter value it gave. */
    struct Pushed
    {
        float portValue;
        float parameterValue;
    };

    /** A value of the processor's state that no port carries, as an LV2 state property. */
    struct Extra
    {
        juce::Identifier name;
        LV2_URID key;
        LV2_URID type;
    };

    void pushControlPorts() noexcept;
    void renderChunk (int offset, int numSamples) noexcept;
    std::vector<Extra> extrasFor (const LV2_URID_Map& map) const;

    JuceRuntime runtime;
    FilterAudioProcessor processor;
    Lv2ControlPorts controls { processor };
    std::vector<std::atomic<float>*> parameterValues;
    std::vector<const float*> controlPorts;
    std::vector<Pushed> pushed;
    std::array<const float*, Lv2ControlPorts::numAudioChannels> inputs {};
    std::array<float*, Lv2ControlPorts::numAudioChannels> outputs {};
    juce::AudioBuffer<float> chunk { Lv2ControlPorts::numAudioChannels, maxChunk };
    juce::MidiBuffer noMidi;
    double sampleRate;
    std::vector<Extra> extras;
    LV2_URID atomFloat = 0, atomInt = 0;
};
