#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** Loading a VST3 bundle the way a host does: the bundle's classes are scanned
    through juce::VST3PluginFormat and an instance is created from the scanned
    description. Everything here runs on the message thread.
*/
namespace pluginhosting
{
/** The bundle's first audio effect class as a host's scan describes it, or an
    error saying why the bundle cannot be used.
*/
juce::Result scanBundle (const juce::File& bundle, juce::PluginDescription& description);

/** A new instance of the bundle's first audio effect, created for the given
    rate and block size (not yet prepared), or nullptr with the reason in error.
*/
std::unique_ptr<juce::AudioPluginInstance> loadBundle (const juce::File& bundle,
                                                       double sampleRate,
                                                       int blockSize,
                                                       juce::String& error);

/** The parameter that a host lists under this name, or nullptr. */
juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& name);

/** Sets the named parameter from text through the parameter's own text-to-value
    conversion, as a host does when the user types a value; false if there is no
    parameter of that name.
*/
bool setParameterText (juce::AudioProcessor& processor, const juce::String& name, const juce::String& text);

/** Stops the processor if it is playing, puts both main buses into the channel
    set and prepares it afresh; false, with nothing prepared, when the plug-in
    refuses that layout.
*/
bool prepare (juce::AudioProcessor& processor, const juce::AudioChannelSet& channels,
              double sampleRate, int blockSize);
} // namespace pluginhosting
