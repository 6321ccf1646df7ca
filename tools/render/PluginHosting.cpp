#include "PluginHosting.h"

namespace pluginhosting
{
namespace
{
std::unique_ptr<juce::AudioPluginFormatManager> createFormatManager()
{
    auto manager = std::make_unique<juce::AudioPluginFormatManager>();
    manager->addFormat (new juce::VST3PluginFormat());
    return manager;
}

/** What JUCE's VST3 hosting opens for a bundle: on Linux the bundle folder, on
    Windows the DLL inside it, which JUCE 7 requires there. */
juce::String moduleToScan (const juce::File& bundle)
{
   #if JUCE_WINDOWS
    return bundle.getChildFile ("Contents")
                 .getChildFile ("x86_64-win")
                 .getChildFile (bundle.getFileName())
                 .getFullPathName();
   #else
    return bundle.getFullPathName();
   #endif
}
} // namespace

juce::Result scanBundle (const juce::File& bundle, juce::PluginDescription& description)
{
    const auto path = bundle.getFullPathName();

    if (! bundle.exists())
        return juce::Result::fail ("plug-in bundle '" + path + "' does not exist");

    // A VST3 bundle on this platform is a folder named *.vst3.
    if (! bundle.isDirectory() || ! bundle.hasFileExtension (".vst3"))
        return juce::Result::fail ("'" + path + "' is not a VST3 bundle (a folder named *.vst3)");

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, moduleToScan (bundle));

    for (auto* candidate : found)
    {
        if (! candidate->isInstrument)
        {
            description = *candidate;
            return juce::Result::ok();
        }
    }

    return juce::Result::fail ("plug-in bundle '" + path + "' holds no audio effect that loads on this system");
}

std::unique_ptr<juce::AudioPluginInstance> loadBundle (const juce::File& bundle,
                                                       double sampleRate,
                                                       int blockSize,
                                                       juce::String& error)
{
    juce::PluginDescription description;
    const auto scanned = scanBundle (bundle, description);

    if (scanned.failed())
    {
        error = scanned.getErrorMessage();
        return nullptr;
    }

    juce::String formatError;
    auto instance = createFormatManager()->createPluginInstance (description, sampleRate, blockSize, formatError);

    if (instance == nullptr)
        error = "cannot instantiate '" + description.name + "' from '" + bundle.getFullPathName() + "': " + formatError;

    return instance;
}

juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName (1024) == name)
            return parameter;

    return nullptr;
}

bool setParameterText (juce::AudioProcessor& processor, const juce::String& name, const juce::String& text)
{
    auto* parameter = findParameter (processor, name);

    if (parameter == nullptr)
        return false;

    parameter->setValue (parameter->getValueForText (text));
    return true;
}

bool prepare (juce::AudioProcessor& processor, const juce::AudioChannelSet& channels,
              double sampleRate, int blockSize)
{
    // Layouts may change only while the plug-in is inactive.
    processor.releaseResources();
    auto layout = processor.getBusesLayout();

    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
        return false;

    layout.getChannelSet (true, 0) = channels;
    layout.getChannelSet (false, 0) = channels;

    if (! processor.setBusesLayout (layout))
        return false;

    processor.prepareToPlay (sampleRate, blockSize);
    return true;
}
} // namespace pluginhosting
