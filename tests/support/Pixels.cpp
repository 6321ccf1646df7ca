#include "Pixels.h"

#include <cstdlib>

namespace testsupport
{
namespace
{
bool within (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

template <typename Visit>
void forEachPixel (const juce::Image& image, juce::Rectangle<int> area, Visit&& visit)
{
    const auto clipped = area.getIntersection (image.getBounds());

    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            visit (x, y, image.getPixelAt (x, y));
}
} // namespace

juce::Image renderOver (juce::Component& component, juce::Colour background, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                       juce::roundToInt ((float) component.getHeight() * scale), true);
    juce::Graphics g (image);
    g.fillAll (background);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, false);
    return image;
}

int countWhere (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test)
{
    int count = 0;
    forEachPixel (image, area, [&] (int, int, juce::Colour c) { count += test (c) ? 1 : 0; });
    return count;
}

int countLike (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    return countWhere (image, area, [&] (juce::Colour c) { return within (c, colour, tolerance); });
}

juce::Colour brightest (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    auto result = background;

    forEachPixel (image, area, [&] (int, int, juce::Colour c)
    {
        if (c.getPerceivedBrightness() > result.getPerceivedBrightness())
            result = c;
    });

    return result;
}

juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background,
                                int tolerance)
{
    juce::Rectangle<int> bounds;

    forEachPixel (image, area, [&] (int x, int y, juce::Colour c)
    {
        if (! within (c, background, tolerance))
            bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });
    });

    return bounds;
}

testing::AssertionResult looksLike (juce::Colour actual, juce::Colour expected, int tolerance)
{
    const auto close = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= tolerance; };

    if (close (actual.getRed(), expected.getRed()) && close (actual.getGreen(), expected.getGreen())
        && close (actual.getBlue(), expected.getBlue()) && close (actual.getAlpha(), expected.getAlpha()))
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << "colour " << actual.toString() << " is not within " << tolerance << " of "
                                       << expected.toString();
}
} // namespace testsupport
