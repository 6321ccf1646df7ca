#pragma once

#include <array>
#include <atomic>

/** Single-writer capture ring between the audio thread and the display.

    The audio thread stores samples, then publishes them with a release-ordered
    addition to writePosition; the reader acquires the position and reads the
    samples behind it. Slots are relaxed atomics so that the rare overlap, when
    the writer laps the reader, is a stale sample rather than a data race.
*/
struct AnalyserTap
{
    static constexpr int size = 8192;
    static constexpr unsigned mask = size - 1;

    std::array<std::atomic<float>, size> samples {};

    /** Samples written since construction; wraps as a 32-bit integer. */
    std::atomic<int> writePosition { 0 };
};
