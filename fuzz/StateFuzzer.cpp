// Restores arbitrary bytes as saved state. Whatever the input, the processor
// must go on producing finite audio; what it then saves must be read again,
// load into a fresh instance with the same values in force and save again to
// the same bytes; and so must a later save, after every value it rewrites moved.

#include "FuzzEnvironment.h"
#include "PluginProcessor.h"
#include "StateText.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

bool processesFiniteAudio (FilterAudioProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // Long enough for every glide that the restore started to finish.
    for (int block = 0; block < 8; ++block)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int n = 0; n < blockSize; ++n)
                buffer.setSample (ch, n, std::sin (0.05f * (float) (block * blockSize + n)));

        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int n = 0; n < blockSize; ++n)
                if (! std::isfinite (buffer.getSample (ch, n)))
                    return false;
    }

    return true;
}

juce::MemoryBlock saveState (FilterAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** What the instance plays and shows. */
std::vector<float> valuesInForce (FilterAudioProcessor& processor)
{
    std::vector<float> values { processor.accentHue.load(), (float) processor.phaseView.load() };

    for (auto* parameter : processor.getParameters())
        values.push_back (processor.parameters.getRawParameterValue (dynamic_cast<juce::RangedAudioParameter&> (*parameter).getParameterID())->load());

    return values;
}

void requireSaveLoadsAsItWas (FilterAudioProcessor& original)
{
    const auto saved = saveState (original);
    fuzzing::require (readStateTree (saved.getData(), (int) saved.getSize(), "PARAMETERS").isValid(),
                      "a saved state is refused by the reader");

    FilterAudioProcessor reloaded;
    reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
    fuzzing::require (valuesInForce (reloaded) == valuesInForce (original), "a saved state loads to other values");
    fuzzing::require (saveState (reloaded) == saved, "a saved state does not load back to the same state");
}

/** Moves everything that a later save writes afresh. */
void moveEveryValue (FilterAudioProcessor& processor)
{
    processor.phaseView = (processor.phaseView.load() + 1) % 3;

    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (1.0f / 3.0f);
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::startJuce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return -1;

    FilterAudioProcessor restored;
    restored.prepareToPlay (sampleRate, blockSize);
    restored.setStateInformation (data, (int) size);
    fuzzing::require (processesFiniteAudio (restored), "non-finite audio after a restore");

    requireSaveLoadsAsItWas (restored);
    moveEveryValue (restored);
    requireSaveLoadsAsItWas (restored);

    return 0;
}
