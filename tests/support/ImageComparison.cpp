#include "ImageComparison.h"

namespace testsupport
{
int countDifferences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;

    for (auto y = area.getY(); y < area.getBottom(); ++y)
        for (auto x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++count;

    return count;
}

bool isReddish (juce::Colour colour)
{
    return colour.getRed() - colour.getGreen() > 40;
}
} // namespace testsupport
