#include "MessageLoop.h"

#include <juce_events/juce_events.h>

namespace juce
{
// The builds keep modal loops off, which hides MessageManager::runDispatchLoopUntil;
// its own one-message step is still there.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace testsupport
{
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeLimitMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeLimitMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

void pumpMessagesFor (int milliseconds)
{
    pumpMessagesUntil ([] { return false; }, milliseconds);
}
} // namespace testsupport
