#pragma once

#include "PluginHosting.h"

#include <memory>

namespace Steinberg::Vst
{
class IComponent;
class IAudioProcessor;
} // namespace Steinberg::Vst

/** The built plug-in as a host sees it: the bundle HPF_VST3_BUNDLE scanned and
    instantiated through JUCE's VST3 hosting, as a DAW does. Use it on the message
    thread (the test runner's main thread). A failure to load is recorded as a
    test failure with the reason.

    A VST3 processor receives parameter changes made through the host's parameter
    objects only inside processBlock, so process a block before relying on them
    in the audio.
*/
class HostedPlugin
{
public:
    /** The bundle that the build produced. */
    static juce::File bundle();

    /** The plug-in's class as a host's scan of the bundle reports it. */
    static juce::PluginDescription describe();

    /** A new instance, created for this rate and block size but not prepared. */
    static std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 48000.0, int blockSize = 512);

    /** A new instance with both buses in the channel set, prepared to play. */
    static std::unique_ptr<juce::AudioPluginInstance> loadPrepared (const juce::AudioChannelSet& channels,
                                                                    double sampleRate = 48000.0,
                                                                    int blockSize = 512);

    /** The parameter a host lists under this name ("Cutoff", "Slope", ...), or
        nullptr with a test failure recorded.
    */
    static juce::AudioProcessorParameter* parameter (juce::AudioProcessor& plugin, const juce::String& name);

    /** Sets a parameter from text, as a host does when the user types a value. */
    static void setParameterText (juce::AudioProcessor& plugin, const juce::String& name, const juce::String& text);

    /** The plug-in's own VST3 interfaces, for calls that a host makes past
        JUCE's wrapper; nullptr with a test failure recorded if there are none.
    */
    static Steinberg::Vst::IComponent* component (juce::AudioPluginInstance& instance);
    static Steinberg::Vst::IAudioProcessor* audioProcessor (juce::AudioPluginInstance& instance);
};
