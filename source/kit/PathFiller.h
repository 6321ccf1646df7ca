#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zelkor
{
/** Graphics::fillPath in the current colour, with the same pixels. When the
    context is JUCE's software renderer drawing into an ARGB image, it builds
    the renderer's own edge table and clips it as the renderer would, then
    blends the runs of equal coverage several pixels at a time with the
    renderer's exact integer arithmetic; anything else goes to Graphics::fillPath.
*/
class PathFiller
{
public:
    static void fill (juce::Graphics& g, const juce::Path& path);

    /** The pixels of a line blended with one premultiplied colour, as
        PixelARGB::blend does them one at a time. */
    static void blendLine (juce::PixelARGB* pixels, juce::PixelARGB colour, int count) noexcept;
};
} // namespace zelkor
