/*
 * Checks InfoButton, a small round button drawn as a ring holding a question mark. Clicks go
 * through DesktopMouse on a real window, and onClick must fire only when the press and the release
 * both land inside. Its hover fade's target follows the pointer. Renders at 4x check where the
 * ring and mark fall, and that full hover swaps the icon colour for the look-and-feel accent.
 */
#include "InfoButton.h"

#include "LookAndFeel.h"
#include "Palette.h"
#include "support/Pixels.h"
#include "support/DesktopMouse.h"

#include <gtest/gtest.h>

using zelkor::Palette;
using testsupport::countLike;
using testsupport::DesktopMouse;
using testsupport::inkBounds;
using testsupport::renderOver;

namespace
{
// The button sits at (20, 10) in its window; its centre is at (28.5, 18.5).
const juce::Point<float> centre { 28.5f, 18.5f };

// A plain host holds the button at (20, 10), 17 by 17, so it covers x 20..37 and y 10..27 of the
// host, with onClick counting into clicks. Tests size the host before DesktopMouse opens it.
class InfoButtonTest : public testing::Test
{
protected:
    InfoButtonTest()
    {
        host.addAndMakeVisible (button);
        button.setBounds (20, 10, 17, 17);
        button.onClick = [this] { ++clicks; };
    }

    juce::Component host;
    zelkor::InfoButton button;
    int clicks = 0;
};
} // namespace

TEST_F (InfoButtonTest, ClickInsideCallsOnClick)
{
    host.setSize (60, 40);
    DesktopMouse mouse (host);

    mouse.click (centre);
    EXPECT_EQ (clicks, 1);
}

TEST_F (InfoButtonTest, ReleaseOutsideAfterPressingInsideDoesNotClick)
{
    host.setSize (60, 40);
    DesktopMouse mouse (host);

    // Each point lies just past the button: x 37.5 is right of its right edge at 37, y 5 is above
    // its top at 10, and (50, 35) is away to the lower right.
    for (const auto outside : { juce::Point<float> (37.5f, 18.5f), { 28.5f, 5.0f }, { 50.0f, 35.0f } })
    {
        mouse.pause();
        mouse.press (centre);
        mouse.dragTo (outside);
        mouse.release (outside);
    }

    EXPECT_EQ (clicks, 0);
}

TEST_F (InfoButtonTest, ReleaseWithoutCallbackIsHarmless)
{
    host.setSize (60, 40);
    DesktopMouse mouse (host);
    // With onClick cleared, the release must not call the empty std::function, since calling one
    // throws std::bad_function_call.
    button.onClick = nullptr;

    mouse.click (centre);
    EXPECT_EQ (clicks, 0);
}

TEST_F (InfoButtonTest, IsAnAccessibleHandCursorButton)
{
    EXPECT_EQ (button.getTitle(), "About");
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST_F (InfoButtonTest, HoverFollowsThePointer)
{
    host.setSize (60, 40);
    DesktopMouse mouse (host);

    mouse.moveTo (centre);
    EXPECT_TRUE (button.hover.target);
    mouse.moveTo ({ 5.0f, 5.0f });
    EXPECT_FALSE (button.hover.target);
}

TEST_F (InfoButtonTest, DrawsARingWithTheMarkCentredByItsOutline)
{
    // A wide button: the circle is centred in it, s = 20.
    button.setSize (40, 20);
    constexpr float scale = 4.0f;
    // Drawn at 4x over the background colour, each logical pixel becomes a 4 by 4 block, and the
    // circle's centre (20, 10) sits at (80, 40) in the image.
    const auto image = renderOver (button, Palette::background, scale);
    const auto centre = juce::Point<float> (20.0f, 10.0f) * scale;

    // The ring passes through the left, right, top and bottom of the 18-pixel circle.
    for (const auto& offset : { juce::Point<float> (-9.0f, 0.0f), { 9.0f, 0.0f }, { 0.0f, -9.0f }, { 0.0f, 9.0f } })
    {
        // Each probe is a 4 by 4 image-pixel square around one of the ring's four extreme points.
        // At least one pixel there must be within tolerance 10 of the icon colour.
        const auto p = (centre + offset * scale).roundToInt();
        EXPECT_GT (countLike (image, { p.x - 2, p.y - 2, 4, 4 }, Palette::icon, 10), 0) << offset.toString();
    }

    // Nothing outside the circle.
    EXPECT_TRUE (inkBounds (image, juce::Rectangle<int> (0, 0, 9, 20) * 4, Palette::background, 0).isEmpty());
    EXPECT_TRUE (inkBounds (image, juce::Rectangle<int> (31, 0, 9, 20) * 4, Palette::background, 0).isEmpty());

    // The question mark, inside the ring, is centred on the circle's centre.
    const auto inside = juce::Rectangle<float> (10.0f, 10.0f).withCentre ({ 20.0f, 10.0f }) * scale;
    const auto mark = inkBounds (image, inside.toNearestInt(), Palette::background);
    ASSERT_FALSE (mark.isEmpty());
    EXPECT_NEAR (mark.toFloat().getCentreX(), centre.x, 1.5f);
    EXPECT_NEAR (mark.toFloat().getCentreY(), centre.y, 1.5f);
    // A question mark is taller than it is wide.
    EXPECT_GT (mark.getHeight(), mark.getWidth());
}

TEST_F (InfoButtonTest, HoverTintsRingAndMarkTowardTheAccent)
{
    zelkor::LookAndFeel lookAndFeel;
    // A fixed hue of 0 makes accent() deterministic. Setting the value straight to 1 gives the
    // fully hovered look without running the fade.
    lookAndFeel.hueProvider = [] { return 0.0f; };
    button.setLookAndFeel (&lookAndFeel);
    button.hover.value = 1.0f;

    const auto image = renderOver (button, Palette::background, 4.0f);
    // Detached before lookAndFeel goes out of scope, since the fixture's button outlives it.
    button.setLookAndFeel (nullptr);

    const auto accent = lookAndFeel.accent();
    // The 17-pixel button at 4x fills 68 by 68, so the whole image is searched.
    EXPECT_GT (countLike (image, { 0, 0, 68, 68 }, accent, 10), 0);
    EXPECT_EQ (countLike (image, { 0, 0, 68, 68 }, Palette::icon, 10), 0);
}
