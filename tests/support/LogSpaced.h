#pragma once

#include <vector>

/** count frequencies from `from` to `to` (both included) at equal ratios. */
std::vector<double> logSpaced (double from, double to, int count);
