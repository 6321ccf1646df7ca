#include "FilePaths.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>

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

/** What the entry is when it is not a regular file, or an empty string. */
juce::String specialKind (const juce::File& file)
{
    // No access is asked for, so nothing is read; a pipe's handle does not wait for data.
    const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return {};

    const auto type = GetFileType (handle);
    CloseHandle (handle);

    if (type == FILE_TYPE_CHAR)
        return "a device";

    if (type == FILE_TYPE_PIPE)
        return "a named pipe";

    return {};
}
#else
/** True when a file that reports no size still yields a byte: the system makes
    its content as it is read. Only called for regular files, whose opening and
    reading never wait. */
bool hasUnreportedContent (const juce::File& file)
{
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (descriptor < 0)
        return false;

    char byte;
    const auto count = ::read (descriptor, &byte, 1);
    ::close (descriptor);
    return count == 1;
}

juce::String specialKind (const juce::File& file)
{
    struct stat status;

    // stat follows links, so a link is judged by what it leads to.
    if (::stat (file.getFullPathName().toRawUTF8(), &status) != 0)
        return {};

    if (S_ISCHR (status.st_mode))
        return "a character device";

    if (S_ISBLK (status.st_mode))
        return "a block device";

    if (S_ISFIFO (status.st_mode))
        return "a named pipe (FIFO)";

    if (S_ISSOCK (status.st_mode))
        return "a socket";

    if (S_ISREG (status.st_mode) && status.st_size == 0 && hasUnreportedContent (file))
        return "made by the system as it is read (like the files under /proc)";

    return {};
}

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

juce::Result checkRegularFile (const juce::File& file, const juce::String& role)
{
    if (const auto kind = specialKind (file); kind.isNotEmpty())
        return juce::Result::fail (role + " " + quoted (file) + " is " + kind + ", not a regular file");

    return juce::Result::ok();
}

juce::String quoted (const juce::File& file)
{
    return "'" + file.getFullPathName() + "'";
}
} // namespace filepaths
