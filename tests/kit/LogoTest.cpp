/*
 * Tests the Logo component, which splits a vector drawing into letters and an unlit base. For the
 * embedded wordmark the letters are four emblem corners followed by one entry per name glyph. Logo
 * paints each letter by blending its resting colour toward its hover accent by a fade value, and
 * maps pointer positions through the placement transform to at most one hover target. The fixture
 * sizes the embedded wordmark and converts drawing points to component pixels with the same
 * transform Logo uses. The LogoRules tests build small SVG drawings to exercise grouping, padded
 * hit areas, fallbacks and empty input, checking paths, areas, hover flags and rendered snapshots.
 */
#include "Logo.h"
#include "Palette.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace
{
using zelkor::Logo;

// Full alpha and a zero green channel, which is what isLit keys on; pixels that carry any green
// count as resting instead.
const juce::Colour lit { 0xffff0000 };

// Builds a mouse event at a component-local position, with zero pressure, orientation, rotation
// and tilt. The same point and time serve as the mouse-down values, and clicks lets the
// double-click test pass 2.
juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, position, now, clicks, false);
}

// The Logo constructors below receive the raw pointer, so the drawing must outlive the Logo built
// from it.
std::unique_ptr<juce::Drawable> drawingFrom (const char* svg)
{
    return juce::Drawable::createFromImageData (svg, std::strlen (svg));
}

// Counts the separate outlines in a path by counting startNewSubPath elements; a block with a
// counter gives 2.
int subPathCount (const juce::Path& path)
{
    int count = 0;

    for (juce::Path::Iterator it (path); it.next();)
        count += it.elementType == juce::Path::Iterator::startNewSubPath ? 1 : 0;

    return count;
}

// Scale 1 and clipping to local bounds, so image pixel (x, y) is component coordinate (x, y).
juce::Image render (Logo& logo)
{
    return logo.createComponentSnapshot (logo.getLocalBounds(), true, 1.0f);
}

/** Bounds of the pixels for which the predicate holds; empty if none. */
template <typename Predicate>
juce::Rectangle<int> pixelBounds (const juce::Image& image, Predicate&& predicate)
{
    // JUCE's getUnion returns the other rectangle when one side is empty, so the first matching
    // pixel becomes the bounds exactly and an image with no match returns empty.
    juce::Rectangle<int> bounds;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (predicate (image.getPixelAt (x, y)))
                bounds = bounds.getUnion ({ x, y, 1, 1 });

    return bounds;
}

bool isLit (juce::Colour pixel)
{
    return pixel.getAlpha() > 0 && pixel.getGreen() == 0;
}

bool isResting (juce::Colour pixel)
{
    return pixel.getAlpha() > 0 && pixel.getGreen() > 0;
}

// Hover target flags in letter order, for comparison with onlyTarget or an all-false vector.
std::vector<bool> targets (const Logo& logo)
{
    std::vector<bool> result;

    for (const auto& letter : logo.letters)
        result.push_back (letter->hover.target);

    return result;
}

// The expected pattern when exactly one letter is targeted; index must be below count.
std::vector<bool> onlyTarget (size_t count, size_t index)
{
    std::vector<bool> result (count, false);
    result[index] = true;
    return result;
}

//==============================================================================
// The embedded wordmark: the emblem between "ZELKOR" and "VANTRY".
class LogoWordmark : public testing::Test
{
protected:
    // Emblem corners come first in logo.letters, so name glyph i is letters[markLetters + i].
    static constexpr size_t markLetters = 4;
    static constexpr const char* name = "ZELKORVANTRY";
    // The first six glyphs of name lie left of the emblem and the rest lie right of it.
    static constexpr size_t firstWordLetters = 6;

    LogoWordmark()
    {
        // The height follows the art's aspect ratio, so the drawing fills the 960-pixel width with
        // no spare margin; art of 100 by 20 units gives 960 by 192.
        logo.setSize (960, juce::roundToInt (960.0f * logo.artBounds.getHeight() / logo.artBounds.getWidth()));
    }

    // Recomputes the drawing-to-component mapping from the Logo's own placement and art bounds;
    // the pixel checks rely on this matching what Logo uses to paint and hit test.
    juce::AffineTransform transform() const
    {
        return logo.placement.getTransformToFit (logo.artBounds, logo.getLocalBounds().toFloat());
    }

    juce::Point<float> onScreen (juce::Point<float> drawingPoint) const
    {
        return drawingPoint.transformedBy (transform());
    }

    // The emblem's extent in drawing units: the base joined with the four corner paths.
    juce::Rectangle<float> markBounds() const
    {
        auto bounds = logo.base.getBounds();

        for (size_t i = 0; i < markLetters; ++i)
            bounds = bounds.getUnion (logo.letters[i]->path.getBounds());

        return bounds;
    }

    void moveTo (juce::Point<float> drawingPoint)
    {
        logo.mouseMove (mouseAt (logo, onScreen (drawingPoint)));
    }

    // Built from a colour alone, so the Logo uses its embedded drawing, unlike the LogoRules
    // tests, which pass one.
    Logo logo { zelkor::Palette::text };
};

TEST_F (LogoWordmark, TakesTheEmblemApartIntoFourCornersAroundAnUnlitCentre)
{
    ASSERT_EQ (logo.letters.size(), markLetters + std::strlen (name));

    const auto mark = markBounds();
    const auto centre = mark.getCentre();

    EXPECT_NEAR (mark.getWidth() / mark.getHeight(), 1.0f, 0.05f);
    ASSERT_FALSE (logo.base.isEmpty());
    EXPECT_LT (logo.base.getBounds().getCentre().getDistanceFrom (centre), 0.01f * mark.getWidth());

    // Quadrant order is 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right: the low bit
    // selects right and the high bit selects bottom.
    for (size_t quadrant = 0; quadrant < markLetters; ++quadrant)
    {
        const auto& letter = *logo.letters[quadrant];
        const auto letterCentre = letter.path.getBounds().getCentre();

        EXPECT_EQ (letterCentre.x > centre.x, quadrant % 2 == 1) << quadrant;
        EXPECT_EQ (letterCentre.y > centre.y, quadrant >= 2) << quadrant;
        EXPECT_GE (subPathCount (letter.path), 2) << "a corner of the emblem is made of several pieces";
    }
}

TEST_F (LogoWordmark, TakesTheNameApartIntoOneLetterPerGlyphWithItsCounters)
{
    ASSERT_EQ (logo.letters.size(), markLetters + std::strlen (name));

    // The glyphs with a counter: O, R, A and R again.
    const std::array<int, 12> expectedPieces { 1, 1, 1, 1, 2, 2, 1, 2, 1, 1, 2, 1 };
    const auto mark = markBounds();
    // Starts at the lowest float so the first glyph passes the left-to-right check.
    auto previousLeft = -std::numeric_limits<float>::max();

    for (size_t i = 0; i < expectedPieces.size(); ++i)
    {
        const auto bounds = logo.letters[markLetters + i]->path.getBounds();
        const auto glyph = juce::String::charToString ((juce::juce_wchar) name[i]);

        EXPECT_EQ (subPathCount (logo.letters[markLetters + i]->path), expectedPieces[i]) << glyph;
        EXPECT_GT (bounds.getX(), previousLeft) << glyph;
        previousLeft = bounds.getX();

        // Whole-glyph bounds must clear the emblem's bounds on the proper side, not just the
        // glyph's centre.
        if (i < firstWordLetters)
            EXPECT_LT (bounds.getRight(), mark.getX()) << glyph << " belongs to the word left of the emblem";
        else
            EXPECT_GT (bounds.getX(), mark.getRight()) << glyph << " belongs to the word right of the emblem";
    }
}

TEST_F (LogoWordmark, RestsInOneColourWithCountersLeftOpen)
{
    const auto image = render (logo);
    const auto painted = pixelBounds (image, [] (juce::Colour c) { return c.getAlpha() > 0; });
    const auto fullyCovered = pixelBounds (image, [] (juce::Colour c) { return c == zelkor::Palette::text; });

    // With every fade value at rest, no pixel may show an accent.
    EXPECT_TRUE (pixelBounds (image, isLit).isEmpty());
    EXPECT_FALSE (fullyCovered.isEmpty());
    // Because the fixture height follows the aspect ratio, painting reaches both side edges within
    // a pixel of antialiasing.
    EXPECT_LE (std::abs (painted.getX()), 1);
    EXPECT_LE (std::abs (painted.getRight() - image.getWidth()), 1);

    // Index 4 of the name is the O; the centre of its bounds falls inside its counter, which must
    // stay transparent.
    const size_t letterO = markLetters + 4;
    const auto counter = onScreen (logo.letters[letterO]->path.getBounds().getCentre()).roundToInt();
    EXPECT_EQ (image.getPixelAt (counter.x, counter.y).getAlpha(), 0) << "the counter of the O is a hole";
}

TEST_F (LogoWordmark, PaintsALetterInItsAccentByItsFadeValueAndNeverTheCentre)
{
    // Every letter at full accent, so any remaining resting pixel can only come from the base.
    for (const auto& letter : logo.letters)
    {
        letter->hover.accent = lit;
        letter->hover.value = 1.0f;
    }

    auto image = render (logo);
    const auto centre = onScreen (logo.base.getBounds().getCentre()).roundToInt();
    const auto baseOnScreen = logo.base.getBounds().transformedBy (transform()).getSmallestIntegerContainer().expanded (1);

    EXPECT_EQ (image.getPixelAt (centre.x, centre.y), zelkor::Palette::text) << "the emblem's centre stays unlit";
    // The base's box is widened by one pixel for antialiasing; all resting-coloured pixels must
    // fit inside it.
    EXPECT_TRUE (baseOnScreen.contains (pixelBounds (image, isResting)));

    for (const auto& letter : logo.letters)
        letter->hover.value = 0.0f;

    // Glyph index 3 of the name is the K.
    const size_t letterK = markLetters + 3;
    logo.letters[letterK]->hover.value = 1.0f;
    image = render (logo);

    const auto litPixels = pixelBounds (image, isLit);
    const auto letterOnScreen = logo.letters[letterK]->path.getBounds().transformedBy (transform()).getSmallestIntegerContainer().expanded (1);
    EXPECT_FALSE (litPixels.isEmpty());
    // With only the K faded in, every lit pixel must fall within its one-pixel-widened screen box.
    EXPECT_TRUE (letterOnScreen.contains (litPixels));

    // At 0.5 the letter's fill matches interpolatedWith exactly; antialiased edges differ, so only
    // some pixels are expected to match.
    logo.letters[letterK]->hover.value = 0.5f;
    image = render (logo);
    const auto halfway = zelkor::Palette::text.interpolatedWith (lit, 0.5f);
    const auto halfwayPixels = pixelBounds (image, [&] (juce::Colour c) { return c == halfway; });
    EXPECT_TRUE (letterOnScreen.contains (halfwayPixels));
    EXPECT_FALSE (halfwayPixels.isEmpty());
}

TEST_F (LogoWordmark, PointerOnALetterLightsThatLetterAlone)
{
    for (size_t i = 0; i < logo.letters.size(); ++i)
    {
        moveTo (logo.letters[i]->area.getCentre());
        EXPECT_EQ (targets (logo), onlyTarget (logo.letters.size(), i)) << "letter " << i;
    }

    // Leaving the component clears every target.
    logo.mouseExit (mouseAt (logo, {}));
    EXPECT_EQ (targets (logo), std::vector<bool> (logo.letters.size(), false));
}

TEST_F (LogoWordmark, PointerBetweenWordAndEmblemLightsNothing)
{
    const auto lastOfFirstWord = logo.letters[markLetters + firstWordLetters - 1]->area;
    moveTo (lastOfFirstWord.getCentre());
    ASSERT_TRUE (logo.letters[markLetters + firstWordLetters - 1]->hover.target);

    // The x is midway between the padded hit area of the first word's last glyph and the emblem's
    // left edge, at that glyph's height, so no area covers it and the earlier target must be
    // dropped.
    const auto gap = juce::Point<float> ((lastOfFirstWord.getRight() + markBounds().getX()) / 2.0f, lastOfFirstWord.getCentreY());
    moveTo (gap);

    EXPECT_EQ (targets (logo), std::vector<bool> (logo.letters.size(), false));
}

TEST_F (LogoWordmark, PointerOverTheUnlitCentreLightsNothing)
{
    // The base is not a letter, and its centre lies outside every corner's hit area.
    moveTo (logo.base.getBounds().getCentre());

    EXPECT_EQ (targets (logo), std::vector<bool> (logo.letters.size(), false));
}

TEST_F (LogoWordmark, MovingOnHandsTheHighlightToTheNextLetterInAFreshColour)
{
    const size_t first = markLetters + 1;
    const size_t second = markLetters + 2;

    moveTo (logo.letters[first]->area.getCentre());
    // The first letter's accent is captured while it is still the target.
    const auto firstAccent = logo.letters[first]->hover.accent;
    moveTo (logo.letters[second]->area.getCentre());

    EXPECT_FALSE (logo.letters[first]->hover.target);
    EXPECT_EQ (logo.letters[first]->hover.accent, firstAccent) << "fades back from its own colour";
    EXPECT_TRUE (logo.letters[second]->hover.target);
    EXPECT_EQ (logo.letters[second]->hover.accent.getAlpha(), 255);
    // The new target's hover.seconds is expected to be set to 0.3.
    EXPECT_DOUBLE_EQ (logo.letters[second]->hover.seconds, 0.3);
}

TEST_F (LogoWordmark, PlacementDecidesWhereTheDrawingSitsAndWhereItIsHit)
{
    const auto opaque = [] (juce::Colour c) { return c.getAlpha() > 0; };
    const auto art = logo.artBounds;

    // One size with room to the sides, one with room above and below.
    for (const auto size : { juce::Point<int> (3000, 300), juce::Point<int> (800, 300) })
    {
        logo.setSize (size.x, size.y);
        const auto width = (float) size.x;
        const auto height = (float) size.y;
        // A fit scale uses the smaller of the two ratios, so one axis is filled and the other has
        // slack; the two sizes put the slack on different axes.
        const auto scale = std::min (width / art.getWidth(), height / art.getHeight());
        // The vertical offset when the drawing is centred vertically, which both placements share.
        const auto top = (height - art.getHeight() * scale) / 2.0f;

        logo.setPlacement (juce::RectanglePlacement::centred);
        const auto centred = pixelBounds (render (logo), opaque);
        EXPECT_NEAR ((float) centred.getX(), (width - art.getWidth() * scale) / 2.0f, 1.5f) << size.toString();
        EXPECT_NEAR ((float) centred.getY(), top, 1.5f) << size.toString();

        logo.setPlacement (juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid);
        const auto leftAligned = pixelBounds (render (logo), opaque);
        EXPECT_NEAR ((float) leftAligned.getX(), 0.0f, 1.5f) << size.toString();
        EXPECT_NEAR ((float) leftAligned.getRight(), art.getWidth() * scale, 1.5f) << size.toString();
        EXPECT_NEAR ((float) leftAligned.getY(), top, 1.5f) << size.toString();

        const auto firstLetter = logo.letters[markLetters]->area.getCentre();
        // The pointer is mapped by hand with the left-aligned placement, so hit testing must
        // follow the placement set last, not the centred one.
        logo.mouseMove (mouseAt (logo, { (firstLetter.x - art.getX()) * scale, top + (firstLetter.y - art.getY()) * scale }));
        EXPECT_EQ (targets (logo), onlyTarget (logo.letters.size(), markLetters)) << size.toString();
    }
}

TEST_F (LogoWordmark, DoubleClickCallsItsCallbackIfThereIsOne)
{
    // With no callback set this must do nothing; only the second double click is counted.
    logo.mouseDoubleClick (mouseAt (logo, {}, 2));

    int calls = 0;
    logo.onDoubleClick = [&] { ++calls; };
    logo.mouseDoubleClick (mouseAt (logo, {}, 2));

    EXPECT_EQ (calls, 1);
}

TEST_F (LogoWordmark, RendersAtTwiceTheAboutPanelSize)
{
    constexpr int height = 64;
    constexpr int margin = 24;
    constexpr float scale = 2.0f;
    // At height 64 the width follows the art's aspect ratio, so the component holds the drawing
    // exactly.
    logo.setSize (juce::roundToInt ((float) height * logo.artBounds.getWidth() / logo.artBounds.getHeight()), height);

    // The image covers the logo plus a 24-pixel margin on each side, all doubled by scale.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) (logo.getWidth() + 2 * margin) * scale),
                       juce::roundToInt ((float) (height + 2 * margin) * scale), true);
    {
        juce::Graphics g (image);
        g.fillAll (zelkor::Palette::background);
        // Scaling first and then translating by the scaled margin puts the component origin at
        // (48, 48) in the image.
        g.addTransform (juce::AffineTransform::scale (scale).translated ((float) margin * scale, (float) margin * scale));
        logo.paintEntireComponent (g, false);
    }

    // The drawn pixels must sit on the margin within two pixels on all four sides, which shows the
    // drawing fills the component at 2x.
    const auto drawn = pixelBounds (image, [] (juce::Colour c) { return c != zelkor::Palette::background; });
    EXPECT_NEAR (drawn.getX(), margin * scale, 2.0);
    EXPECT_NEAR (drawn.getRight(), image.getWidth() - margin * scale, 2.0);
    EXPECT_NEAR (drawn.getY(), margin * scale, 2.0);
    EXPECT_NEAR (drawn.getBottom(), image.getHeight() - margin * scale, 2.0);

    // HPF_TEST_OUTPUT_DIR must be defined at build time. The PNG is written for inspection; the
    // old file is deleted first because FileOutputStream appends to an existing file.
    const auto file = juce::File (HPF_TEST_OUTPUT_DIR).getChildFile ("logo.png");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
}

//==============================================================================
// Small drawings that show each rule on its own. Units are pixels: the
// component is sized so that one drawing unit is ten pixels.

// The name first this time: four blocks whose padded areas overlap at x = 28,
// a block with a counter (even-odd), an "i" whose dot sits apart from its
// stem, and two blocks kerned into each other by less than the overlap rule.
// The mark follows: four corners and a small centre square. A bare move-to
// adds nothing.
constexpr const char* wordmarkOfBlocks = R"(<svg xmlns="http://www.w3.org/2000/svg">
  <path fill-rule="evenodd" d="M20 0L28 0L28 10L20 10Z M22 2L26 2L26 8L22 8Z M28.1 0L36.1 0L36.1 10L28.1 10Z
    M38 3L40 3L40 10L38 10Z M38 0L40 0L40 2L38 2Z M42 0L50 0L50 10L42 10Z M49 0L57 0L57 10L49 10Z"/>
  <path d="M30 30"/>
  <path d="M0 0L4 0L4 4L0 4Z M6 0L10 0L10 4L6 4Z M0 6L4 6L4 10L0 10Z M6 6L10 6L10 10L6 10Z M4.5 4.5L5.5 4.5L5.5 5.5L4.5 5.5Z"/>
</svg>)";

TEST (LogoRules, GroupsTheNameByOverlapAndTheMarkByQuadrant)
{
    const auto drawing = drawingFrom (wordmarkOfBlocks);
    // The first path is grouped by overlap and the last by quadrant, even though the mark comes
    // after the name.
    Logo logo (juce::Colours::white, drawing.get());

    // The bare move-to at (30, 30) adds nothing to the art bounds.
    EXPECT_EQ (logo.artBounds, juce::Rectangle<float> (0.0f, 0.0f, 57.0f, 10.0f));
    ASSERT_EQ (logo.letters.size(), 9u);

    // Corners come first, then name letters left to right. The 42 and 49 blocks overlap by one
    // unit yet stay separate letters, while the i's dot and stem join into one.
    const std::array<juce::Rectangle<float>, 9> expectedBounds { {
        { 0, 0, 4, 4 }, { 6, 0, 4, 4 }, { 0, 6, 4, 4 }, { 6, 6, 4, 4 },
        { 20, 0, 8, 10 }, { 28.1f, 0, 8, 10 }, { 38, 0, 2, 10 }, { 42, 0, 8, 10 }, { 49, 0, 8, 10 } } };
    const std::array<int, 9> expectedPieces { 1, 1, 1, 1, 2, 1, 2, 1, 1 };

    for (size_t i = 0; i < expectedBounds.size(); ++i)
    {
        const auto bounds = logo.letters[i]->path.getBounds();
        EXPECT_NEAR (bounds.getX(), expectedBounds[i].getX(), 1.0e-4f) << i;
        EXPECT_NEAR (bounds.getY(), expectedBounds[i].getY(), 1.0e-4f) << i;
        EXPECT_NEAR (bounds.getWidth(), expectedBounds[i].getWidth(), 1.0e-4f) << i;
        EXPECT_NEAR (bounds.getHeight(), expectedBounds[i].getHeight(), 1.0e-4f) << i;
        EXPECT_EQ (subPathCount (logo.letters[i]->path), expectedPieces[i]) << i;

        // Padded by 0.02 of the drawing's height on every side.
        EXPECT_NEAR (logo.letters[i]->area.getX(), expectedBounds[i].getX() - 0.2f, 1.0e-4f) << i;
        EXPECT_NEAR (logo.letters[i]->area.getWidth(), expectedBounds[i].getWidth() + 0.4f, 1.0e-4f) << i;
    }

    // The five-outline path yields four corner letters, and its small centre square becomes the
    // base rather than a letter.
    EXPECT_EQ (logo.base.getBounds(), juce::Rectangle<float> (4.5f, 4.5f, 1.0f, 1.0f));
    EXPECT_FALSE (logo.letters[4]->path.isUsingNonZeroWinding()) << "letters keep the name's winding rule";

    // 570 by 100 pixels for 57 by 10 units gives exactly ten pixels per unit on both axes.
    logo.setSize (570, 100);
    const auto image = render (logo);
    // Pixel (240, 50) is drawing point (24, 5), inside the counter spanning 22 to 26 by 2 to 8.
    EXPECT_EQ (image.getPixelAt (240, 50).getAlpha(), 0) << "the counter stays a hole";
    // Pixel (210, 50) is drawing point (21, 5), on the block's solid rim.
    EXPECT_EQ (image.getPixelAt (210, 50), juce::Colours::white);
}

TEST (LogoRules, WhereTwoPaddedAreasOverlapTheNearerCentreWins)
{
    const auto drawing = drawingFrom (wordmarkOfBlocks);
    Logo logo (juce::Colours::white, drawing.get());
    logo.setSize (570, 100);

    struct Case
    {
        float x;
        std::optional<size_t> letter;
    };

    // The first block's area ends at 28.2, the second's begins at 27.9; their
    // centres are at 24 and 32.1.
    const Case cases[] = { { 278.5f, 4 }, { 280.0f, 4 }, { 281.0f, 5 }, { 282.5f, 5 }, { 50.0f, std::nullopt }, { 370.0f, std::nullopt } };

    // Pixel x over ten gives drawing x. At 27.85 only the first area applies. At 28.0 both apply
    // and the distances are 4 versus 4.1, so the first wins; at 28.1 they are 4.1 versus 4.0, so
    // the second wins. 28.25 is past the first area's end. 5.0 hits the base. 37.0 falls between
    // 36.3 and 37.8, where no area reaches.
    for (const auto& c : cases)
    {
        logo.mouseMove (mouseAt (logo, { c.x, 50.0f }));
        EXPECT_EQ (targets (logo), c.letter ? onlyTarget (logo.letters.size(), *c.letter) : std::vector<bool> (logo.letters.size(), false))
            << "pointer at x = " << c.x;
    }
}

TEST (LogoRules, AnyOtherNumberOfOutlinesIsOneLetter)
{
    const auto drawing = drawingFrom (R"(<svg xmlns="http://www.w3.org/2000/svg">
      <path d="M0 0L10 0L10 10L0 10Z"/><path d="M20 0L60 0L60 10L20 10Z"/><path d="M70 0L80 0L80 10L70 10Z"/></svg>)");
    Logo logo (juce::Colours::white, drawing.get());
    logo.setSize (800, 100);

    // The drawing has three outlines rather than the five the mark rule needs, so everything forms
    // a single letter with no base.
    ASSERT_EQ (logo.letters.size(), 1u);
    EXPECT_EQ (subPathCount (logo.letters[0]->path), 3);
    EXPECT_TRUE (logo.base.isEmpty());

    // 800 by 100 over 80 by 10 units gives a scale of 10, so x 750 is drawing x 75 inside the
    // third rectangle, which still belongs to letter 0.
    logo.mouseMove (mouseAt (logo, { 750.0f, 50.0f }));
    EXPECT_TRUE (logo.letters[0]->hover.target);
}

TEST (LogoRules, ADrawingWithoutAreaShowsAndLightsNothing)
{
    // A vertical line: a letter of no width, in a drawing with nothing to fit.
    const auto drawing = drawingFrom (R"(<svg xmlns="http://www.w3.org/2000/svg"><path d="M5 0L5 10"/></svg>)");
    Logo logo (juce::Colours::white, drawing.get());
    logo.setSize (100, 50);

    ASSERT_EQ (logo.letters.size(), 1u);
    // A zero-width line gives empty art bounds, so there is no fit transform to paint or hit test
    // with.
    EXPECT_TRUE (logo.artBounds.isEmpty());

    for (const auto point : { juce::Point<float> (5.0f, 5.0f), juce::Point<float> (50.0f, 25.0f) })
    {
        logo.mouseMove (mouseAt (logo, point));
        EXPECT_FALSE (logo.letters[0]->hover.target) << point.toString();
    }

    EXPECT_TRUE (pixelBounds (render (logo), [] (juce::Colour c) { return c.getAlpha() > 0; }).isEmpty());
}

TEST (LogoRules, WithoutADrawingThereIsNothingToDrawOrLight)
{
    Logo logo (juce::Colours::white, nullptr);
    logo.setSize (100, 50);

    EXPECT_TRUE (logo.letters.empty());
    EXPECT_TRUE (logo.artBounds.isEmpty());

    // A move with no letters must be harmless.
    logo.mouseMove (mouseAt (logo, { 5.0f, 5.0f }));
    EXPECT_TRUE (pixelBounds (render (logo), [] (juce::Colour c) { return c.getAlpha() > 0; }).isEmpty());
}
} // namespace
