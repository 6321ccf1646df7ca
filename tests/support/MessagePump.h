#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
// JUCE's Linux message loop step; the public loop that wraps it needs modal
// loops, which the plug-in builds without.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace testsupport
{
/** Runs the message loop on this (the message) thread for the given time, so
    that timers fire and posted calls arrive as they would in a host. */
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
} // namespace testsupport
