#include "InfoButton.h"

#include "LookAndFeel.h"
#include "Palette.h"
#include "../support/ComponentProbe.h"

#include <gtest/gtest.h>

using zelkor::Palette;

namespace
{
class InfoButtonTest : public testing::Test
{
protected:
    InfoButtonTest()
    {
        host.setBounds (100, 100, 60, 40);
        host.addAndMakeVisible (button);
        button.setBounds (20, 10, 17, 17);
        button.onClick = [this] { ++clicks; };
    }

    juce::Component host;
    zelkor::InfoButton button;
    probe::OnDesktop window { host };
    int clicks = 0;
};
} // namespace

TEST_F (InfoButtonTest, ReleaseInsideClicksAndOutsideDoesNot)
{
    button.mouseUp (probe::mouseAt (button, 8.0f, 8.0f));
    EXPECT_EQ (clicks, 1);

    for (const auto& [x, y] : { std::pair { 17.0f, 8.0f }, { 8.0f, -1.0f }, { -3.0f, 8.0f }, { 30.0f, 30.0f } })
        button.mouseUp (probe::mouseAt (button, x, y));

    EXPECT_EQ (clicks, 1);
}

TEST_F (InfoButtonTest, ReleaseWithoutCallbackIsHarmless)
{
    button.onClick = nullptr;
    button.mouseUp (probe::mouseAt (button, 8.0f, 8.0f));
    EXPECT_EQ (clicks, 0);
}

TEST_F (InfoButtonTest, IsAnAccessibleHandCursorButton)
{
    EXPECT_EQ (button.getTitle(), "About");
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST_F (InfoButtonTest, HoverFollowsThePointer)
{
    button.mouseEnter (probe::mouseAt (button, 8.0f, 8.0f));
    EXPECT_TRUE (button.hover.target);
    button.mouseExit (probe::mouseAt (button, 30.0f, 8.0f));
    EXPECT_FALSE (button.hover.target);
}

TEST_F (InfoButtonTest, DrawsARingWithTheMarkCentredByItsOutline)
{
    // A wide button: the circle is centred in it, s = 20.
    button.setSize (40, 20);
    constexpr float scale = 4.0f;
    const auto image = probe::render (button, scale);
    const auto centre = juce::Point<float> (20.0f, 10.0f) * scale;

    // The ring passes through the left, right, top and bottom of the 18-pixel circle.
    for (const auto& offset : { juce::Point<float> (-9.0f, 0.0f), { 9.0f, 0.0f }, { 0.0f, -9.0f }, { 0.0f, 9.0f } })
    {
        const auto p = (centre + offset * scale).roundToInt();
        EXPECT_GT (probe::countNear (image, { p.x - 2, p.y - 2, 4, 4 }, Palette::icon, 10), 0) << offset.toString();
    }

    // Nothing outside the circle.
    EXPECT_TRUE (probe::inkBounds (image, juce::Rectangle<int> (0, 0, 9, 20) * 4, 0).isEmpty());
    EXPECT_TRUE (probe::inkBounds (image, juce::Rectangle<int> (31, 0, 9, 20) * 4, 0).isEmpty());

    // The question mark, inside the ring, is centred on the circle's centre.
    const auto inside = juce::Rectangle<float> (10.0f, 10.0f).withCentre ({ 20.0f, 10.0f }) * scale;
    const auto mark = probe::inkBounds (image, inside.toNearestInt());
    ASSERT_FALSE (mark.isEmpty());
    EXPECT_NEAR (mark.toFloat().getCentreX(), centre.x, 1.5f);
    EXPECT_NEAR (mark.toFloat().getCentreY(), centre.y, 1.5f);
    EXPECT_GT (mark.getHeight(), mark.getWidth());
}

TEST_F (InfoButtonTest, HoverTintsRingAndMarkTowardTheAccent)
{
    zelkor::LookAndFeel lookAndFeel;
    lookAndFeel.hueProvider = [] { return 0.0f; };
    button.setLookAndFeel (&lookAndFeel);
    button.hover.value = 1.0f;

    const auto image = probe::render (button, 4.0f);
    button.setLookAndFeel (nullptr);

    const auto accent = lookAndFeel.accent();
    EXPECT_GT (probe::countNear (image, { 0, 0, 68, 68 }, accent, 10), 0);
    EXPECT_EQ (probe::countNear (image, { 0, 0, 68, 68 }, Palette::icon, 10), 0);
}
