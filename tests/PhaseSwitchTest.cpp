/*
 * Checks the phase-view switch on its own. The fixture sizes it to just fit its last label plus
 * two pixels and records every mode its onChange callback asks for. clickAt sends a single mouse
 * release at an exact float position while a chosen mode is shown. The tests check the label and
 * track geometry from layout(), which mode each position asks for in each shown mode, releases at
 * the edges and outside, and where the thumb and colours land in renders magnified over the
 * background.
 */
#include "PluginEditor.h"

#include "LookAndFeel.h"
#include "Palette.h"
#include "support/Pixels.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <optional>

using zelkor::Palette;
using testsupport::countLike;
using testsupport::countWhere;
using testsupport::inkBounds;
using testsupport::mouseEventAt;
using testsupport::renderOver;

namespace
{
class PhaseSwitchTest : public testing::Test
{
protected:
    // Layout is read once here. Width is the MIX label's right end rounded up, plus two pixels.
    // The 16-pixel height puts the default click row, y = 8, in the middle.
    PhaseSwitchTest()
    {
        layout = phaseSwitch.layout();
        phaseSwitch.setSize ((int) std::ceil (layout.mixX + layout.mixWidth) + 2, 16);
        // Requests are only collected, never applied, so mode stays wherever clickAt put it and
        // each case starts from a known mode.
        phaseSwitch.onChange = [this] (int wanted) { requests.push_back (wanted); };
    }

    /** The mode a release at x asks for in the given mode, if any. */
    std::optional<int> clickAt (int mode, float x, float y = 8.0f)
    {
        // Setting mode directly and clearing requests makes every call independent of earlier
        // cases.
        phaseSwitch.mode = mode;
        requests.clear();
        // Only a release is sent, with no press before it, so the mode chosen must come from the
        // release position alone.
        phaseSwitch.mouseUp (mouseEventAt (phaseSwitch, { x, y }));

        // At most one request may come from a release. nullopt means it asked for nothing, for
        // example on the title or on the third of the track already shown.
        EXPECT_LE (requests.size(), 1u);
        EXPECT_EQ (phaseSwitch.mode, mode) << "only the owner moves the switch";
        return requests.empty() ? std::nullopt : std::optional<int> (requests.front());
    }

    PhaseSwitch phaseSwitch;
    // Zeroed until the constructor fills it from layout().
    PhaseSwitch::Layout layout {};
    std::vector<int> requests;
};

// One third of the 44-pixel track, about 14.67 pixels. The cases aim at the middle of each third
// and at 0.05 pixels either side of the splits.
constexpr float third = 44.0f / 3.0f;
} // namespace

TEST_F (PhaseSwitchTest, LayoutSpacesLabelsAndTrack)
{
    EXPECT_GT (layout.filterWidth, 10.0f);
    EXPECT_GT (layout.filterWidth, layout.mixWidth);
    // The track follows FILTER after a 9-pixel gap, and MIX follows the 44-pixel track after
    // another 9 pixels.
    EXPECT_FLOAT_EQ (layout.trackX, layout.filterX + layout.filterWidth + 9.0f);
    EXPECT_FLOAT_EQ (layout.mixX, layout.trackX + 44.0f + 9.0f);

    // The title's measured width, which its ink stays within, ends 13 pixels
    // before "FILTER" begins.
    const auto image = renderOver (phaseSwitch, Palette::background, 4.0f);
    // Title ink is searched in the 4x image left of FILTER, stopping one design pixel short of
    // FILTER's start so that label ink is left out.
    const auto title = inkBounds (image, juce::Rectangle<int> (0, 0, juce::roundToInt (layout.filterX * 4.0f) - 4, 64), Palette::background);
    // Back in design units, the title must end between 3.5 pixels before and 0.5 after filterX -
    // 13. With filterX = 60 that is 43.5 to 47.5.
    EXPECT_LE ((float) title.getRight() / 4.0f, layout.filterX - 13.0f + 0.5f);
    EXPECT_GE ((float) title.getRight() / 4.0f, layout.filterX - 13.0f - 3.5f);
}

TEST_F (PhaseSwitchTest, ClickMapDependsOnTheShownMode)
{
    const auto filterLabel = layout.filterX + 5.0f;
    const auto mixLabel = layout.mixX + 3.0f;
    const auto right = (float) phaseSwitch.getWidth() - 0.5f;
    const auto title = layout.filterX - 5.0f;
    const auto margin = layout.filterX - 4.0f;
    const auto leftThird = layout.trackX + 0.5f * third;
    const auto middleThird = layout.trackX + 1.5f * third;
    const auto rightThird = layout.trackX + 2.5f * third;

    struct Case
    {
        int mode;
        float x;
        std::optional<int> wanted;
    };

    // Each row is shown mode, x, request. The shown choice's label or third asks for 0 (off), and
    // the other side asks for its own mode. The shown third and the title ask for nothing. filterX
    // - 4 still counts as FILTER, while filterX - 5 is title.
    const Case cases[] {
        { 1, filterLabel, 0 }, { 1, margin, 0 }, { 1, leftThird, std::nullopt }, { 1, middleThird, 0 },
        { 1, rightThird, 2 }, { 1, mixLabel, 2 }, { 1, title, std::nullopt },
        { 2, mixLabel, 0 }, { 2, right, 0 }, { 2, rightThird, std::nullopt }, { 2, filterLabel, 1 },
        { 2, leftThird, 1 },
        { 0, filterLabel, 1 }, { 0, middleThird, std::nullopt }, { 0, mixLabel, 2 }, { 0, 1.0f, std::nullopt },
        // Thirds of the track split at 14.67 pixels.
        { 0, layout.trackX + third - 0.05f, 1 }, { 0, layout.trackX + third + 0.05f, std::nullopt },
        { 0, layout.trackX + 2.0f * third + 0.05f, 2 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (clickAt (c.mode, c.x), c.wanted) << "mode " << c.mode << " x " << c.x;
}

// A release is placed by its exact position: the switch's width follows the
// font's text widths, and a position rounded to whole pixels would put the last
// half pixel inside or outside depending on the width (halves round to even).
TEST_F (PhaseSwitchTest, ReleaseInTheLastHalfPixelCountsWhateverTheWidth)
{
    const auto width = phaseSwitch.getWidth();

    // With width 100, x = 99.5 rounds to even 100, which is outside. With width 101, 100.5 rounds
    // to 100, which is inside. Trying both parities catches any rounding of the position.
    for (const auto w : { width, width + 1 })
    {
        phaseSwitch.setSize (w, 16);
        EXPECT_EQ (clickAt (2, (float) w - 0.5f), 0) << "width " << w;
        EXPECT_EQ (clickAt (1, (float) w - 0.25f), 2) << "width " << w;
    }
}

TEST_F (PhaseSwitchTest, ReleasesOutsideAskForNothing)
{
    const auto w = (float) phaseSwitch.getWidth();

    // The points are just above the MIX label (y = -1), at the bottom edge y = 16, at x = width
    // and at x = -1. All are outside, so even mode 0, where MIX would ask for 2, hears nothing.
    for (const auto& [x, y] : { std::pair { layout.mixX + 3.0f, -1.0f }, { layout.mixX + 3.0f, 16.0f }, { w, 8.0f }, { -1.0f, 8.0f } })
        EXPECT_EQ (clickAt (0, x, y), std::nullopt) << x << ", " << y;
}

TEST_F (PhaseSwitchTest, ThumbShowsTheMode)
{
    constexpr float scale = 4.0f;
    // The track in 4x image pixels, rounded outward, so thumb ink is searched only there.
    const auto track = (juce::Rectangle<float> (layout.trackX, 0.0f, 44.0f, 16.0f) * scale).getSmallestIntegerContainer();

    // Thumb centres: FILTER left, off in the middle, MIX right.
    for (const auto& [mode, centre] : { std::pair { 1, 8.0f }, { 0, 22.0f }, { 2, 36.0f } })
    {
        phaseSwitch.mode = mode;
        const auto thumb = inkBounds (renderOver (phaseSwitch, Palette::background, scale), track, Palette::background, 60);
        // Expected thumb centres are 22 ± 14 into the track, vertically at 8, with the thumb about
        // 10 pixels wide.
        EXPECT_NEAR (thumb.toFloat().getCentreX() / scale, layout.trackX + centre, 0.5f) << mode;
        EXPECT_NEAR (thumb.toFloat().getCentreY() / scale, 8.0f, 0.5f) << mode;
        EXPECT_NEAR ((float) thumb.getWidth() / scale, 10.0f, 1.0f) << mode;
    }
}

TEST_F (PhaseSwitchTest, ChosenLabelIsStrongAndHoverTintsBoth)
{
    constexpr float scale = 3.0f;
    const auto area = [&] (float x, float width)
    {
        return (juce::Rectangle<float> (x, 0.0f, width, 16.0f) * scale).getSmallestIntegerContainer();
    };
    // Two spare pixels past each label's measured width catch antialiased ink at its right edge.
    const auto filter = area (layout.filterX, layout.filterWidth + 2.0f);
    const auto mix = area (layout.mixX, layout.mixWidth + 2.0f);

    // With MIX shown, only MIX is strong and FILTER is drawn muted.
    phaseSwitch.mode = 2;
    auto image = renderOver (phaseSwitch, Palette::background, scale);
    EXPECT_GT (countLike (image, mix, Palette::strong), 0);
    EXPECT_EQ (countLike (image, filter, Palette::strong, 30), 0);
    EXPECT_GT (countLike (image, filter, Palette::muted), 0);

    // A local look-and-feel with hue 0 makes the hover tint red, which reddish detects. It is
    // detached before it goes out of scope.
    zelkor::LookAndFeel lookAndFeel;
    lookAndFeel.hueProvider = [] { return 0.0f; };
    phaseSwitch.setLookAndFeel (&lookAndFeel);
    // Hover is set straight to full, so the render shows the end of the hover fade.
    phaseSwitch.hover.value = 1.0f;
    image = renderOver (phaseSwitch, Palette::background, scale);
    phaseSwitch.setLookAndFeel (nullptr);

    const auto reddish = [] (juce::Colour c) { return c.getRed() > c.getGreen() + 80; };
    EXPECT_GT (countWhere (image, filter, reddish), 0);
    EXPECT_GT (countWhere (image, mix, reddish), 0);
    EXPECT_EQ (countWhere (image, area (0.0f, layout.filterX), reddish), 0) << "the title never tints";
}

TEST_F (PhaseSwitchTest, HoverCoversTheWholeSwitch)
{
    // Entering at x = 1, on the title, still sets the hover target, and leaving past the left edge
    // clears it.
    phaseSwitch.mouseEnter (mouseEventAt (phaseSwitch, { 1.0f, 8.0f }));
    EXPECT_TRUE (phaseSwitch.hover.target);
    phaseSwitch.mouseExit (mouseEventAt (phaseSwitch, { -1.0f, 8.0f }));
    EXPECT_FALSE (phaseSwitch.hover.target);
}
