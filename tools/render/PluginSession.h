#pragma once

#include "RenderOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The plug-in hosted for one offline render: loaded from its bundle, set up for
    the file's rate and channel count, given its state and settings, then fed
    blocks in order. Runs on the message thread.
*/
class PluginSession
{
public:
    /** Loads the plug-in and prepares it for numChannels (1 or 2) at sampleRate. */
    juce::Result open (const juce::File& bundle, double sampleRate, int numChannels, int maxBlockSize);

    /** Restores a state saved as a VST3 preset (.vstpreset) by this tool or a host. */
    juce::Result loadState (const juce::MemoryBlock& preset);

    /** Sets each parameter from its text, as a host does when the user types a value. */
    juce::Result apply (const std::vector<ParameterSetting>& settings);

    /** Makes the settings take hold and clears the plug-in's memory, so that the
        first rendered sample already sees them, with no glide towards them.
    */
    void start();

    /** Filters one block of at most maxBlockSize samples in place. */
    void process (juce::AudioBuffer<float>& block);

    /** The state as a VST3 preset, or an empty block if the plug-in gave none. */
    juce::MemoryBlock saveState() const;

private:
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioChannelSet channels;
    double sampleRate = 0.0;
    int blockSize = 0;
    juce::MidiBuffer noMidi;
};
