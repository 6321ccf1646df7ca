#pragma once

#include "Lv2ControlPorts.h"

/** The bundle's turtle files, written at build time from the processor's own
    parameters. Each part of a description is a function of its own, so that
    another part (a UI, say) joins as one more section. */
namespace lv2turtle
{
/** What the descriptions say about the plug-in beyond its ports. */
struct Plugin
{
    juce::String uri;
    juce::String binary; // file name of the shared object, beside the turtle files
    juce::String description; // file name of the plug-in's description, beside the manifest
    juce::String name;
    juce::String maker;
    juce::String homepage; // none when empty
    juce::String version; // "major.minor.micro"
};

juce::String manifest (const Plugin& plugin);

/** The plug-in's description: prefixes, what it is, its ports. */
juce::String description (const Plugin& plugin, const Lv2ControlPorts& ports);

juce::String prefixes();
juce::String pluginSection (const Plugin& plugin);
juce::String controlPort (const Lv2ControlPorts::Port& port, int index);
juce::String audioPort (bool isInput, int channel, int index);

/** A number as turtle reads it, independent of the locale; a whole number
    without a point only where it is to be an integer. */
juce::String number (float value, bool integer = false);
} // namespace lv2turtle
