#pragma once

#include <functional>

namespace testsupport
{
/** Runs the message loop (timers, async calls, window events) until the
    condition holds or the time limit passes; returns the condition's last value.
    The limit only bounds a failing wait, it measures nothing. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeLimitMs = 5000);

/** Runs the message loop for the given time: for keeping a loop alive while
    other threads work, not for waiting on a result. */
void pumpMessagesFor (int milliseconds);

/** Runs the message loop until every message posted before the call has been
    delivered: a marker posted now has come round. */
bool pumpMessagesPostedSoFar (int timeLimitMs = 5000);

/** Runs the message loop until every timer that falls due within the given
    interval from now has had its turn: JUCE calls due timers in the order they
    fall due, so a timer of that interval started now comes after them. To see
    that a timer has stopped, or has ticked again, whatever the machine's load. */
bool pumpMessagesUntilTimersDueWithin (int milliseconds, int timeLimitMs = 5000);
} // namespace testsupport
