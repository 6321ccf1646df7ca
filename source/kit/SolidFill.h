#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zelkor
{
/** Graphics::fillPath and Graphics::fillAll in a solid colour, with the same
    pixels. When the context is JUCE's software renderer drawing into an ARGB
    image, a path gets the renderer's own edge table, clipped as the renderer
    clips it, and its runs of equal coverage are blended four or eight pixels
    at a time (SSE2, or AVX2 where the processor has it) with the renderer's
    exact integer arithmetic; an opaque fill of the
    clip is written a row at a time. Anything else goes to Graphics.
*/
class SolidFill
{
public:
    /** Graphics::fillPath (path) in the current colour. */
    static void fillPath (juce::Graphics& g, const juce::Path& path);

    /** Graphics::fillAll (colour). */
    static void fillAll (juce::Graphics& g, juce::Colour colour);

    /** The vector instructions blendLine may use. */
    enum class Vectors
    {
        none,
        sse2,
        avx2
    };

    /** The widest this build and this processor allow. */
    static Vectors widestVectors() noexcept;

    /** The pixels of a line blended with one premultiplied colour, as
        PixelARGB::blend does them one at a time. */
    static void blendLine (juce::PixelARGB* pixels, juce::PixelARGB colour, int count,
                           Vectors vectors = widestVectors()) noexcept;
};
} // namespace zelkor
