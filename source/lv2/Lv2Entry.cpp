// The plug-in's one exported symbol and the C functions a host calls.

#include "Lv2Instance.h"

#include <lv2/state/state.h>

#include <cstring>

namespace
{
Lv2Instance& instanceOf (LV2_Handle handle)
{
    return *static_cast<Lv2Instance*> (handle);
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char*, const LV2_Feature* const* features)
{
    return new Lv2Instance (sampleRate, features);
}

void connectPort (LV2_Handle handle, uint32_t port, void* data)
{
    instanceOf (handle).connectPort (port, data);
}

void activate (LV2_Handle handle)
{
    instanceOf (handle).activate();
}

void run (LV2_Handle handle, uint32_t numSamples)
{
    instanceOf (handle).run (numSamples);
}

void deactivate (LV2_Handle handle)
{
    instanceOf (handle).deactivate();
}

void cleanup (LV2_Handle handle)
{
    delete &instanceOf (handle);
}

LV2_State_Status save (LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t, const LV2_Feature* const*)
{
    return instanceOf (handle).save (store, state);
}

LV2_State_Status restore (LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state, uint32_t, const LV2_Feature* const*)
{
    return instanceOf (handle).restore (retrieve, state);
}

const void* extensionData (const char* uri)
{
    static const LV2_State_Interface state { save, restore };
    return std::strcmp (uri, LV2_STATE__interface) == 0 ? &state : nullptr;
}

const LV2_Descriptor descriptor { HPF_LV2_URI, instantiate, connectPort, activate, run, deactivate, cleanup, extensionData };
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return index == 0 ? &descriptor : nullptr;
}
