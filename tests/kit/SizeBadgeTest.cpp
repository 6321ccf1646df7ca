/*
 * Tests zelkor::SizeBadge on its own, calling timerCallback by hand instead of waiting for a
 * timer. update takes the editor area, the scale and whether to show. It sets the text and bounds,
 * and only when showing does it restart a 30-tick hold at full alpha. After the hold, each tick
 * lowers alpha by a ninth, and the tenth fade tick hides the badge.
 */
#include "SizeBadge.h"

#include "support/Pixels.h"

#include <gtest/gtest.h>

namespace
{
using zelkor::SizeBadge;

const juce::Colour background { 0xff1d1e20 };
// Palette::surface brightened by 0.15.
const juce::Colour pill { 0xff424345 };

// Wraps the UTF-8 literals so they compare as the same characters the badge produces.
juce::String expectedText (const char* utf8)
{
    return juce::String (juce::CharPointer_UTF8 (utf8));
}

void tick (SizeBadge& badge, int ticks)
{
    for (auto i = 0; i < ticks; ++i)
        badge.timerCallback();
}

TEST (SizeBadgeTest, TextAndPlacementFollowTheEditorArea)
{
    struct Case
    {
        juce::Rectangle<int> area;
        float scale;
        const char* text;
    };

    // The percent is the scale times 100, rounded: 1.5625 gives 156 and 641 / 640 gives 100. The
    // badge is 22 high, ends 22 from the area's right and 6 from its bottom, and is as wide as its
    // 12-point text plus 16.
    const Case cases[] {
        { { 0, 0, 960, 654 }, 1.5f, "150 %  \xc2\xb7  960 \xc3\x97 654" },
        { { 0, 0, 480, 327 }, 0.75f, "75 %  \xc2\xb7  480 \xc3\x97 327" },
        { { 0, 0, 1280, 872 }, 2.0f, "200 %  \xc2\xb7  1280 \xc3\x97 872" },
        { { 0, 0, 1000, 500 }, 1.5625f, "156 %  \xc2\xb7  1000 \xc3\x97 500" },
        { { 0, 0, 641, 437 }, 641.0f / 640.0f, "100 %  \xc2\xb7  641 \xc3\x97 437" },
    };

    for (const auto& c : cases)
    {
        SizeBadge badge;
        badge.update (c.area, c.scale, true);
        const auto bounds = badge.getBounds();
        const auto textWidth = juce::Font (12.0f).getStringWidthFloat (badge.text);

        EXPECT_EQ (badge.text, expectedText (c.text));
        EXPECT_EQ (bounds.getRight(), c.area.getRight() - 22) << c.text;
        EXPECT_EQ (bounds.getBottom(), c.area.getBottom() - 6) << c.text;
        EXPECT_EQ (bounds.getHeight(), 22) << c.text;
        EXPECT_NEAR ((float) bounds.getWidth(), textWidth + 16.0f, 2.0f) << c.text;
    }
}

TEST (SizeBadgeTest, HoldsThirtyTicksThenGoesOnTheTenthFadeTick)
{
    SizeBadge badge;
    badge.update ({ 0, 0, 640, 436 }, 1.0f, true);
    EXPECT_TRUE (badge.isVisible());

    // Ticks 1 to 30 are the hold.
    tick (badge, 30);
    EXPECT_EQ (badge.alpha, 1.0f) << "one second at full opacity";

    tick (badge, 1);
    // Tick 31 is the first fade step: 1 - 1/9.
    EXPECT_NEAR (badge.alpha, 8.0f / 9.0f, 1.0e-5f);

    tick (badge, 8);
    EXPECT_TRUE (badge.isVisible()) << "nine single-precision ninths leave a remainder";
    EXPECT_LT (badge.alpha, 0.01f);

    tick (badge, 1);
    EXPECT_FALSE (badge.isVisible());
    EXPECT_EQ (badge.alpha, 0.0f);
}

TEST (SizeBadgeTest, ANewResizeDuringTheFadeRestartsTheHold)
{
    SizeBadge badge;
    badge.update ({ 0, 0, 640, 436 }, 1.0f, true);
    // 30 hold ticks plus 5 fade ticks, so alpha is 4/9 when the new update arrives.
    tick (badge, 35);
    ASSERT_LT (badge.alpha, 1.0f);

    badge.update ({ 0, 0, 960, 654 }, 1.5f, true);
    EXPECT_EQ (badge.alpha, 1.0f);
    tick (badge, 30);
    EXPECT_EQ (badge.alpha, 1.0f);
    tick (badge, 10);
    EXPECT_FALSE (badge.isVisible());
}

TEST (SizeBadgeTest, UpdateWithoutShowMovesTheBadgeSilently)
{
    SizeBadge hidden;
    hidden.update ({ 0, 0, 480, 327 }, 0.75f, false);
    EXPECT_FALSE (hidden.isVisible());
    EXPECT_EQ (hidden.alpha, 0.0f);
    EXPECT_EQ (hidden.text, expectedText ("75 %  \xc2\xb7  480 \xc3\x97 327"));

    SizeBadge shown;
    shown.update ({ 0, 0, 640, 436 }, 1.0f, true);
    tick (shown, 33);
    // After 33 ticks alpha is 6/9. The silent update moves the badge to the new area but leaves
    // the hold count and alpha unchanged.
    shown.update ({ 0, 0, 960, 654 }, 1.5f, false);
    EXPECT_TRUE (shown.isVisible());
    EXPECT_EQ (shown.holdTicks, 0) << "a silent update keeps the fade going";
    EXPECT_NEAR (shown.alpha, 6.0f / 9.0f, 1.0e-5f);
    EXPECT_EQ (shown.getBounds().getRight(), 960 - 22);
}

TEST (SizeBadgeTest, PaintsAPillThatFadesWithItsAlpha)
{
    SizeBadge badge;
    badge.update ({ 0, 0, 640, 436 }, 1.0f, true);

    auto image = testsupport::renderOver (badge, background);
    // (2, 11) is inside the pill's left end, at mid-height of its 22 rows and left of the text.
    EXPECT_TRUE (testsupport::looksLike (image.getPixelAt (2, 11), pill, 1));

    auto brightest = 0.0f;

    for (auto x = 0; x < image.getWidth(); ++x)
        brightest = std::max (brightest, image.getPixelAt (x, 11).getBrightness());

    EXPECT_GT (brightest, 0.7f) << "the text is drawn in the strong colour";

    // 30 hold ticks plus 4 fade ticks give alpha 5/9.
    tick (badge, 34);
    image = testsupport::renderOver (badge, background);
    // Alpha 5/9 over the background.
    EXPECT_TRUE (testsupport::looksLike (image.getPixelAt (2, 11), juce::Colour (0xff323335), 2));
}

TEST (SizeBadgeTest, NeverTakesMouseClicks)
{
    SizeBadge badge;
    // Both start true, so the checks show that the call cleared them.
    bool self = true, children = true;
    badge.getInterceptsMouseClicks (self, children);

    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}
} // namespace
