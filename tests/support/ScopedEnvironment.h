#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport
{
/** Sets an environment variable for the object's lifetime, then puts back
    what was there, or nothing if it was unset. Programs started meanwhile
    inherit the value. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* variableName, const std::string& value)
        : name (variableName)
    {
        if (const auto* current = std::getenv (name))
            saved = current;
        setenv (name, value.c_str(), 1);
    }

    ~ScopedEnvironmentVariable()
    {
        if (saved)
            setenv (name, saved->c_str(), 1);
        else
            unsetenv (name);
    }

    ScopedEnvironmentVariable (const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator= (const ScopedEnvironmentVariable&) = delete;

private:
    const char* name;
    std::optional<std::string> saved;
};
} // namespace testsupport
