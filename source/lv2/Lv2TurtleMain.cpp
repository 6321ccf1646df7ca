// Writes the bundle's turtle files into the folder given as the first argument,
// from the parameters of a processor made for the purpose. The plug-in's
// description is named after its binary.

#include "BuildInfo.h"
#include "Lv2Turtle.h"
#include "Lv2UiTurtle.h"
#include "PluginProcessor.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: " << argv[0] << " <bundle folder> <binary file name> <UI binary file name>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI library;
    FilterAudioProcessor processor;
    const Lv2ControlPorts ports (processor);
    const juce::String binary (argv[2]);
    const lv2turtle::Plugin plugin { HPF_LV2_URI, binary, binary.upToLastOccurrenceOf (".", false, false) + ".ttl",
                                     JucePlugin_Name, JucePlugin_Manufacturer, buildinfo::productUrl(), JucePlugin_VersionString };

    try
    {
        const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
        const auto written = bundle.createDirectory().wasOk()
                             && bundle.getChildFile ("manifest.ttl").replaceWithText (lv2turtle::manifest (plugin))
                             && bundle.getChildFile (plugin.description).replaceWithText (lv2turtle::description (plugin, ports)
                                                                                                   + lv2turtle::uiSection (plugin.uri, HPF_LV2_UI_URI, argv[3]));

        if (! written)
        {
            std::cerr << "cannot write the turtle files into " << bundle.getFullPathName() << "\n";
            return 1;
        }
    }
    catch (const std::exception& error)
    {
        std::cerr << error.what() << "\n";
        return 1;
    }

    return 0;
}
