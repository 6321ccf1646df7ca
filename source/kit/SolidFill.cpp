#include "SolidFill.h"

// The fills below re-enact the software renderer's edge tables, clipping and
// blending as JUCE 7.0.5 has them. Before building against another JUCE, compare
// its juce_RenderingHelpers.h and PixelARGB::blend with this file and run the
// pixel tests (tests/kit/SolidFillTest.cpp), then change the version named here.
static_assert (JUCE_MAJOR_VERSION == 7 && JUCE_MINOR_VERSION == 0 && JUCE_BUILDNUMBER == 5,
               "SolidFill re-enacts JUCE 7.0.5's software renderer: compare juce_RenderingHelpers.h and "
               "PixelARGB::blend of this JUCE with SolidFill.cpp and run tests/kit/SolidFillTest.cpp's "
               "pixel tests, then update this check");

#if defined(__SSE2__) || defined(_M_X64)
    #include <immintrin.h>
    #define ZELKOR_SOLID_FILL_SSE2 1
#else
    #define ZELKOR_SOLID_FILL_SSE2 0
#endif

// AVX2 is chosen at run time, so GCC's or Clang's per-function target is needed.
// Not with MinGW: its GCC assumes 32-byte stack alignment for spilled 256-bit
// registers, which Windows does not give.
#if ZELKOR_SOLID_FILL_SSE2 && defined(__GNUC__) && ! defined(_WIN32)
    #define ZELKOR_SOLID_FILL_AVX2 1
#else
    #define ZELKOR_SOLID_FILL_AVX2 0
#endif

namespace zelkor
{
namespace
{
using SavedState = juce::RenderingHelpers::SoftwareRendererSavedState;
using Regions = juce::RenderingHelpers::ClipRegions<SavedState>;

/** What PixelARGB::set does to each pixel of the line, four pixels to a store. */
void replaceLine (juce::PixelARGB* pixels, juce::PixelARGB colour, int count) noexcept
{
    auto i = 0;

#if ZELKOR_SOLID_FILL_SSE2
    const auto four = _mm_set1_epi32 ((int) colour.getNativeARGB());

    for (; i + 4 <= count; i += 4)
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (pixels + i), four);
#endif

    for (; i < count; ++i)
        pixels[i].set (colour);
}

// In both vector blends each 32-bit pixel splits into its even (blue, red) and
// odd (green, alpha) bytes, one per 16-bit lane: product below 2^16, sum below
// 2^9, as in the scalar blend, whose clamp is a minimum with 255 for such sums.

#if ZELKOR_SOLID_FILL_AVX2
__attribute__ ((target ("avx2"))) int blendEightAtATime (juce::PixelARGB* pixels, juce::PixelARGB colour, int count) noexcept
{
    const auto sourceEven = _mm256_set1_epi32 ((int) colour.getEvenBytes());
    const auto sourceOdd = _mm256_set1_epi32 ((int) colour.getOddBytes());
    const auto inverseAlpha = _mm256_set1_epi16 ((short) (0x100 - colour.getAlpha()));
    // A lane's low byte as a mask, and the largest value of a byte.
    const auto byteMax = _mm256_set1_epi16 (0x00ff);
    auto i = 0;

    for (; i + 8 <= count; i += 8)
    {
        auto* at = reinterpret_cast<__m256i*> (pixels + i);
        const auto destination = _mm256_loadu_si256 (at);
        const auto even = _mm256_and_si256 (destination, byteMax);
        const auto odd = _mm256_srli_epi16 (destination, 8);
        const auto blendedEven = _mm256_min_epi16 (_mm256_add_epi16 (sourceEven, _mm256_srli_epi16 (_mm256_mullo_epi16 (even, inverseAlpha), 8)), byteMax);
        const auto blendedOdd = _mm256_min_epi16 (_mm256_add_epi16 (sourceOdd, _mm256_srli_epi16 (_mm256_mullo_epi16 (odd, inverseAlpha), 8)), byteMax);
        _mm256_storeu_si256 (at, _mm256_or_si256 (blendedEven, _mm256_slli_epi16 (blendedOdd, 8)));
    }

    return i;
}
#endif

#if ZELKOR_SOLID_FILL_SSE2
int blendFourAtATime (juce::PixelARGB* pixels, juce::PixelARGB colour, int start, int count) noexcept
{
    const auto sourceEven = _mm_set1_epi32 ((int) colour.getEvenBytes());
    const auto sourceOdd = _mm_set1_epi32 ((int) colour.getOddBytes());
    const auto inverseAlpha = _mm_set1_epi16 ((short) (0x100 - colour.getAlpha()));
    const auto byteMax = _mm_set1_epi16 (0x00ff);
    auto i = start;

    for (; i + 4 <= count; i += 4)
    {
        auto* at = reinterpret_cast<__m128i*> (pixels + i);
        const auto destination = _mm_loadu_si128 (at);
        const auto even = _mm_and_si128 (destination, byteMax);
        const auto odd = _mm_srli_epi16 (destination, 8);
        const auto blendedEven = _mm_min_epi16 (_mm_add_epi16 (sourceEven, _mm_srli_epi16 (_mm_mullo_epi16 (even, inverseAlpha), 8)), byteMax);
        const auto blendedOdd = _mm_min_epi16 (_mm_add_epi16 (sourceOdd, _mm_srli_epi16 (_mm_mullo_epi16 (odd, inverseAlpha), 8)), byteMax);
        _mm_storeu_si128 (at, _mm_or_si128 (blendedEven, _mm_slli_epi16 (blendedOdd, 8)));
    }

    return i;
}
#endif

/** The software renderer keeps its state stack protected; a pointer to the
    member, formed in a derived class, may be applied to any renderer. */
struct StateAccess : juce::LowLevelGraphicsSoftwareRenderer
{
    static SavedState& current (juce::LowLevelGraphicsSoftwareRenderer& renderer)
    {
        return *(renderer.*(&StateAccess::stack));
    }
};

/** The renderer's solid-colour filler for ARGB pixels, with the runs blended by
    SolidFill::blendLine. */
class SolidColourFiller
{
public:
    SolidColourFiller (const juce::Image::BitmapData& destination, juce::PixelARGB colour)
        : data (destination), source (colour)
    {
    }

    void setEdgeTableYPos (int y) noexcept { line = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y)); }

    void handleEdgeTablePixel (int x, int alphaLevel) const noexcept { pixel (x)->blend (source, (juce::uint32) alphaLevel); }

    void handleEdgeTablePixelFull (int x) const noexcept { pixel (x)->blend (source); }

    void handleEdgeTableLine (int x, int width, int alphaLevel) const noexcept
    {
        auto colour = source;
        colour.multiplyAlpha (alphaLevel);
        run (pixel (x), colour, width);
    }

    void handleEdgeTableLineFull (int x, int width) const noexcept { run (pixel (x), source, width); }

private:
    juce::PixelARGB* pixel (int x) const noexcept { return line + x; }

    void run (juce::PixelARGB* pixels, juce::PixelARGB colour, int width) const noexcept
    {
        if (colour.getAlpha() >= 0xff)
            replaceLine (pixels, colour, width);
        else
            SolidFill::blendLine (pixels, colour, width, vectors);
    }

    const juce::Image::BitmapData& data;
    const juce::PixelARGB source;
    const SolidFill::Vectors vectors = SolidFill::widestVectors();
    juce::PixelARGB* line = nullptr;
};

/** The renderer's current state when the context is JUCE's software renderer
    drawing into ARGB pixels and its clip is not empty; otherwise null, and
    Graphics does what is asked (nothing, for an empty clip). */
SavedState* softwareArgbState (juce::Graphics& g)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());

    if (renderer == nullptr)
        return nullptr;

    auto& state = StateAccess::current (*renderer);
    return state.clip != nullptr && state.image.getFormat() == juce::Image::ARGB ? &state : nullptr;
}
} // namespace

void SolidFill::fillPath (juce::Graphics& g, const juce::Path& path)
{
    auto* target = softwareArgbState (g);

    if (target == nullptr || path.isEmpty() || ! target->fillType.isColour())
    {
        g.fillPath (path);
        return;
    }

    auto& state = *target;

    // From here on, what SavedStateBase::fillPath and fillShape do for a colour.
    const auto transform = state.transform.getTransformWith ({});
    const auto clipBounds = state.clip->getClipBounds();

    if (! path.getBoundsTransformed (transform).getSmallestIntegerContainer().intersects (clipBounds))
        return;

    const Regions::Base::Ptr unclipped (*new Regions::EdgeTableRegion (clipBounds, path, transform));
    const auto shape = state.clip->applyClipTo (unclipped);

    if (shape == nullptr)
        return;

    const auto colour = state.fillType.colour.getPixelARGB();
    const juce::Image::BitmapData pixels (state.image, juce::Image::BitmapData::readWrite);
    const auto* region = dynamic_cast<const Regions::EdgeTableRegion*> (shape.get());

    if (region == nullptr || pixels.pixelStride != (int) sizeof (juce::PixelARGB))
    {
        shape->fillAllWithColour (state, colour, false);
        return;
    }

    SolidColourFiller filler (pixels, colour);
    region->edgeTable.iterate (filler);
}

void SolidFill::fillAll (juce::Graphics& g, juce::Colour colour)
{
    auto* target = softwareArgbState (g);
    const auto* region = target != nullptr ? dynamic_cast<const Regions::RectangleListRegion*> (target->clip.get()) : nullptr;

    if (region == nullptr || ! colour.isOpaque() || target->transform.isRotated)
    {
        g.fillAll (colour);
        return;
    }

    auto& state = *target;

    // From here on, what the renderer's fillAll does: the clip's bounds in user
    // space, taken back to the device as a whole rectangle, meet each clip rectangle.
    const auto bounds = state.getClipBounds();
    const auto area = state.transform.isOnlyTranslated ? state.transform.translated (bounds)
                                                       : state.transform.transformed (bounds);
    const juce::Image::BitmapData pixels (state.image, juce::Image::BitmapData::readWrite);

    if (pixels.pixelStride != (int) sizeof (juce::PixelARGB))
    {
        g.fillAll (colour);
        return;
    }

    const auto pixel = colour.getPixelARGB();

    for (const auto& rectangle : region->clip)
    {
        const auto part = rectangle.getIntersection (area);

        for (auto y = part.getY(); y < part.getBottom(); ++y)
            replaceLine (reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (part.getX(), y)), pixel, part.getWidth());
    }
}

SolidFill::Vectors SolidFill::widestVectors() noexcept
{
#if ZELKOR_SOLID_FILL_AVX2
    static const auto hasAvx2 = __builtin_cpu_supports ("avx2") != 0;

    if (hasAvx2)
        return Vectors::avx2;
#endif

    return ZELKOR_SOLID_FILL_SSE2 ? Vectors::sse2 : Vectors::none;
}

void SolidFill::blendLine (juce::PixelARGB* pixels, juce::PixelARGB colour, int count, Vectors vectors) noexcept
{
    auto i = 0;

#if ZELKOR_SOLID_FILL_AVX2
    if (vectors == Vectors::avx2)
        i = blendEightAtATime (pixels, colour, count);
#endif

#if ZELKOR_SOLID_FILL_SSE2
    if (vectors != Vectors::none)
        i = blendFourAtATime (pixels, colour, i, count);
#endif

    for (; i < count; ++i)
        pixels[i].blend (colour);
}
} // namespace zelkor
