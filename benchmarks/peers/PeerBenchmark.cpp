// processBlock beside high-pass filters of other LV2 plug-ins that Debian
// packages, hosted through lilv, on the same stereo noise, block sizes and
// cutoff sweep, in turns within one run: x42's fil4 (its high-pass section
// alone) and LSP's parametric equaliser (one 24 dB/oct high-pass band, its
// analyser off). A peer that is not installed is skipped.

#include "AudioScenario.h"

#include <benchmark/benchmark.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

#include <array>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int maxBlockSize = 512;

/** The URID map that both peers require. */
class UridMap
{
public:
    LV2_URID map (const char* uri)
    {
        const auto [it, added] = ids.emplace (uri, (LV2_URID) ids.size() + 1);
        return it->second;
    }

    LV2_URID_Map feature { this, [] (LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*> (handle)->map (uri); } };

private:
    std::map<std::string, LV2_URID> ids;
};

struct PeerSpec
{
    const char* name;
    const char* uri;
    std::map<std::string, float> controls; // the rest stay at their defaults
    const char* cutoffSymbol;
};

const PeerSpec fil4 { "x42 fil4", "http://gareus.org/oss/lv2/fil4#stereo",
                      { { "enable", 1.0f }, { "HighPass", 1.0f }, { "HPfreq", scenario::steadyCutoff }, { "LowPass", 0.0f },
                        { "LSsec", 0.0f }, { "sec1", 0.0f }, { "sec2", 0.0f }, { "sec3", 0.0f }, { "sec4", 0.0f }, { "HSsec", 0.0f } },
                      "HPfreq" };

const PeerSpec lsp { "LSP equaliser", "http://lsp-plug.in/plugins/lv2/para_equalizer_x16_stereo",
                     { { "enabled", 1.0f }, { "mode", 0.0f }, { "fft", 0.0f }, { "ft_0", 2.0f }, { "fm_0", 0.0f }, { "s_0", 1.0f },
                       { "f_0", scenario::steadyCutoff } },
                     "f_0" };

/** One instance of a peer, every port connected, run block after block of the scenario's noise. */
class Peer
{
public:
    Peer (LilvWorld* world, const PeerSpec& spec, int blockSizeToUse, bool sweepCutoff)
        : blockSize (blockSizeToUse), sweep (sweepCutoff), left (scenario::noise (blockSize, 1)), right (scenario::noise (blockSize, 2))
    {
        auto* uri = lilv_new_uri (world, spec.uri);
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        lilv_node_free (uri);

        if (plugin == nullptr)
            return;

        const auto sampleRate = (float) scenario::sampleRate;
        const int32_t blockLimits[] = { 1, maxBlockSize };
        const auto intType = urids.map (LV2_ATOM__Int), floatType = urids.map (LV2_ATOM__Float);
        options = { { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &blockLimits[0] },
                    { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &blockLimits[1] },
                    { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_PARAMETERS__sampleRate), sizeof (float), floatType, &sampleRate },
                    { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr } };
        LV2_Feature mapFeature { LV2_URID__map, &urids.feature };
        LV2_Feature optionsFeature { LV2_OPTIONS__options, options.data() };
        LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        const LV2_Feature* features[] = { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

        instance = lilv_plugin_instantiate (plugin, scenario::sampleRate, features);

        if (instance == nullptr)
            return;

        connectPorts (world, spec);
        lilv_instance_activate (instance);
    }

    ~Peer()
    {
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
    }

    bool loaded() const { return instance != nullptr; }

    void processNextBlock()
    {
        if (sweep && cutoff != nullptr)
            *cutoff = scenario::sweptCutoff (frame);

        std::copy (left.begin(), left.end(), audioIn[0].begin());
        std::copy (right.begin(), right.end(), audioIn[1].begin());

        for (auto& atom : atomOut)
            resetAtomOutput (atom);

        lilv_instance_run (instance, (uint32_t) blockSize);
        frame += blockSize;
    }

    const float* output() const { return audioOut[0].data(); }

private:
    using AtomBuffer = std::array<uint64_t, 1024>;

    void connectPorts (LilvWorld* world, const PeerSpec& spec)
    {
        auto* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
        auto* controlClass = lilv_new_uri (world, LV2_CORE__ControlPort);
        auto* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);
        auto* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);

        const auto numPorts = lilv_plugin_get_num_ports (plugin);
        std::vector<float> defaults (numPorts);
        lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, defaults.data());
        controls.resize (numPorts);
        atomIn.reserve (numPorts);
        atomOut.reserve (numPorts);
        auto audioInputs = 0, audioOutputs = 0;

        for (uint32_t i = 0; i < numPorts; ++i)
        {
            const auto* port = lilv_plugin_get_port_by_index (plugin, i);
            const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));
            const auto isInput = lilv_port_is_a (plugin, port, inputClass);

            if (lilv_port_is_a (plugin, port, audioClass))
            {
                auto& buffer = isInput ? audioIn[(size_t) std::min (audioInputs++, 1)] : audioOut[(size_t) std::min (audioOutputs++, 1)];
                lilv_instance_connect_port (instance, i, buffer.data());
            }
            else if (lilv_port_is_a (plugin, port, atomClass))
            {
                auto& buffer = isInput ? atomIn.emplace_back() : atomOut.emplace_back();
                auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (buffer.data());
                sequence->atom.size = sizeof (LV2_Atom_Sequence_Body);
                sequence->atom.type = urids.map (LV2_ATOM__Sequence);
                sequence->body.unit = 0;
                sequence->body.pad = 0;
                lilv_instance_connect_port (instance, i, buffer.data());
            }
            else
            {
                const auto setting = spec.controls.find (symbol);
                controls[i] = setting != spec.controls.end() ? setting->second : (std::isnan (defaults[i]) ? 0.0f : defaults[i]);
                lilv_instance_connect_port (instance, i, &controls[i]);

                if (symbol == spec.cutoffSymbol && lilv_port_is_a (plugin, port, controlClass))
                    cutoff = &controls[i];
            }
        }

        for (auto* node : { audioClass, controlClass, inputClass, atomClass })
            lilv_node_free (node);
    }

    void resetAtomOutput (AtomBuffer& buffer)
    {
        auto* atom = reinterpret_cast<LV2_Atom*> (buffer.data());
        atom->size = (uint32_t) (sizeof (AtomBuffer) - sizeof (LV2_Atom));
        atom->type = urids.map (LV2_ATOM__Chunk);
    }

    UridMap urids;
    std::vector<LV2_Options_Option> options;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;
    int blockSize;
    bool sweep;
    std::vector<float> left, right;
    std::array<std::array<float, maxBlockSize>, 2> audioIn {}, audioOut {};
    std::vector<float> controls;
    std::vector<AtomBuffer> atomIn, atomOut;
    float* cutoff = nullptr;
    long long frame = 0;
};

template <typename Body>
double secondsOf (Body&& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

LilvWorld* world()
{
    static const std::unique_ptr<LilvWorld, void (*) (LilvWorld*)> loaded ([]
    {
        auto* w = lilv_world_new();
        lilv_world_load_all (w);
        return w;
    }(), lilv_world_free);

    return loaded.get();
}

/** Our processBlock (analyser on) and each installed peer, in turns of about
    8192 frames; ns per stereo frame for each and each peer's time as a multiple of ours. */
void peers (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const auto sweeping = state.range (1) != 0;

    FilterAudioProcessor processor;
    scenario::prepare (processor, blockSize, true);
    scenario::ProcessorRun ours (processor, blockSize, sweeping);

    struct Timed
    {
        const char* name;
        std::unique_ptr<Peer> peer;
        double seconds = 0.0;
    };

    std::vector<Timed> others;

    for (const auto* spec : { &fil4, &lsp })
    {
        auto peer = std::make_unique<Peer> (world(), *spec, blockSize, sweeping);

        if (peer->loaded())
            others.push_back ({ spec->name, std::move (peer) });
        else
            state.SkipWithError ((std::string (spec->name) + " is not installed").c_str());
    }

    juce::ScopedNoDenormals noDenormals;
    const auto blocksPerTurn = std::max (1, 8192 / blockSize);
    auto oursSeconds = 0.0;
    long long frames = 0;

    for (auto _ : state)
    {
        oursSeconds += secondsOf ([&]
        {
            for (int b = 0; b < blocksPerTurn; ++b)
                ours.processNextBlock();
        });

        for (auto& other : others)
        {
            other.seconds += secondsOf ([&]
            {
                for (int b = 0; b < blocksPerTurn; ++b)
                    other.peer->processNextBlock();
            });

            benchmark::DoNotOptimize (other.peer->output());
        }

        benchmark::DoNotOptimize (ours.output());
        frames += (long long) blocksPerTurn * blockSize;
    }

    const auto perFrame = [&] (double seconds) { return seconds / (double) std::max (1LL, frames) * 1.0e9; };
    state.counters["ours ns/frame"] = perFrame (oursSeconds);

    for (const auto& other : others)
    {
        state.counters[std::string (other.name) + " ns/frame"] = perFrame (other.seconds);
        state.counters[std::string (other.name) + " x ours"] = other.seconds / oursSeconds;
    }
}

BENCHMARK (peers)->ArgNames ({ "block", "swept" })->ArgsProduct ({ { 64, 512 }, { 0, 1 } });
} // namespace
