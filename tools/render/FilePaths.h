#pragma once

#include <juce_core/juce_core.h>

namespace filepaths
{
/** True when both names lead to the same directory entry once links, "." and
    ".." are resolved; a file that does not exist yet is resolved through its folder.
    On Windows an existing entry is known by its volume and file index.
*/
bool isSameFile (const juce::File& a, const juce::File& b);

/** Fails, naming what the entry is, unless it is a regular file or a link to
    one: devices, pipes and sockets, and the files the system makes as they are
    read (those under /proc report no size), are refused before they are opened
    for reading, so that a pipe cannot block and a device cannot stream forever.
    role names the file in the message ("input", "state file"). A folder, or an
    entry that does not exist, passes: the caller says so in its own words.
*/
juce::Result checkRegularFile (const juce::File& file, const juce::String& role);

/** "'name'" with the full path, for messages. */
juce::String quoted (const juce::File& file);
} // namespace filepaths
