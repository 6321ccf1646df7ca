#pragma once

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace fuzzing
{
/** Starts the JUCE runtime that parameter trees need (they run a timer).

    libFuzzer leaves through exit(), so the runtime is shut down by an exit
    handler registered after JUCE's own statics exist, which therefore still
    exist while it runs. The list of objects deleted at shutdown is one of them,
    but it only comes into being with its first entry: one is made at once.
*/
inline void startJuce()
{
    struct FirstEntry : juce::DeletedAtShutdown
    {
    };

    delete new FirstEntry();

    static std::unique_ptr<juce::ScopedJuceInitialiser_GUI> runtime;
    runtime = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    std::atexit ([] { runtime.reset(); });
}

/** Stops the run with a crash that libFuzzer records, input and all. */
inline void require (bool condition, const char* failure)
{
    if (condition)
        return;

    std::fprintf (stderr, "Invariant broken: %s\n", failure);
    std::abort();
}
} // namespace fuzzing
