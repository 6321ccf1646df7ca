/*
 * Tests zelkor::SlopeSelector against the real processor's slope parameter, which has the choices
 * 0 to 2. The fixture binds a selector to the parameter, sets slope 1, sizes the selector to the
 * panel's 120 x 87, records every onChange index and listens on the processor as a host would.
 * Parameter updates reach selected and onChange before setSlope returns. A click on another
 * segment goes back out as one gesture and one change. The remaining tests check indexAt's
 * geometry, hover targets and where paint draws, using pixel helpers at 2x scale.
 */
#include "SlopeSelector.h"

#include "LookAndFeel.h"
#include "Palette.h"
#include "PluginProcessor.h"
#include "support/Pixels.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

using zelkor::Palette;
using testsupport::brightest;
using testsupport::countLike;
using testsupport::countWhere;
using testsupport::inkBounds;
using testsupport::looksLike;
using testsupport::mouseEventAt;
using testsupport::renderOver;

namespace
{
/** Counts what the host would hear of the slope parameter. */
struct HostSpy : juce::AudioProcessorListener
{
    // Counts the value changes and gesture starts the processor passes on; processor-wide changes
    // are ignored.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }

    int changes = 0;
    int gestures = 0;
};

// At the panel's control size the row is centred: segments at x 8, 44, 80, y 17..45.
constexpr int panelWidth = 120;
// The bottom 24 rows are the caption. The 28-high row is centred in the 63 rows above, (87 - 52) /
// 2 rounded down to 17, and the 32-wide segments step by 36 from x 8.
constexpr int panelHeight = 87;

class SlopeSelectorTest : public testing::Test
{
protected:
    SlopeSelectorTest()
    {
        setSlope (1);
        selector.setSize (panelWidth, panelHeight);
        selector.onChange = [this] (int index) { reported.push_back (index); };
        processor.addListener (&host);
    }

    // host is destroyed before processor, so it has to be removed here first.
    ~SlopeSelectorTest() override { processor.removeListener (&host); }

    // Maps an index to the parameter's normalised value; the selector sees the update before this
    // returns.
    void setSlope (int index) { slope.setValueNotifyingHost (slope.convertTo0to1 ((float) index)); }

    // Declared before slope and selector, which are built from it in declaration order.
    FilterAudioProcessor processor;
    juce::RangedAudioParameter& slope = *processor.parameters.getParameter ("slope");
    zelkor::SlopeSelector selector { slope };
    HostSpy host;
    std::vector<int> reported;
};
} // namespace

TEST_F (SlopeSelectorTest, TakesTheParameterBeforeTheConstructorReturns)
{
    // A new selector must read 2 when it is constructed, not wait for the next change.
    setSlope (2);
    zelkor::SlopeSelector fresh (slope);
    EXPECT_EQ (fresh.selected, 2);
}

TEST_F (SlopeSelectorTest, FollowsEveryUpdateOfTheParameter)
{
    setSlope (0);
    setSlope (2);
    // Setting 2 again still reports, so onChange fires on every update, not only when the index
    // changes.
    setSlope (2);

    EXPECT_EQ (selector.selected, 2);
    EXPECT_EQ (reported, (std::vector<int> { 0, 2, 2 }));
}

TEST (SlopeSelector, RoundsAndClampsValuesOutsideTheChoices)
{
    juce::AudioParameterFloat wide (juce::ParameterID { "wide", 1 }, "Wide", { -1.0f, 3.0f }, 0.0f);
    zelkor::SlopeSelector selector (wide);

    // Values round to the nearest index, then clamp to 0..2: 2.9 rounds to 3 and clamps to 2, and
    // -0.7 rounds to -1 and clamps to 0.
    const std::pair<float, int> cases[] { { 1.6f, 2 }, { 1.4f, 1 }, { 0.3f, 0 }, { -0.7f, 0 }, { -1.0f, 0 }, { 2.9f, 2 }, { 3.0f, 2 } };

    for (const auto& [value, expected] : cases)
    {
        wide.setValueNotifyingHost (wide.convertTo0to1 (value));
        EXPECT_EQ (selector.selected, expected) << "value " << value;
    }
}

TEST_F (SlopeSelectorTest, FindsSegmentsAndGaps)
{
    // (39, 44) is segment 0's last pixel on both axes. x 40..43 and 76..79 are gaps, and x below 8
    // or from 112 are margins. y 16 and 45 lie just outside the row, and y 75 is in the caption.
    const std::pair<juce::Point<int>, int> cases[] {
        { { 8, 17 }, 0 }, { { 39, 44 }, 0 }, { { 40, 30 }, -1 }, { { 43, 30 }, -1 },
        { { 44, 30 }, 1 }, { { 75, 30 }, 1 }, { { 76, 30 }, -1 }, { { 80, 30 }, 2 },
        { { 111, 30 }, 2 }, { { 112, 30 }, -1 }, { { 7, 30 }, -1 }, { { 50, 16 }, -1 },
        { { 50, 45 }, -1 }, { { 50, 75 }, -1 },
    };

    for (const auto& [point, expected] : cases)
        EXPECT_EQ (selector.indexAt (point), expected) << point.toString();
}

TEST_F (SlopeSelectorTest, BelowTheCaptionHeightSegmentsStayWhereTheyWouldBeAt24)
{
    // At 20 high the selector lays out as if it were 24 high, so the row extends above the top
    // edge.
    selector.setSize (panelWidth, 20);

    // top = (24 - 52) / 2 = -14: the segments span y -14..13.
    EXPECT_EQ (selector.indexAt ({ 8, -14 }), 0);
    EXPECT_EQ (selector.indexAt ({ 8, 13 }), 0);
    EXPECT_EQ (selector.indexAt ({ 8, 14 }), -1);
}

TEST_F (SlopeSelectorTest, ClickOnAnotherSegmentAsksTheHostOnce)
{
    // (10, 20) is in segment 0 while segment 1 is selected.
    selector.mouseDown (mouseEventAt (selector, 10.0f, 20.0f));

    EXPECT_EQ (host.gestures, 1);
    EXPECT_EQ (host.changes, 1);
    EXPECT_EQ (selector.selected, 0);
    EXPECT_EQ (juce::roundToInt (slope.convertFrom0to1 (slope.getValue())), 0);
    EXPECT_EQ (reported, (std::vector<int> { 0 }));
}

TEST_F (SlopeSelectorTest, ClicksOnTheSelectedSegmentGapsAndCaptionSendNothing)
{
    // In order: the selected segment, the gap after segment 0, the gap before segment 2, the
    // caption and the left margin.
    for (const auto& [x, y] : { std::pair { 60.0f, 30.0f }, { 42.0f, 30.0f }, { 78.5f, 20.0f }, { 60.0f, 75.0f }, { 2.0f, 30.0f } })
        selector.mouseDown (mouseEventAt (selector, x, y));

    EXPECT_EQ (host.gestures, 0);
    EXPECT_EQ (host.changes, 0);
    EXPECT_TRUE (reported.empty());
}

TEST_F (SlopeSelectorTest, HoverFollowsThePointerAcrossSegmentsAndGaps)
{
    selector.mouseMove (mouseEventAt (selector, 90.0f, 30.0f));
    EXPECT_FALSE (selector.hovers[0].target);
    EXPECT_FALSE (selector.hovers[1].target);
    EXPECT_TRUE (selector.hovers[2].target);

    selector.mouseMove (mouseEventAt (selector, 78.0f, 30.0f));
    for (const auto& hover : selector.hovers)
        EXPECT_FALSE (hover.target);

    selector.mouseMove (mouseEventAt (selector, 50.0f, 30.0f));
    // mouseExit must clear the hover state after a move that ended in a gap.
    selector.mouseExit (mouseEventAt (selector, 50.0f, 30.0f));
    for (const auto& hover : selector.hovers)
        EXPECT_FALSE (hover.target);
}

TEST_F (SlopeSelectorTest, DrawsSegmentsGapsAndCaption)
{
    constexpr float scale = 2.0f;
    const auto image = renderOver (selector, Palette::background, scale);
    // Segment rectangles in image pixels at the 2x render scale.
    const auto segment = [] (int i) { return juce::Rectangle<int> (8 + 36 * i, 17, 32, 28) * 2; };

    // Only the selected segment has a background: a strip along its top, clear
    // of the rounded corners and the label, is surface there and empty elsewhere.
    const auto topStrip = [&] (int i) { return segment (i).withTrimmedLeft (8).withTrimmedRight (8).withHeight (8); };
    // Every pixel of the selected segment's strip matches surface exactly.
    EXPECT_EQ (countLike (image, topStrip (1), Palette::surface, 0), topStrip (1).getWidth() * 8);
    EXPECT_TRUE (looksLike (brightest (image, segment (1), Palette::background), Palette::strong, 8));

    for (int i : { 0, 2 })
    {
        EXPECT_TRUE (inkBounds (image, topStrip (i), Palette::background, 0).isEmpty()) << i;
        EXPECT_TRUE (looksLike (brightest (image, segment (i), Palette::background), Palette::muted, 4)) << i;
    }

    // The gaps, the margins and the band between segments and caption stay empty.
    for (const auto gap : { juce::Rectangle<int> (40, 0, 4, 63), { 76, 0, 4, 63 }, { 0, 0, 8, 63 }, { 112, 0, 8, 63 }, { 0, 45, 120, 18 } })
        EXPECT_TRUE (inkBounds (image, gap * 2, Palette::background, 0).isEmpty()) << gap.toString();

    // The caption, "12 dB/oct", is drawn in strong in the bottom 24 pixels.
    const auto caption = juce::Rectangle<int> (0, 63, 120, 24) * 2;
    EXPECT_GT (countLike (image, caption, Palette::strong), 0);
}

TEST_F (SlopeSelectorTest, CaptionShowsTheParameterText)
{
    const auto captionWidth = [this]
    {
        return inkBounds (renderOver (selector, Palette::background, 2.0f), juce::Rectangle<int> (0, 63, 120, 24) * 2, Palette::background).getWidth();
    };

    setSlope (0);
    const auto six = captionWidth();
    setSlope (2);
    const auto twentyFour = captionWidth();

    // "24 dB/oct" is one digit wider than "6 dB/oct".
    EXPECT_GT (twentyFour, six + 6);
    EXPECT_LT (twentyFour, six + 24);
}

TEST_F (SlopeSelectorTest, HoveredSegmentTurnsTowardTheAccent)
{
    zelkor::LookAndFeel lookAndFeel;
    lookAndFeel.hueProvider = [] { return 0.0f; }; // a red accent, about (242, 90, 90)
    selector.setLookAndFeel (&lookAndFeel);
    // Full hover on segment 2 only, set directly instead of through animation.
    selector.hovers[2].value = 1.0f;

    const auto image = renderOver (selector, Palette::background, 2.0f);
    const auto reddish = [] (juce::Colour c) { return c.getRed() > c.getGreen() + 80; };

    EXPECT_GT (countWhere (image, juce::Rectangle<int> (80, 17, 32, 28) * 2, reddish), 0);
    // x 0..79 holds segments 0 and 1, which must show no red.
    EXPECT_EQ (countWhere (image, juce::Rectangle<int> (0, 0, 80, 87) * 2, reddish), 0);

    // Detaches the local look-and-feel before it is destroyed at the end of the test.
    selector.setLookAndFeel (nullptr);
}
