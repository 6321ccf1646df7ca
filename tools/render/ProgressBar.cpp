/*
 * Draws a bar of barWidth cells and a percentage on one stderr line, rewriting it in place with a
 * carriage return only when the whole percent changes; the destructor blanks that line if it was
 * ever drawn.
 */
#include "ProgressBar.h"

#include <cstdio>
#include <unistd.h>

namespace
{
constexpr int barWidth = 40;
}

ProgressBar::ProgressBar (juce::int64 totalAmount, bool shown)
    : total (totalAmount), visible (shown && total > 0 && ::isatty (STDERR_FILENO) != 0)
{
}

ProgressBar::~ProgressBar()
{
    if (visible && shownPercent >= 0)
        std::fprintf (stderr, "\r%*s\r", barWidth + 8, "");
}

void ProgressBar::update (juce::int64 done)
{
    if (! visible)
        return;

    // done is clamped to 0..total before scaling, and visible can only hold when total > 0, so the
    // division has a nonzero divisor.
    const auto percent = (int) (juce::jlimit<juce::int64> (0, total, done) * 100 / total);

    if (percent == shownPercent)
        return;

    shownPercent = percent;
    const auto filled = percent * barWidth / 100;
    std::fprintf (stderr, "\r[%s%s] %3d%%",
                  juce::String::repeatedString ("#", filled).toRawUTF8(),
                  juce::String::repeatedString (".", barWidth - filled).toRawUTF8(),
                  percent);
    std::fflush (stderr);
}
