#include "LogSpaced.h"

#include <cmath>

std::vector<double> logSpaced (double from, double to, int count)
{
    std::vector<double> values;

    for (int i = 0; i < count; ++i)
        values.push_back (from * std::pow (to / from, (double) i / (count - 1)));

    return values;
}
