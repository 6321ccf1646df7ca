#pragma once

#include <juce_core/juce_core.h>

namespace filepaths
{
/** True when both names lead to the same directory entry once links, "." and
    ".." are resolved; a file that does not exist yet is resolved through its folder.
    On Windows an existing entry is known by its volume and file index.
*/
bool isSameFile (const juce::File& a, const juce::File& b);

/** "'name'" with the full path, for messages. */
juce::String quoted (const juce::File& file);
} // namespace filepaths
