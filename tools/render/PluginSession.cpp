#include "PluginSession.h"

#include "PluginHosting.h"

namespace
{
/** Runs a function on the instance's VST3 interface; false if it has none. */
template <typename Function>
bool withVst3Client (juce::AudioPluginInstance& instance, Function&& function)
{
    struct Visitor final : juce::ExtensionsVisitor
    {
        explicit Visitor (Function& f) : call (f) {}
        void visitVST3Client (const VST3Client& client) override
        {
            call (client);
            visited = true;
        }

        Function& call;
        bool visited = false;
    };

    Visitor visitor { function };
    instance.getExtensions (visitor);
    return visitor.visited;
}
} // namespace

juce::Result PluginSession::open (const juce::File& bundle, double rate, int numChannels, int maxBlockSize)
{
    sampleRate = rate;
    blockSize = maxBlockSize;
    channels = juce::AudioChannelSet::canonicalChannelSet (numChannels);

    juce::String error;
    instance = pluginhosting::loadBundle (bundle, sampleRate, blockSize, error);

    if (instance == nullptr)
        return juce::Result::fail (error);

    instance->setNonRealtime (true);

    if (! pluginhosting::prepare (*instance, channels, sampleRate, blockSize))
        return juce::Result::fail ("the plug-in refuses " + channels.getDescription().toLowerCase() + " audio");

    return juce::Result::ok();
}

juce::Result PluginSession::loadState (const juce::MemoryBlock& preset)
{
    bool loaded = false;
    withVst3Client (*instance, [&] (const auto& client) { loaded = client.setPreset (preset); });

    return loaded ? juce::Result::ok()
                  : juce::Result::fail ("not a saved state (.vstpreset) of " + instance->getName());
}

juce::Result PluginSession::apply (const std::vector<ParameterSetting>& settings)
{
    for (const auto& setting : settings)
        if (! pluginhosting::setParameterText (*instance, setting.parameterName, setting.text))
            return juce::Result::fail ("the plug-in has no parameter named '" + setting.parameterName + "'");

    return juce::Result::ok();
}

void PluginSession::start()
{
    // VST3 promises a processor its parameter changes only inside a process
    // call (JUCE's client applies them earlier while stopped, other plug-ins
    // need not): one silent block delivers them. Preparing again then jumps the
    // smoothers to their targets instead of gliding there, and clears the filters.
    juce::AudioBuffer<float> silence (channels.size(), blockSize);
    silence.clear();
    instance->processBlock (silence, noMidi);
    pluginhosting::prepare (*instance, channels, sampleRate, blockSize);
}

void PluginSession::process (juce::AudioBuffer<float>& block)
{
    instance->processBlock (block, noMidi);
}

juce::MemoryBlock PluginSession::saveState() const
{
    juce::MemoryBlock preset;
    withVst3Client (*instance, [&] (const auto& client) { preset = client.getPreset(); });
    return preset;
}
