#include "WineProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char** environ;

namespace wineprocess
{
namespace
{
juce::String readAndRemove (const juce::File& file)
{
    const auto text = file.loadFileAsString();
    file.deleteFile();
    return text;
}
} // namespace

Result run (const juce::StringArray& command)
{
    Result result;

    if (command.isEmpty())
        return result;

    const auto out = juce::File::createTempFile (".out"), err = juce::File::createTempFile (".err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, out.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen (&actions, 2, err.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);

    std::vector<std::string> arguments;
    for (const auto& argument : command)
        arguments.push_back (argument.toStdString());

    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    argv.push_back (nullptr);

    pid_t pid = 0;
    const auto spawned = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);

    int status = 0;

    if (spawned == 0 && waitpid (pid, &status, 0) == pid && WIFEXITED (status))
        result.exitCode = WEXITSTATUS (status);

    result.out = readAndRemove (out);
    result.err = readAndRemove (err);
    return result;
}

Result runWindows (const juce::File& executable, const juce::StringArray& arguments)
{
    juce::StringArray command { "wine", executable.getFullPathName() };
    command.addArray (arguments);
    auto result = run (command);
    // A Windows program's text streams end their lines with CR LF.
    result.out = result.out.replace ("\r\n", "\n");
    result.err = result.err.replace ("\r\n", "\n");
    return result;
}

juce::String windowsPath (const juce::File& file)
{
    return "Z:" + file.getFullPathName().replaceCharacter ('/', '\\');
}

Session::Session()
{
    // A prefix of the tests' own, kept in the Windows build folder so that it is
    // made once; no Mono or Gecko installer is offered, and Wine's own
    // diagnostics (it reports Windows.UI classes it lacks) stay off the streams.
    const auto prefix = juce::File (HPF_WINDOWS_BUILD_DIR).getChildFile ("wine-prefix");
    setenv ("WINEPREFIX", prefix.getFullPathName().toRawUTF8(), 0);
    setenv ("WINEDEBUG", "-all", 0);
    setenv ("WINEDLLOVERRIDES", "mscoree,mshtml=", 0);
    // Wine reads a program's arguments from Linux in the locale's character
    // set; in the bare C locale a name outside ASCII would not survive.
    setenv ("LC_ALL", "C.UTF-8", 1);

    // The prefix is made on first use; the server that made it is waited out, so
    // that the persistent one starts from the prefix as it stands.
    if (! prefix.isDirectory() && run ({ "wineboot", "-i" }).exitCode != 0)
        return;

    run ({ "wineserver", "-w" });
    ok = run ({ "wineserver", "-p" }).exitCode == 0;
}

Session::~Session()
{
    run ({ "wineserver", "-k" });
}
} // namespace wineprocess
