#pragma once

#include <juce_core/juce_core.h>

/** A progress bar on one line of stderr, shown only when stderr is a terminal,
    so that logs and pipes never see it. It erases itself when destroyed.
*/
class ProgressBar
{
public:
    /** shown: whether the job is long enough to deserve a bar at all. */
    ProgressBar (juce::int64 total, bool shown);
    ~ProgressBar();

    /** Redraws when the shown percentage changes. */
    void update (juce::int64 done);

private:
    juce::int64 total;
    bool visible;
    int shownPercent = -1;

    JUCE_DECLARE_NON_COPYABLE (ProgressBar)
};
