#include "Lv2HostedPlugin.h"

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace
{
struct UridTable
{
    std::mutex lock;
    std::map<std::string, LV2_URID> ids;
    std::vector<std::string> uris;

    static LV2_URID map (LV2_URID_Map_Handle handle, const char* uri)
    {
        auto& table = *static_cast<UridTable*> (handle);
        const std::scoped_lock guard (table.lock);
        const auto [entry, added] = table.ids.emplace (uri, (LV2_URID) table.uris.size() + 1);

        if (added)
            table.uris.push_back (uri);

        return entry->second;
    }
};

UridTable& uridTable()
{
    static UridTable table;
    return table;
}

struct LilvNodeDeleter
{
    void operator() (LilvNode* node) const { lilv_node_free (node); }
};

using Node = std::unique_ptr<LilvNode, LilvNodeDeleter>;

Node uriNode (const char* uri)
{
    return Node (lilv_new_uri (Lv2HostedPlugin::world(), uri));
}
} // namespace

std::recursive_mutex& Lv2HostedPlugin::worldLock()
{
    static std::recursive_mutex lock;
    return lock;
}

LilvWorld* Lv2HostedPlugin::world()
{
    static LilvWorld* const loaded = [] {
        // Only the bundle that this build made, as a host finds it.
        setenv ("LV2_PATH", HPF_LV2_PATH, 1);
        auto* created = lilv_world_new();
        lilv_world_load_all (created);
        return created;
    }();

    return loaded;
}

const LilvPlugin* Lv2HostedPlugin::plugin()
{
    const std::scoped_lock lock (worldLock());
    const auto uri = uriNode (HPF_LV2_URI);
    const auto* found = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world()), uri.get());
    EXPECT_NE (found, nullptr) << "no plug-in " << HPF_LV2_URI << " in " << HPF_LV2_PATH;
    return found;
}

LV2_URID_Map* Lv2HostedPlugin::uridMap()
{
    static LV2_URID_Map map { &uridTable(), UridTable::map };
    return &map;
}

std::string Lv2HostedPlugin::unmap (LV2_URID urid)
{
    auto& table = uridTable();
    const std::scoped_lock guard (table.lock);
    return urid >= 1 && urid <= table.uris.size() ? table.uris[urid - 1] : std::string();
}

Lv2HostedPlugin::Lv2HostedPlugin (double sampleRate, Features features)
    : audioIn (2, std::vector<float> (maxRun)),
      audioOut (2, std::vector<float> (maxRun))
{
    const std::scoped_lock lock (worldLock());
    const auto* found = plugin();

    if (found == nullptr)
        return;

    const LV2_Feature mapFeature { LV2_URID__map, uridMap() };
    const LV2_Feature* const withMap[] { &mapFeature, nullptr };
    instance = lilv_plugin_instantiate (found, sampleRate, features == Features::uridMap ? withMap : nullptr);
    EXPECT_NE (instance, nullptr) << "lilv could not instantiate the plug-in";

    if (instance == nullptr)
        return;

    controls.resize (lilv_plugin_get_num_ports (found));
    std::vector<float> defaults (controls.size());
    lilv_plugin_get_port_ranges_float (found, nullptr, nullptr, defaults.data());

    const auto audioClass = uriNode (LILV_URI_AUDIO_PORT);
    const auto inputClass = uriNode (LILV_URI_INPUT_PORT);
    int inputs = 0, outputs = 0;

    for (uint32_t index = 0; index < controls.size(); ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (found, index);

        if (! lilv_port_is_a (found, port, audioClass.get()))
        {
            controls[index] = defaults[index];
            lilv_instance_connect_port (instance, index, &controls[index]);
        }
        else if (lilv_port_is_a (found, port, inputClass.get()))
            lilv_instance_connect_port (instance, index, audioIn[(size_t) inputs++].data());
        else
            lilv_instance_connect_port (instance, index, audioOut[(size_t) outputs++].data());
    }

    EXPECT_EQ (inputs, 2);
    EXPECT_EQ (outputs, 2);
    lilv_instance_activate (instance);
}

Lv2HostedPlugin::~Lv2HostedPlugin()
{
    const std::scoped_lock lock (worldLock());
    if (instance == nullptr)
        return;

    lilv_instance_deactivate (instance);
    lilv_instance_free (instance);
}

uint32_t Lv2HostedPlugin::portIndex (const std::string& symbol) const
{
    const std::scoped_lock lock (worldLock());
    const Node name (lilv_new_string (world(), symbol.c_str()));
    const auto* port = lilv_plugin_get_port_by_symbol (plugin(), name.get());
    EXPECT_NE (port, nullptr) << "no port " << symbol;
    return port != nullptr ? lilv_port_get_index (plugin(), port) : 0;
}

void Lv2HostedPlugin::set (const std::string& symbol, float value)
{
    controls[portIndex (symbol)] = value;
}

float Lv2HostedPlugin::get (const std::string& symbol) const
{
    return controls[portIndex (symbol)];
}

void Lv2HostedPlugin::run (int numSamples)
{
    lilv_instance_run (instance, (uint32_t) numSamples);
}

void Lv2HostedPlugin::process (juce::AudioBuffer<float>& buffer, int blockSize)
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto length = std::min (blockSize, buffer.getNumSamples() - start);

        for (int channel = 0; channel < 2; ++channel)
            std::copy_n (buffer.getReadPointer (channel, start), length, input (channel));

        run (length);

        for (int channel = 0; channel < 2; ++channel)
            std::copy_n (output (channel), length, buffer.getWritePointer (channel, start));
    }
}

LV2_State_Status Lv2HostedPlugin::saveProperties (std::map<std::string, Property>& properties)
{
    const auto* state = static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (instance, LV2_STATE__interface));

    if (state == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    const auto store = [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t type, uint32_t) {
        const auto* bytes = static_cast<const char*> (value);
        (*static_cast<std::map<std::string, Property>*> (handle))[unmap (key)] = { unmap (type), { bytes, bytes + size } };
        return LV2_STATE_SUCCESS;
    };

    return state->save (lilv_instance_get_handle (instance), store, &properties, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
}

LilvState* Lv2HostedPlugin::snapshot()
{
    const std::scoped_lock lock (worldLock());
    const auto portValue = [] (const char* symbol, void* self, uint32_t* size, uint32_t* type) -> const void* {
        auto& host = *static_cast<Lv2HostedPlugin*> (self);
        *size = sizeof (float);
        *type = uridMap()->map (uridMap()->handle, LV2_ATOM__Float);
        return &host.controls[host.portIndex (symbol)];
    };

    return lilv_state_new_from_instance (plugin(), instance, uridMap(), nullptr, nullptr, nullptr, nullptr,
                                         portValue, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
}

void Lv2HostedPlugin::restore (const LilvState& state, bool portValues)
{
    const std::scoped_lock lock (worldLock());
    const auto setPort = [] (const char* symbol, void* self, const void* value, uint32_t size, uint32_t) {
        if (size == sizeof (float))
            static_cast<Lv2HostedPlugin*> (self)->set (symbol, *static_cast<const float*> (value));
    };

    lilv_state_restore (&state, instance, portValues ? +setPort : nullptr, this, 0, nullptr);
}

LilvState* Lv2HostedPlugin::stateFromTurtle (const std::string& turtle)
{
    const std::scoped_lock lock (worldLock());
    return lilv_state_new_from_string (world(), uridMap(), turtle.c_str());
}

std::vector<std::pair<float, std::string>> Lv2HostedPlugin::scalePoints (const std::string& symbol)
{
    const std::scoped_lock lock (worldLock());
    const Node name (lilv_new_string (world(), symbol.c_str()));
    const auto* port = lilv_plugin_get_port_by_symbol (plugin(), name.get());
    std::vector<std::pair<float, std::string>> points;

    if (port == nullptr)
        return points;

    auto* all = lilv_port_get_scale_points (plugin(), port);

    LILV_FOREACH (scale_points, i, all)
    {
        const auto* point = lilv_scale_points_get (all, i);
        points.emplace_back (lilv_node_as_float (lilv_scale_point_get_value (point)),
                             lilv_node_as_string (lilv_scale_point_get_label (point)));
    }

    lilv_scale_points_free (all);
    std::sort (points.begin(), points.end());
    return points;
}
