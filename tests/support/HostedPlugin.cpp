#include "HostedPlugin.h"

#include <gtest/gtest.h>

// The SDK's headers are not ours to fix.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

juce::File HostedPlugin::bundle()
{
    return juce::File (HPF_VST3_BUNDLE);
}

juce::PluginDescription HostedPlugin::describe()
{
    juce::PluginDescription description;
    const auto scanned = pluginhosting::scanBundle (bundle(), description);
    EXPECT_TRUE (scanned.wasOk()) << scanned.getErrorMessage();
    return description;
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::load (double sampleRate, int blockSize)
{
    juce::String error;
    auto instance = pluginhosting::loadBundle (bundle(), sampleRate, blockSize, error);
    EXPECT_NE (instance.get(), nullptr) << error;
    return instance;
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::loadPrepared (const juce::AudioChannelSet& channels,
                                                                       double sampleRate,
                                                                       int blockSize)
{
    auto instance = load (sampleRate, blockSize);

    if (instance != nullptr && ! pluginhosting::prepare (*instance, channels, sampleRate, blockSize))
    {
        ADD_FAILURE() << "the plug-in refused " << channels.getDescription();
        return nullptr;
    }

    return instance;
}

juce::AudioProcessorParameter* HostedPlugin::parameter (juce::AudioProcessor& plugin, const juce::String& name)
{
    auto* found = pluginhosting::findParameter (plugin, name);
    EXPECT_NE (found, nullptr) << "no parameter named " << name;
    return found;
}

void HostedPlugin::setParameterText (juce::AudioProcessor& plugin, const juce::String& name, const juce::String& text)
{
    EXPECT_TRUE (pluginhosting::setParameterText (plugin, name, text)) << "no parameter named " << name;
}

Steinberg::Vst::IComponent* HostedPlugin::component (juce::AudioPluginInstance& instance)
{
    struct Visitor final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { found = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* found = nullptr;
    };

    Visitor visitor;
    instance.getExtensions (visitor);
    EXPECT_NE (visitor.found, nullptr) << "the instance has no VST3 component";
    return visitor.found;
}

Steinberg::Vst::IAudioProcessor* HostedPlugin::audioProcessor (juce::AudioPluginInstance& instance)
{
    // The component outlives the query, so the reference that it adds is given back at once.
    Steinberg::FUnknownPtr<Steinberg::Vst::IAudioProcessor> processor (component (instance));
    EXPECT_TRUE (processor) << "the component is no audio processor";
    return processor.get();
}
