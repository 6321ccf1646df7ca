#pragma once

#include "AudioInput.h"
#include "AudioOutput.h"
#include "PluginSession.h"
#include "SignalLevel.h"

/** Levels of what went into the plug-in and of what came out. */
struct RenderLevels
{
    SignalLevel input;
    SignalLevel output;
};

/** Streams the whole input through the started plug-in into the output, block
    by block, measuring both sides.
*/
juce::Result renderFile (AudioInput& input, PluginSession& session, AudioOutput& output,
                         int blockSize, RenderLevels& levels);
