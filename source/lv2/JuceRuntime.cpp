// The message thread's header needs the X11 declarations of the GUI module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "JuceRuntime.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include <mutex>

// Initialised first and shut down last, around the thread that needs it.
struct JuceRuntime::Parts
{
    juce::ScopedJuceInitialiser_GUI library;
    juce::SharedResourcePointer<juce::MessageThread> messageThread;
};

namespace
{
// Hosts may create and delete instances on several threads at once; the
// framework counts its users without a lock.
std::mutex lifetimeLock;
} // namespace

JuceRuntime::JuceRuntime()
{
    const std::scoped_lock lock (lifetimeLock);
    parts = std::make_unique<Parts>();
}

JuceRuntime::~JuceRuntime()
{
    const std::scoped_lock lock (lifetimeLock);
    parts.reset();
}
