#include "FactoryPresets.h"
#include "support/Lv2HostedPlugin.h"
#include "PluginSession.h"
#include "PresetFile.h"
#include "support/CaseNames.h"
#include "support/ProcessorRig.h"

#include <gtest/gtest.h>
#include <lv2/presets/presets.h>

#include <map>
#include <optional>
#include <set>

// The factory presets as hosts meet them: the LV2 bundle's, found and loaded
// through lilv as Ardour, jalv and Audacity do, and the VST3 preset files,
// loaded into the built VST3 as a host loads them. Each must play what the
// preset's values play on the processor itself.

namespace factorypresets
{
void PrintTo (const Preset& preset, std::ostream* os)
{
    *os << preset.name;
}
} // namespace factorypresets

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct LilvNodeDeleter
{
    void operator() (LilvNode* node) const { lilv_node_free (node); }
};

struct LilvStateDeleter
{
    void operator() (LilvState* state) const { lilv_state_free (state); }
};

using Node = std::unique_ptr<LilvNode, LilvNodeDeleter>;
using State = std::unique_ptr<LilvState, LilvStateDeleter>;

Node uriNode (const std::string& uri)
{
    return Node (lilv_new_uri (Lv2HostedPlugin::world(), uri.c_str()));
}

const LilvPlugin* pluginWithUri (const std::string& uri)
{
    return lilv_plugins_get_by_uri (lilv_world_get_all_plugins (Lv2HostedPlugin::world()), uriNode (uri).get());
}

/** The plug-in's presets by label, each loaded from the files the manifest
    names, as a host lists them in its preset menu. */
std::map<std::string, State> presetsByLabel (const LilvPlugin& plugin)
{
    auto* world = Lv2HostedPlugin::world();
    const auto presetClass = uriNode (LV2_PRESETS__Preset);
    auto* related = lilv_plugin_get_related (&plugin, presetClass.get());
    std::map<std::string, State> presets;

    LILV_FOREACH (nodes, i, related)
    {
        const auto* preset = lilv_nodes_get (related, i);
        EXPECT_GE (lilv_world_load_resource (world, preset), 0) << lilv_node_as_uri (preset);
        State state (lilv_state_new_from_world (world, Lv2HostedPlugin::uridMap(), preset));

        if (state == nullptr || lilv_state_get_label (state.get()) == nullptr)
        {
            ADD_FAILURE() << "no labelled state in " << lilv_node_as_uri (preset);
            continue;
        }

        const std::string label = lilv_state_get_label (state.get());
        EXPECT_TRUE (presets.emplace (label, std::move (state)).second) << "two presets are labelled " << label;
    }

    lilv_nodes_free (related);
    return presets;
}

/** The port values a state sets, by symbol. */
std::map<std::string, float> portValuesOf (const LilvState& state)
{
    std::map<std::string, float> values;
    const auto collect = [] (const char* symbol, void* user, const void* value, uint32_t size, uint32_t) {
        if (size == sizeof (float))
            (*static_cast<std::map<std::string, float>*> (user))[symbol] = *static_cast<const float*> (value);
    };

    lilv_state_emit_port_values (&state, collect, &values);
    return values;
}

EngineSettings settingsOf (const factorypresets::Preset& preset)
{
    using namespace filterparameters;
    return { factorypresets::plainValue (preset, cutoff), factorypresets::plainValue (preset, resonance),
             factorypresets::plainValue (preset, slope), factorypresets::plainValue (preset, mix),
             factorypresets::plainValue (preset, output) };
}

juce::AudioBuffer<float> testSignal()
{
    return noiseBuffer (2, 40 * blockSize, 0.5f, 23);
}

class FactoryPresetTest : public testing::TestWithParam<factorypresets::Preset>
{
};

TEST_P (FactoryPresetTest, Lv2PresetPlaysTheProcessorWithItsValues)
{
    const auto presets = presetsByLabel (*Lv2HostedPlugin::plugin());
    const auto found = presets.find (GetParam().name);
    ASSERT_NE (found, presets.end()) << "the stereo plug-in lists no preset " << GetParam().name;

    Lv2HostedPlugin::Options options;
    options.sampleRate = sampleRate;
    Lv2HostedPlugin lv2 (options);
    ASSERT_TRUE (lv2.isLoaded());
    lv2.restore (*found->second, true);

    // The first run plays the ports it finds from its first sample, as a
    // processor prepared with the preset's values does.
    const auto input = testSignal();
    auto viaLv2 = input;
    lv2.process (viaLv2, blockSize);
    auto reference = makePreparedProcessor (settingsOf (GetParam()), sampleRate, 2, blockSize);
    const auto viaProcessor = processed (*reference, input, blockSize);

    EXPECT_EQ (maxDifference (viaLv2, viaProcessor), 0.0f);
    EXPECT_GT (maxDifference (viaLv2, input), 0.01f) << "the preset changes the sound";
}

TEST_P (FactoryPresetTest, MonoPlugInsPresetSetsThePortsAsTheStereoOnes)
{
    const auto* mono = pluginWithUri (HPF_LV2_URI "/mono");
    ASSERT_NE (mono, nullptr);
    const auto monoPresets = presetsByLabel (*mono);
    const auto stereoPresets = presetsByLabel (*Lv2HostedPlugin::plugin());
    const auto monoPreset = monoPresets.find (GetParam().name);
    const auto stereoPreset = stereoPresets.find (GetParam().name);
    ASSERT_NE (monoPreset, monoPresets.end()) << "the mono plug-in lists no preset " << GetParam().name;
    ASSERT_NE (stereoPreset, stereoPresets.end());

    EXPECT_STREQ (lilv_node_as_uri (lilv_state_get_plugin_uri (monoPreset->second.get())), HPF_LV2_URI "/mono");
    EXPECT_EQ (portValuesOf (*monoPreset->second), portValuesOf (*stereoPreset->second));
}

/** The preset's VST3 file as the build wrote it, or nothing if it cannot be read. */
juce::MemoryBlock vst3PresetFile (const factorypresets::Preset& preset)
{
    juce::MemoryBlock data;
    const auto file = juce::File (HPF_VST3_PRESETS_FOLDER).getChildFile (juce::String (preset.name) + ".vstpreset");
    EXPECT_TRUE (file.loadFileAsData (data)) << file.getFullPathName();
    return data;
}

TEST_P (FactoryPresetTest, Vst3PresetPlaysTheProcessorWithItsValues)
{
    const auto preset = vst3PresetFile (GetParam());
    ASSERT_FALSE (preset.isEmpty());

    PluginSession session;
    ASSERT_TRUE (session.open (juce::File (HPF_VST3_BUNDLE), sampleRate, 2, blockSize).wasOk());
    const auto loaded = session.loadState (preset);
    ASSERT_TRUE (loaded.wasOk()) << loaded.getErrorMessage();
    session.start();

    const auto input = testSignal();
    auto viaVst3 = input;

    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> block (viaVst3.getArrayOfWritePointers(), 2, start, blockSize);
        session.process (block);
    }

    auto reference = makePreparedProcessor (settingsOf (GetParam()), sampleRate, 2, blockSize);
    EXPECT_EQ (maxDifference (viaVst3, processed (*reference, input, blockSize)), 0.0f);
}

/** The accent hue a saved VST3 state holds, as its text, or nothing. */
std::optional<juce::String> accentHueIn (const juce::MemoryBlock& preset)
{
    const auto state = componentStateOf (preset);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

    if (xml == nullptr || ! xml->hasAttribute ("accentHue"))
        return std::nullopt;
    return xml->getStringAttribute ("accentHue");
}

// A preset sets the filter, not the colour of the instance it is loaded into.
TEST_P (FactoryPresetTest, Vst3PresetKeepsTheInstancesColour)
{
    const auto preset = vst3PresetFile (GetParam());
    ASSERT_FALSE (preset.isEmpty());

    PluginSession session;
    ASSERT_TRUE (session.open (juce::File (HPF_VST3_BUNDLE), sampleRate, 2, blockSize).wasOk());
    const auto colour = accentHueIn (session.saveState());
    ASSERT_TRUE (colour.has_value());

    ASSERT_TRUE (session.loadState (preset).wasOk());
    EXPECT_EQ (accentHueIn (session.saveState()), colour);
}

INSTANTIATE_TEST_SUITE_P (Presets, FactoryPresetTest, testing::ValuesIn (factorypresets::all()), testsupport::ReadableCaseName());

std::set<std::string> presetNames()
{
    std::set<std::string> names;

    for (const auto& preset : factorypresets::all())
        names.insert (preset.name);

    return names;
}

TEST (FactoryPresets, HostsListEachPresetOnceForEveryPlugIn)
{
    for (const auto* uri : { HPF_LV2_URI, HPF_LV2_URI "/mono" })
    {
        const auto* plugin = pluginWithUri (uri);
        ASSERT_NE (plugin, nullptr) << uri;
        std::set<std::string> labels;

        for (const auto& [label, state] : presetsByLabel (*plugin))
            labels.insert (label);

        EXPECT_EQ (labels, presetNames()) << uri;
    }

    std::set<std::string> files;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File (HPF_VST3_PRESETS_FOLDER), false))
        files.insert (entry.getFile().getFileName().toStdString());

    std::set<std::string> expectedFiles;

    for (const auto& name : presetNames())
        expectedFiles.insert (name + ".vstpreset");

    EXPECT_EQ (files, expectedFiles);
}

// The VST3 files come out the same from every build, as a package's files
// should: the generator writes them again, and they match the built ones.
TEST (FactoryPresets, Vst3FilesAreTheSameFromBuildToBuild)
{
    const juce::TemporaryFile folder;
    juce::ChildProcess generator;
    ASSERT_TRUE (generator.start (juce::StringArray { HPF_VST3_PRESETS_TOOL, HPF_VST3_BUNDLE, folder.getFile().getFullPathName() }));
    ASSERT_TRUE (generator.waitForProcessToFinish (300000));
    ASSERT_EQ (generator.getExitCode(), 0u);

    for (const auto& name : presetNames())
    {
        const auto fileName = name + ".vstpreset";
        const auto again = folder.getFile().getChildFile (fileName);
        EXPECT_TRUE (again.existsAsFile()) << fileName;
        EXPECT_TRUE (again.hasIdenticalContentTo (juce::File (HPF_VST3_PRESETS_FOLDER).getChildFile (fileName))) << fileName;
    }

    folder.getFile().deleteRecursively();
}

TEST (FactoryPresets, EveryValueIsOneTheParameterCanHold)
{
    for (const auto& preset : factorypresets::all())
    {
        for (int i = 0; i < filterparameters::count; ++i)
        {
            const auto index = (filterparameters::Index) i;

            if (! factorypresets::sets (index))
                continue;

            const auto value = factorypresets::plainValue (preset, index);
            const auto played = filterparameters::plainFor (index, filterparameters::normalisedFor (index, value));
            EXPECT_NEAR (played, value, 1.0e-5f * std::max (1.0f, std::abs (value)))
                << preset.name << ": " << filterparameters::definition (index).name;
        }
    }
}
} // namespace
