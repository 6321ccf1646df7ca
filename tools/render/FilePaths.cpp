#include "FilePaths.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <climits>
 #include <cstdlib>
#endif

namespace filepaths
{
namespace
{
#if JUCE_WINDOWS
/** The volume and index that name a file or folder, whichever path leads to it. */
struct FileIdentity
{
    DWORD volume = 0, indexHigh = 0, indexLow = 0;
    bool operator== (const FileIdentity& other) const
    {
        return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow;
    }
};

bool identify (const juce::File& file, FileIdentity& identity)
{
    // Backup semantics open folders too; no access is asked for, so that a
    // file another program holds open is still identified.
    const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    BY_HANDLE_FILE_INFORMATION information {};
    const auto known = GetFileInformationByHandle (handle, &information) != 0;
    CloseHandle (handle);
    identity = { information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow };
    return known;
}

/** Windows has no realpath; links and other spellings are told apart by the
    identity of what they open. A file that does not exist yet is the same as
    another only where its folder is the same folder and the names match
    (Windows compares names without regard to case). */
bool sameEntry (const juce::File& a, const juce::File& b)
{
    FileIdentity first, second;

    if (identify (a, first) && identify (b, second))
        return first == second;

    if (a.exists() || b.exists())
        return false;

    const auto parentA = a.getParentDirectory(), parentB = b.getParentDirectory();

    if (parentA == a || parentB == b)
        return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());

    return a.getFileName().equalsIgnoreCase (b.getFileName()) && sameEntry (parentA, parentB);
}
#else
juce::String realPath (const juce::File& file)
{
    char resolved[PATH_MAX];

    if (::realpath (file.getFullPathName().toRawUTF8(), resolved) != nullptr)
        return juce::String::fromUTF8 (resolved);

    if (::realpath (file.getParentDirectory().getFullPathName().toRawUTF8(), resolved) != nullptr)
        return juce::File (juce::String::fromUTF8 (resolved)).getChildFile (file.getFileName()).getFullPathName();

    return file.getFullPathName();
}
#endif
} // namespace

bool isSameFile (const juce::File& a, const juce::File& b)
{
   #if JUCE_WINDOWS
    return sameEntry (a, b);
   #else
    return realPath (a) == realPath (b);
   #endif
}

juce::String quoted (const juce::File& file)
{
    return "'" + file.getFullPathName() + "'";
}
} // namespace filepaths
