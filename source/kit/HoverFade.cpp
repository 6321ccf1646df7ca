#include "HoverFade.h"

#include "InstanceAccent.h"

#include <algorithm>

namespace zelkor
{
void HoverFade::setTarget (bool on)
{
    if (on == target)
        return;

    target = on;

    if (target)
        accent = InstanceAccent::colourOf (InstanceAccent::randomHue());

    startTimerHz (60);
}

void HoverFade::reset()
{
    target = false;
    value = 0.0f;
    stopTimer();

    if (onChange)
        onChange();
}

void HoverFade::timerCallback()
{
    const auto end = target ? 1.0f : 0.0f;
    // One step per tick as if ticks came exactly 60 times a second.
    const auto step = (float) (1.0 / (seconds * 60.0));

    value = end <= value ? std::max (value - step, end) : std::min (value + step, end);

    if (onChange)
        onChange();

    if (value == end)
        stopTimer();
}
} // namespace zelkor
