#include "PluginSession.h"

#include "PluginHosting.h"
#include "PresetFile.h"
#include "StateText.h"

#include <cmath>
#include <map>
#include <optional>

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

using StoredValues = std::map<juce::String, double>;

/** The finite values a preset holds per parameter id, read as the plug-in reads
    its state (the last child where an id repeats); nothing if the plug-in's
    state in it cannot be read.
*/
std::optional<StoredValues> storedValuesOf (const juce::MemoryBlock& preset)
{
    const auto state = componentStateOf (preset);
    const auto tree = readStateTree (state.getData(), (int) state.getSize(), "PARAMETERS");

    if (! tree.isValid())
        return std::nullopt;

    StoredValues values;

    for (const auto& child : tree)
        if (child.hasProperty ("id") && child.hasProperty ("value"))
            if (const auto value = (double) child["value"]; std::isfinite (value))
                values[child["id"].toString()] = value;

    return values;
}

bool same (double a, double b)
{
    return std::abs (a - b) <= 1.0e-4 * std::max (1.0, std::abs (b));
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
    // The container can be sound while the plug-in's state inside is not; the
    // plug-in then ignores it without a word and would render at its defaults.
    const auto wanted = storedValuesOf (preset);
    const auto before = storedValuesOf (saveState());

    bool loaded = false;
    withVst3Client (*instance, [&] (const auto& client) { loaded = client.setPreset (preset); });

    if (! loaded)
        return juce::Result::fail ("not a saved state (.vstpreset) of " + instance->getName());

    if (! wanted.has_value())
        return juce::Result::fail ("damaged: the " + instance->getName() + " state inside it cannot be read");

    const auto after = storedValuesOf (saveState());

    if (! after.has_value() || ! before.has_value())
        return juce::Result::fail ("not taken: " + instance->getName() + " reports no readable state after loading it");

    // A value may come out limited to the parameter's range or steps, but one
    // that stayed where it was, unlike the file's, was not taken.
    for (const auto& [id, value] : *wanted)
    {
        const auto now = after->find (id);
        const auto was = before->find (id);

        if (now != after->end() && was != before->end() && ! same (now->second, value) && same (now->second, was->second))
            return juce::Result::fail ("not taken by " + instance->getName() + ": its " + id + " stays at "
                                       + juce::String (now->second) + " where the file holds " + juce::String (value));
    }

    return juce::Result::ok();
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
