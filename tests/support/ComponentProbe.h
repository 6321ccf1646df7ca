#pragma once

#include "Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

/** Rendering components into images and probing their pixels, and synthetic
    mouse events, for tests of hand-drawn components. */
namespace probe
{
/** Paints the component over the panel background, scaled, as the editor would show it. */
inline juce::Image render (juce::Component& component, float scale = 1.0f)
{
    juce::Image image (juce::Image::ARGB,
                       juce::roundToInt ((float) component.getWidth() * scale),
                       juce::roundToInt ((float) component.getHeight() * scale),
                       true);
    juce::Graphics g (image);
    g.fillAll (zelkor::Palette::background);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, false);
    return image;
}

/** True when every channel of a lies within tolerance of b's. */
inline bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance
           && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** Pixels of the area (image coordinates, clipped to the image) for which the test holds. */
inline int count (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test)
{
    int n = 0;
    const auto clipped = area.getIntersection (image.getBounds());

    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            n += test (image.getPixelAt (x, y)) ? 1 : 0;

    return n;
}

inline int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 6)
{
    return count (image, area, [&] (juce::Colour c) { return near (c, colour, tolerance); });
}

/** The brightest pixel of the area: on the dark background, the colour text
    was drawn in where its glyphs cover whole pixels. */
inline juce::Colour brightest (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Colour result = zelkor::Palette::background;
    const auto clipped = area.getIntersection (image.getBounds());

    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getPerceivedBrightness() > result.getPerceivedBrightness())
                result = c;

    return result;
}

/** Bounds of the pixels of the area that differ from the background, empty if none. */
inline juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area, int tolerance = 24)
{
    juce::Rectangle<int> bounds;
    const auto clipped = area.getIntersection (image.getBounds());

    for (int y = clipped.getY(); y < clipped.getBottom(); ++y)
        for (int x = clipped.getX(); x < clipped.getRight(); ++x)
            if (! near (image.getPixelAt (x, y), zelkor::Palette::background, tolerance))
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                          : bounds.getUnion ({ x, y, 1, 1 });

    return bounds;
}

/** A mouse event at a position in the component's own coordinates. */
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             juce::ModifierKeys(),
             juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY,
             &component,
             &component,
             now,
             position,
             now,
             1,
             false };
}

inline juce::MouseEvent mouseAt (juce::Component& component, float x, float y)
{
    return mouseAt (component, { x, y });
}

/** Keeps a component on the desktop (a real window under the test display)
    for as long as it lives, so that it is showing and can take the focus. */
class OnDesktop
{
public:
    explicit OnDesktop (juce::Component& c) : component (c)
    {
        component.addToDesktop (0);
        component.setVisible (true);
    }

    ~OnDesktop() { component.removeFromDesktop(); }

    /** Delivers a key press the way a window does: to the focused component, then up its parents. */
    bool press (const juce::KeyPress& key) { return component.getPeer()->handleKeyPress (key); }

private:
    juce::Component& component;
};
} // namespace probe
