// Writes the factory presets as VST3 preset files, one per preset, named as
// hosts list them: each is what the built plug-in saves, hosted as a host
// hosts it, with the preset's values set, less the instance's colour.

#include "FactoryPresets.h"
#include "PluginSession.h"
#include "PresetFile.h"
#include "StateExtras.h"

#include <algorithm>
#include <iostream>

namespace
{
/** The preset's values as a host's user types them, each parameter by name. */
std::vector<ParameterSetting> settingsOf (const factorypresets::Preset& preset)
{
    std::vector<ParameterSetting> settings;

    for (int i = 0; i < filterparameters::count; ++i)
    {
        const auto index = (filterparameters::Index) i;

        if (! factorypresets::sets (index))
            continue;

        const auto& definition = filterparameters::definition (index);
        const auto value = factorypresets::plainValue (preset, index);
        settings.push_back ({ definition.name, definition.choices.empty() ? juce::String (value)
                                                                          : juce::String (definition.choices[(size_t) value]) });
    }

    return settings;
}

/** The preset without the accent hue of the instance that wrote it: a preset
    sets the filter, not the colour of the instance it is loaded into (a state
    without a hue keeps the one in force), and a random hue would make every
    build's files differ. Empty if the state is not the plug-in's XML. */
juce::MemoryBlock withoutAccentHue (const juce::MemoryBlock& preset)
{
    const auto state = componentStateOf (preset);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

    if (xml == nullptr)
        return {};

    // The XML's own block (a magic number, the text's size, the text); what
    // follows it is the wrapper's own data, kept as it is.
    const auto xmlBlockSize = std::min (state.getSize(), 8 + (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (state.getData()) + 4));
    xml->removeAttribute (stateextras::extra (stateextras::Id::accentHue).key);

    juce::MemoryBlock stripped;
    juce::AudioProcessor::copyXmlToBinary (*xml, stripped);
    stripped.append (static_cast<const char*> (state.getData()) + xmlBlockSize, state.getSize() - xmlBlockSize);
    return withComponentState (preset, stripped);
}

juce::Result writePreset (const juce::File& bundle, const factorypresets::Preset& preset, const juce::File& file)
{
    PluginSession session;

    if (auto result = session.open (bundle, 48000.0, 2, 512); result.failed())
        return result;

    if (auto result = session.apply (settingsOf (preset)); result.failed())
        return result;

    const auto state = withoutAccentHue (session.saveState());

    if (state.isEmpty())
        return juce::Result::fail ("the plug-in saved no state in its own format");

    if (! file.replaceWithData (state.getData(), state.getSize()))
        return juce::Result::fail ("cannot write " + file.getFullPathName());

    return juce::Result::ok();
}

juce::Result writePresets (const juce::File& bundle, const juce::File& folder)
{
    // Emptied first, so that a renamed preset leaves no file under its old name.
    if (! folder.deleteRecursively() || ! folder.createDirectory())
        return juce::Result::fail ("cannot empty " + folder.getFullPathName());

    for (const auto& preset : factorypresets::all())
        if (auto result = writePreset (bundle, preset, folder.getChildFile (juce::String (preset.name) + ".vstpreset")); result.failed())
            return result;

    return juce::Result::ok();
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: " << argv[0] << " <VST3 bundle> <preset folder>\n";
        return 2;
    }

    // Hosted plug-ins expect a message thread; this one is it.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    if (auto result = writePresets (cwd.getChildFile (argv[1]), cwd.getChildFile (argv[2])); result.failed())
    {
        std::cerr << argv[0] << ": " << result.getErrorMessage() << "\n";
        return 1;
    }

    return 0;
}
