#include "MessageLoop.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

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

bool pumpMessagesPostedSoFar (int timeLimitMs)
{
    // Shared, since a marker left behind by a time-out still arrives later.
    const auto arrived = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([arrived] { *arrived = true; });
    return pumpMessagesUntil ([arrived] { return arrived->load(); }, timeLimitMs);
}

bool pumpMessagesUntilTimersDueWithin (int milliseconds, int timeLimitMs)
{
    struct Marker : juce::Timer
    {
        void timerCallback() override
        {
            stopTimer();
            fired = true;
        }

        bool fired = false;
    };

    Marker marker;
    marker.startTimer (milliseconds);
    return pumpMessagesUntil ([&marker] { return marker.fired; }, timeLimitMs);
}
} // namespace testsupport
