#pragma once

#include <functional>

namespace testsupport
{
/** Runs the message loop (timers, async calls, window events) until the
    condition holds or the time limit passes; returns the condition's last value.
    The limit only bounds a failing wait, it measures nothing. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeLimitMs = 5000);

/** Runs the message loop for the given time. */
void pumpMessagesFor (int milliseconds);
} // namespace testsupport
