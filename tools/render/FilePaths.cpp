#include "FilePaths.h"

#include <climits>
#include <cstdlib>

namespace filepaths
{
namespace
{
juce::String realPath (const juce::File& file)
{
    char resolved[PATH_MAX];

    if (::realpath (file.getFullPathName().toRawUTF8(), resolved) != nullptr)
        return juce::String::fromUTF8 (resolved);

    if (::realpath (file.getParentDirectory().getFullPathName().toRawUTF8(), resolved) != nullptr)
        return juce::File (juce::String::fromUTF8 (resolved)).getChildFile (file.getFileName()).getFullPathName();

    return file.getFullPathName();
}
} // namespace

bool isSameFile (const juce::File& a, const juce::File& b)
{
    return realPath (a) == realPath (b);
}

juce::String quoted (const juce::File& file)
{
    return "'" + file.getFullPathName() + "'";
}
} // namespace filepaths
