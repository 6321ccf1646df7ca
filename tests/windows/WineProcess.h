#pragma once

#include <juce_core/juce_core.h>

/** Running the Linux build's programs and the Windows build's under Wine, with
    each stream captured on its own. */
namespace wineprocess
{
struct Result
{
    int exitCode = -1;
    juce::String out, err;
};

/** Runs a program to its end; an empty command or a failed start gives exit code -1. */
Result run (const juce::StringArray& command);

/** A Windows executable under Wine, its line ends made LF like the rest. */
Result runWindows (const juce::File& executable, const juce::StringArray& arguments);

/** The name a Windows program sees for a file here, through Wine's drive Z:,
    which Wine maps to the root folder. */
juce::String windowsPath (const juce::File& file);

/** Starts a persistent Wine server for the test run, with a Wine prefix of the
    tests' own, and stops it at the end: each Windows program then starts in a
    fraction of a second instead of two. */
class Session
{
public:
    Session();
    ~Session();
    bool started() const { return ok; }

private:
    bool ok = false;
};
} // namespace wineprocess
