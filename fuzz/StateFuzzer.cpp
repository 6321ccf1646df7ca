// Restores arbitrary bytes as saved state. Whatever the input, the processor
// must go on producing finite audio, and what it then saves must load back into
// a fresh instance and save again to the same bytes.

#include "FuzzEnvironment.h"
#include "PluginProcessor.h"

#include <cmath>
#include <cstdint>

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

    const auto saved = saveState (restored);

    FilterAudioProcessor reloaded;
    reloaded.setStateInformation (saved.getData(), (int) saved.getSize());
    fuzzing::require (saveState (reloaded) == saved, "a saved state does not load back to the same state");

    return 0;
}
