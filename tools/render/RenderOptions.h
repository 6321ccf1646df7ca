#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A parameter set from the command line: the name a host lists it under and the
    text handed to that parameter's own text-to-value conversion.
*/
struct ParameterSetting
{
    juce::String parameterName;
    juce::String text;
};

/** What one run of hpf-render is asked to do. */
struct RenderOptions
{
    juce::File input;
    juce::File output;
    juce::File bundle;
    juce::File loadState; ///< juce::File() when no state is to be loaded
    juce::File saveState; ///< juce::File() when no state is to be saved
    std::vector<ParameterSetting> settings; ///< in command-line order
    int blockSize = 512;
    bool showHelp = false;

    /** Reads the arguments (without the program name); relative paths are taken
        from the working directory. A failure carries a one-line message.
    */
    static juce::Result parse (const juce::StringArray& arguments, const juce::File& defaultBundle,
                               RenderOptions& options);

    static juce::String usage (const juce::File& defaultBundle);
};
