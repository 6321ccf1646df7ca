#pragma once

#include "PluginProcessor.h"

/** A processor set to 24 dB/oct with some resonance whose capture rings are
    full of noise, as while a mix plays. Build a display on it first: the rings
    fill only while one exists. */
inline void playNoise (FilterAudioProcessor& processor)
{
    auto set = [&processor] (const char* id, float plainValue)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    };

    set ("cutoff", 300.0f);
    set ("slope", 2.0f);
    set ("resonance", 50.0f);
    set ("mix", 80.0f);

    constexpr int blockSize = 512;
    processor.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);

    for (int block = 0; block < 20; ++block)
    {
        for (int n = 0; n < blockSize; ++n)
        {
            const auto sample = 0.3f * (2.0f * random.nextFloat() - 1.0f);
            buffer.setSample (0, n, sample);
            buffer.setSample (1, n, sample);
        }

        processor.processBlock (buffer, midi);
    }
}

