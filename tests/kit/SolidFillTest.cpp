/*
 * Proves that zelkor::SolidFill paints the same bits as juce::Graphics. Each FillCase pairs a
 * Scene, a shape filled by either route, with a Context that first transforms, clips or opens a
 * layer. fillWith runs the case on seeded noise, once per route, and the parameterised test
 * compares every pixel. The cases cover six scenes, ten contexts and three alphas on ARGB, plus
 * RGB and single-channel images. Two further tests check fills that must change nothing, and
 * compare blendLine with PixelARGB::blend at each vector level the machine supports.
 */
#include "SolidFill.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace
{
constexpr int imageWidth = 160;
constexpr int imageHeight = 120;

/** Premultiplied ARGB noise, opaque or not, so that every blend meets many different pixels. */
juce::Image noiseImage (juce::Image::PixelFormat format, int seed)
{
    juce::Image image (format, imageWidth, imageHeight, true);
    juce::Random random (seed);

    for (int y = 0; y < imageHeight; ++y)
        for (int x = 0; x < imageWidth; ++x)
        {
            // About half the pixels are opaque; the rest may have any alpha, including 0.
            const auto alpha = random.nextBool() ? (juce::uint8) 255 : (juce::uint8) random.nextInt (256);
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                                  (juce::uint8) random.nextInt (256), alpha));
        }

    return image;
}

/** Spectrum-like: a closed area under a jagged line, one point per pixel column. */
juce::Path jaggedArea (int seed)
{
    juce::Random random (seed);
    juce::Path path;
    path.startNewSubPath (8.0f, 60.0f);

    // 141 points from x 9 to 149, with y between 20 and 100.
    for (auto x = 9.0f; x < 150.0f; x += 1.0f)
        path.lineTo (x, 20.0f + 80.0f * random.nextFloat());

    // The bottom edge at 124 is past the 120-row image, so the clip cuts it off.
    path.lineTo (150.0f, 124.0f);
    path.lineTo (8.0f, 124.0f);
    path.closeSubPath();
    return path;
}

juce::Path strokeOutline (int seed, juce::PathStrokeType::JointStyle joints, float width)
{
    juce::Random random (seed);
    juce::Path line;
    line.startNewSubPath (5.0f, 60.0f);

    // Steps of 1.7 put vertices between pixel centres, and the random wobble of up to 6 varies the
    // joint angles.
    for (auto x = 6.0f; x < 155.0f; x += 1.7f)
        line.lineTo (x, 60.0f + 40.0f * std::sin (x * 0.07f) + 6.0f * random.nextFloat());

    juce::Path outline;
    juce::PathStrokeType (width, joints, juce::PathStrokeType::rounded).createStrokedPath (outline, line);
    return outline;
}

/** Curves, a hole by even-odd winding and shapes smaller than a pixel. */
juce::Path curvesAndSpecks()
{
    juce::Path path;
    path.addEllipse (20.5f, 15.25f, 90.0f, 70.0f);
    path.addStar ({ 65.0f, 50.0f }, 7, 10.0f, 30.0f, 0.3f);
    // Even-odd filling turns the overlap of the star and the ellipse into a hole.
    path.setUsingNonZeroWinding (false);

    // Twenty 0.3 x 0.6 rectangles, each smaller than a pixel.
    for (int i = 0; i < 20; ++i)
        path.addRectangle (120.0f + (float) i * 0.37f, 10.0f + (float) i * 4.3f, 0.3f, 0.6f);

    return path;
}

/** A dashed line, as the cutoff marker draws it: thin rectangles a pixel wide. */
juce::Path dashes()
{
    juce::Path path;

    // 1-wide segments, 2 long, every 5; at x 77.3 each one covers parts of two pixel columns.
    for (auto y = 2.0f; y < 118.0f; y += 5.0f)
        path.addLineSegment ({ 77.3f, y, 77.3f, y + 2.0f }, 1.0f);

    return path;
}

/** One fill, by Graphics or by SolidFill. */
struct Scene
{
    const char* name;
    std::function<void (juce::Graphics&, juce::Colour, bool useSolidFill)> draw;
};

Scene pathScene (const char* name, std::function<juce::Path()> make)
{
    // make is called on each draw, so both routes fill a freshly built path.
    return { name, [make] (juce::Graphics& g, juce::Colour colour, bool useSolidFill)
             {
                 g.setColour (colour);

                 if (useSolidFill)
                     zelkor::SolidFill::fillPath (g, make());
                 else
                     g.fillPath (make());
             } };
}

void fillEverything (juce::Graphics& g, juce::Colour colour, bool useSolidFill)
{
    if (useSolidFill)
        zelkor::SolidFill::fillAll (g, colour);
    else
        g.fillAll (colour);
}

/** What a paint does to the context before it fills. */
struct Context
{
    const char* name;
    std::function<void (juce::Graphics&)> prepare;
    // When true, fillWith ends the layer after drawing so that the layer is composited into the
    // image.
    bool opensLayer = false;
};

struct FillCase
{
    Scene scene;
    Context context;
    juce::Colour colour;
    juce::Image::PixelFormat format;
};

void PrintTo (const FillCase& c, std::ostream* os)
{
    // Indexed by the PixelFormat enum value.
    static const char* const formats[] { "unknown", "RGB", "ARGB", "alpha" };
    *os << c.scene.name << ", " << c.context.name << ", alpha " << (int) c.colour.getAlpha() << ", "
        << formats[(int) c.format];
}

/** Fills the scene into noise through a context prepared as the case says, by
    Graphics or by SolidFill. */
juce::Image fillWith (const FillCase& c, bool useSolidFill)
{
    // Seed 7 on both calls, so the two routes start from the same pixels.
    auto image = noiseImage (c.format, 7);
    {
        juce::Graphics g (image);
        c.context.prepare (g);
        c.scene.draw (g, c.colour, useSolidFill);

        // Ending the layer inside the Graphics scope composites it before the image is returned.
        if (c.context.opensLayer)
            g.endTransparencyLayer();
    }
    return image;
}

// Compares pixel by pixel over a's size; every caller passes images of the same size.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    int count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB() ? 1 : 0;

    return count;
}

class SolidFillPixels : public testing::TestWithParam<FillCase>
{
};

TEST_P (SolidFillPixels, AreTheRenderersOwnToTheBit)
{
    const auto expected = fillWith (GetParam(), false);
    const auto actual = fillWith (GetParam(), true);

    // Not a comparison of two untouched images.
    EXPECT_GT (differingPixels (expected, noiseImage (GetParam().format, 7)), 20);
    // A single differing pixel fails the case.
    EXPECT_EQ (differingPixels (actual, expected), 0);
}

const Scene scenes[] {
    pathScene ("jagged area", [] { return jaggedArea (1); }),
    pathScene ("mitred stroke", [] { return strokeOutline (2, juce::PathStrokeType::mitered, 1.0f); }),
    pathScene ("curved stroke", [] { return strokeOutline (3, juce::PathStrokeType::curved, 1.5f); }),
    pathScene ("curves and specks", curvesAndSpecks),
    pathScene ("dashes", dashes),
    { "whole clip", fillEverything },
};

const Context contexts[] {
    { "plain", [] (juce::Graphics&) {} },
    { "offset origin", [] (juce::Graphics& g) { g.setOrigin (13, -7); } },
    { "scaled 1.25", [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (1.25f)); } },
    { "scaled 2 and offset", [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (2.0f).translated (-60.0f, -40.0f)); } },
    { "rotated", [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::rotation (0.3f, 80.0f, 60.0f)); } },
    { "clipped to a rectangle", [] (juce::Graphics& g) { g.reduceClipRegion (30, 20, 90, 70); } },
    { "clipped to two rectangles", [] (juce::Graphics& g) { g.excludeClipRegion ({ 50, 0, 20, 120 }); } },
    { "clipped to a path", [] (juce::Graphics& g)
      {
          juce::Path ellipse;
          ellipse.addEllipse (10.3f, 5.7f, 130.0f, 100.0f);
          g.reduceClipRegion (ellipse);
      } },
    { "scaled 1.5 and clipped", [] (juce::Graphics& g)
      {
          g.addTransform (juce::AffineTransform::scale (1.5f));
          g.reduceClipRegion (11, 7, 80, 50);
      } },
    { "transparency layer", [] (juce::Graphics& g) { g.beginTransparencyLayer (0.6f); }, true },
};

// 6 scenes x 10 contexts x 3 alphas make 180 ARGB cases; 2 formats x 2 scenes add 4 more, for 184
// in all.
std::vector<FillCase> fillCases()
{
    std::vector<FillCase> cases;

    for (const auto& scene : scenes)
        for (const auto& context : contexts)
            for (const auto alpha : { 0x0f, 0x73, 0xff })
                cases.push_back ({ scene, context, juce::Colour (0xff3a8fd9).withAlpha ((juce::uint8) alpha), juce::Image::ARGB });

    // Other pixel formats take the renderer's own way.
    for (const auto format : { juce::Image::RGB, juce::Image::SingleChannel })
        for (const auto& scene : { scenes[0], scenes[5] })
            cases.push_back ({ scene, contexts[0], juce::Colour (0xffd93a8f), format });

    return cases;
}

INSTANTIATE_TEST_SUITE_P (Scenes, SolidFillPixels, testing::ValuesIn (fillCases()), testsupport::ReadableCaseName());

TEST (SolidFill, EmptyClipEmptyPathAndClearColourLeaveTheImageAlone)
{
    auto image = noiseImage (juce::Image::ARGB, 3);
    const auto before = image.createCopy();
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::red);
        // In order: an empty path, a transparent fillAll, then a clip lying wholly off the image,
        // under which a real path and an opaque fill must draw nothing.
        zelkor::SolidFill::fillPath (g, {});
        zelkor::SolidFill::fillAll (g, juce::Colours::transparentBlack);
        g.reduceClipRegion (-50, -50, 10, 10);
        zelkor::SolidFill::fillPath (g, jaggedArea (1));
        zelkor::SolidFill::fillAll (g, juce::Colours::red);
    }
    EXPECT_EQ (differingPixels (image, before), 0);
}

/** Every source alpha and colour component against many destinations, each
    length from an empty line to past two of the widest blocks, with every
    instruction set this processor has. */
TEST (SolidFill, BlendLineEqualsTheScalarBlendForEverySourceAlpha)
{
    using Vectors = zelkor::SolidFill::Vectors;

    for (const auto vectors : { Vectors::none, Vectors::sse2, Vectors::avx2 })
    {
        // The enum is ordered by width, so levels above what the machine reports are skipped.
        if (vectors > zelkor::SolidFill::widestVectors())
            continue;

        static const char* const names[] { "scalar", "SSE2", "AVX2" };
        SCOPED_TRACE (names[(int) vectors]);
        juce::Random random (11);
        std::vector<juce::PixelARGB> line (21), expected (21);
        int mismatches = 0;

        for (int alpha = 0; alpha < 256; ++alpha)
            for (int trial = 0; trial < 40; ++trial)
            {
                // Premultiplied: no component above the alpha.
                const juce::PixelARGB source ((juce::uint8) alpha, (juce::uint8) random.nextInt (alpha + 1),
                                              (juce::uint8) random.nextInt (alpha + 1), (juce::uint8) random.nextInt (alpha + 1));
                // Lengths 0 to 20, each reached at least once in the 40 trials.
                const auto count = trial % (int) line.size();

                for (size_t i = 0; i < line.size(); ++i)
                {
                    line[i] = juce::PixelARGB ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                               (juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256));
                    // Entries from count onward must come back unchanged.
                    expected[i] = line[i];

                    if ((int) i < count)
                        expected[i].blend (source);
                }

                zelkor::SolidFill::blendLine (line.data(), source, count, vectors);

                for (size_t i = 0; i < line.size(); ++i)
                    mismatches += line[i].getNativeARGB() != expected[i].getNativeARGB() ? 1 : 0;
            }

        EXPECT_EQ (mismatches, 0);
    }
}
} // namespace
