#pragma once

#include <juce_core/juce_core.h>

namespace lv2turtle
{
/** The UI's section of the plug-in's description: the editor as an X11 UI in
    its own binary beside the plug-in's, and what it needs of a host. */
juce::String uiSection (const juce::String& pluginUri, const juce::String& uiUri, const juce::String& uiBinary);
} // namespace lv2turtle
