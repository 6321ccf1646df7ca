/*
 * Tests the kit LookAndFeel: the colour table it installs, fonts and label placement for stock
 * controls, and the accent colour derived from its own hue or a hue provider. Pixel checks cover
 * rendered rotary sliders, the Knob, buttons, combo box, tooltips and the corner resizer.
 * Rendering goes through testsupport::renderOver onto the background colour, with comparisons by
 * looksLike within a tolerance. Expected colours are written as literals, so they must be updated
 * together with the palette.
 */
#include "Knob.h"
#include "LookAndFeel.h"

#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
using testsupport::looksLike;

// These literals must equal the palette colours the LookAndFeel installs; the rendering checks
// compare against them.
const juce::Colour background { 0xff1d1e20 };
const juce::Colour track { 0xff26272a };
const juce::Colour text { 0xffa9a9b3 };
const juce::Colour muted { 0xff6f7078 };
const juce::Colour strong { 0xffe4e4e7 };
// Palette::muted at 60 % alpha over the background.
const juce::Colour dimmed { 0xff4e4f55 };
// fromHSL (0, 0.85, 0.65): the accent of hue 0.
const juce::Colour red { 0xfff25a5a };

// Converts degrees to radians for the sin and cos calls in RotaryFixture::at.
constexpr auto degree = juce::MathConstants<float>::pi / 180.0f;

TEST (LookAndFeelTest, ConstructorSetsTheKitColours)
{
    struct Entry
    {
        int id;
        juce::uint32 argb;
    };

    const Entry table[] {
        { juce::ResizableWindow::backgroundColourId, 0xff1d1e20 },
        { juce::Slider::textBoxTextColourId, 0xffe4e4e7 },
        { juce::Slider::textBoxBackgroundColourId, 0x00000000 },
        { juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { juce::Slider::textBoxHighlightColourId, 0x806f7078 },
        { juce::Label::textColourId, 0xffa9a9b3 },
        { juce::Label::outlineWhenEditingColourId, 0x00000000 },
        { juce::TextEditor::textColourId, 0xffe4e4e7 },
        { juce::TextEditor::backgroundColourId, 0xff26272a },
        { juce::TextEditor::outlineColourId, 0x00000000 },
        { juce::TextEditor::focusedOutlineColourId, 0xff6f7078 },
        { juce::TextEditor::highlightColourId, 0x806f7078 },
        { juce::CaretComponent::caretColourId, 0xffe4e4e7 },
        { juce::ComboBox::backgroundColourId, 0xff26272a },
        { juce::ComboBox::textColourId, 0xffa9a9b3 },
        { juce::ComboBox::outlineColourId, 0x00000000 },
        { juce::ComboBox::focusedOutlineColourId, 0xff6f7078 },
        { juce::ComboBox::arrowColourId, 0xff6f7078 },
        { juce::PopupMenu::backgroundColourId, 0xff26272a },
        { juce::PopupMenu::textColourId, 0xffa9a9b3 },
        // Each channel v of the surface brightened by 0.25: 255 - (255 - v) / 1.25, truncated.
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff515254 },
        { juce::PopupMenu::highlightedTextColourId, 0xffe4e4e7 },
        { juce::TextButton::buttonColourId, 0xff26272a },
        { juce::TextButton::buttonOnColourId, 0xff26272a },
        { juce::TextButton::textColourOffId, 0xffe4e4e7 },
        { juce::TextButton::textColourOnId, 0xffe4e4e7 },
        { juce::ToggleButton::textColourId, 0xffa9a9b3 },
        { juce::ToggleButton::tickColourId, 0xffe4e4e7 },
        { juce::ToggleButton::tickDisabledColourId, 0xff6f7078 },
    };

    zelkor::LookAndFeel lookAndFeel;

    // Colours are compared as full ARGB values, so the transparent entries must also have zero
    // RGB.
    for (const auto& entry : table)
        EXPECT_EQ (lookAndFeel.findColour (entry.id), juce::Colour (entry.argb)) << "colour id 0x" << std::hex << entry.id;

    // Colour ids missing from the table must fall through to LookAndFeel_V4's defaults, checked
    // against a fresh stock instance.
    juce::LookAndFeel_V4 stock;

    for (const auto id : { (int) juce::TooltipWindow::backgroundColourId, (int) juce::Slider::thumbColourId,
                           (int) juce::ScrollBar::thumbColourId })
        EXPECT_EQ (lookAndFeel.findColour (id), stock.findColour (id)) << "colour id 0x" << std::hex << id;
}

TEST (LookAndFeelTest, AccentFollowsTheHueProviderOrTheOwnHue)
{
    zelkor::LookAndFeel lookAndFeel;
    const auto degrees = lookAndFeel.hue * 360.0f;
    EXPECT_NEAR (degrees, std::round (degrees), 1.0e-3f) << "the own hue is a whole number of degrees";
    EXPECT_GE (lookAndFeel.hue, 0.0f);
    EXPECT_LT (lookAndFeel.hue, 1.0f);

    // Hue 0 at saturation 0.85 and lightness 0.65 gives the red literal, within one step per
    // channel.
    lookAndFeel.hue = 0.0f;
    EXPECT_TRUE (looksLike (lookAndFeel.accent(), red, 1));

    auto providedHue = 0.5f;
    // A provider overrides the own hue. It captures providedHue by reference, so the next check
    // shows the value is read on every call and not cached.
    lookAndFeel.hueProvider = [&providedHue] { return providedHue; };
    EXPECT_EQ (lookAndFeel.accent(), juce::Colour::fromHSL (0.5f, 0.85f, 0.65f, 1.0f));

    providedHue = 0.25f;
    EXPECT_EQ (lookAndFeel.accent(), juce::Colour::fromHSL (0.25f, 0.85f, 0.65f, 1.0f)) << "read at every call";
}

TEST (LookAndFeelTest, AccentForUsesTheNearestLookAndFeel)
{
    zelkor::LookAndFeel lookAndFeel;
    lookAndFeel.hue = 0.0f;
    juce::Component parent, child;
    parent.addChildComponent (child);

    // With no look-and-feel set on the parent, accentFor falls back to a colour taken from the
    // default look-and-feel.
    EXPECT_EQ (zelkor::LookAndFeel::accentFor (child), juce::Colour (0xffdcdce0)) << "JUCE's default look-and-feel";

    // The child has no look-and-feel of its own, so it inherits its parent's.
    parent.setLookAndFeel (&lookAndFeel);
    EXPECT_TRUE (looksLike (zelkor::LookAndFeel::accentFor (child), red, 1));
    // Clears the parent's pointer to the local look-and-feel before the test ends.
    parent.setLookAndFeel (nullptr);
}

TEST (LookAndFeelTest, FontsOfTheStandardControls)
{
    zelkor::LookAndFeel lookAndFeel;
    juce::TextButton button;
    juce::ComboBox box;
    juce::Label label;

    const auto buttonFont = lookAndFeel.getTextButtonFont (button, 24);
    EXPECT_FLOAT_EQ (buttonFont.getHeight(), 11.0f);
    EXPECT_FLOAT_EQ (buttonFont.getExtraKerningFactor(), 0.12f);
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 13.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getComboBoxFont (box).getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (label).getHeight(), 15.0f);

    box.setSize (120, 24);
    lookAndFeel.positionComboBoxText (box, label);
    // For a 120-wide box the label starts 8 pixels in and leaves 24 on the right for the arrow:
    // 120 - 8 - 24 = 88.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (8, 0, 88, 24));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 12.0f);

    juce::Slider slider;
    // The caller owns the created text box, hence the unique_ptr.
    std::unique_ptr<juce::Label> textBox (lookAndFeel.createSliderTextBox (slider));
    EXPECT_FLOAT_EQ (textBox->getFont().getHeight(), 15.0f);
    EXPECT_EQ (textBox->getJustificationType(), juce::Justification (juce::Justification::centred));
}

/** A 100 x 100 rotary area: centre (50, 50), R = 46, arcs of radius 40.48. */
template <typename SliderType>
struct RotaryFixture
{
    // The arc runs from 5π/4 (225°) to 11π/4 (495°) over a 0 to 1 range. With no text box, the
    // rotary area fills the whole 100 by 100 slider.
    explicit RotaryFixture (double value)
    {
        lookAndFeel.hue = 0.0f;
        slider.setLookAndFeel (&lookAndFeel);
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setRotaryParameters (5.0f * juce::MathConstants<float>::pi / 4.0f,
                                    11.0f * juce::MathConstants<float>::pi / 4.0f, true);
        slider.setRange (0.0, 1.0);
        slider.setValue (value, juce::dontSendNotification);
        slider.setSize (100, 100);
    }

    ~RotaryFixture()
    {
        // Detaches the slider so it no longer refers to the fixture's look-and-feel.
        slider.setLookAndFeel (nullptr);
    }

    /** The pixel at the given distance from the centre, in degrees clockwise from twelve o'clock. */
    juce::Colour at (float degrees, float distance = 40.48f)
    {
        // Renders afresh on each call, so property and state changes made after construction show
        // up.
        const auto image = testsupport::renderOver (slider, background);
        // sin and minus cos turn clockwise-from-twelve into pixel coordinates, truncated; 270° at
        // 40.48 gives (9.52, 50), read as pixel (9, 50).
        return image.getPixelAt ((int) (50.0f + distance * std::sin (degrees * degree)),
                                 (int) (50.0f - distance * std::cos (degrees * degree)));
    }

    zelkor::LookAndFeel lookAndFeel;
    SliderType slider;
};

TEST (LookAndFeelTest, ValueArcStartsAtTheRangeStartOrAtTwelveWhenBipolar)
{
    struct Case
    {
        double value;
        bool bipolar;
        float degrees;
        juce::Colour expected;
    };

    // The arc runs from 225 to 495 degrees clockwise; the opening is at the bottom.
    const Case cases[] {
        { 0.75, false, 270.0f, text },
        { 0.75, false, 30.0f, text },
        { 0.75, false, 100.0f, track },
        { 0.75, false, 180.0f, background },
        { 0.75, true, 270.0f, track },
        { 0.75, true, 30.0f, text },
        { 0.75, true, 100.0f, track },
        { 0.25, true, 320.0f, text },
        { 0.25, true, 250.0f, track },
        { 0.25, true, 30.0f, track },
        { 0.5, false, 270.0f, text },
        { 0.5, false, 30.0f, track },
        { 0.5, true, 350.0f, track },
        { 0.5, true, 10.0f, track },
    };

    // The value arc ends at 225 + 270 × value degrees. Unipolar 0.75 fills 225° to 427.5° (67.5°),
    // so 270° and 30° are text and 100° is track. Bipolar arcs start at 360°: 0.75 fills 0° to
    // 67.5°, 0.25 fills 292.5° to 360°, and 0.5 has zero length, leaving 350° and 10° on the
    // track.
    for (const auto& c : cases)
    {
        RotaryFixture<juce::Slider> fixture (c.value);
        // The bipolar property is set after construction and is read when painting.
        fixture.slider.getProperties().set ("bipolar", c.bipolar);

        EXPECT_TRUE (looksLike (fixture.at (c.degrees), c.expected))
            << "value " << c.value << (c.bipolar ? " bipolar" : " unipolar") << " at " << c.degrees << " degrees";
    }
}

TEST (LookAndFeelTest, PointerRunsFromThirtyToSixtySixPercentOfTheRadius)
{
    RotaryFixture<juce::Slider> fixture (0.5);
    fixture.slider.getProperties().set ("bipolar", true);

    // Thirty to sixty-six percent of R = 46 is 13.8 to 30.36, so 23 lies on the pointer and 6 lies
    // short of it; bipolar 0.5 points straight up.
    EXPECT_TRUE (looksLike (fixture.at (0.0f, 23.0f), text)) << "pointer at twelve o'clock";
    EXPECT_TRUE (looksLike (fixture.at (0.0f, 6.0f), background)) << "the pointer never reaches the centre";
}

TEST (LookAndFeelTest, DisabledSliderDrawsMuted)
{
    RotaryFixture<juce::Slider> fixture (0.75);
    fixture.slider.setEnabled (false);

    EXPECT_TRUE (looksLike (fixture.at (270.0f), muted));
}

TEST (LookAndFeelTest, KnobTintsTowardTheAccentAndDimsWhenLocked)
{
    struct Case
    {
        const char* name;
        bool locked;
        std::optional<double> lockedDisplayValue;
        float hover;
        bool enabled;
        float degrees;
        float distance;
        juce::Colour expected;
    };

    const Case cases[] {
        { "resting", false, std::nullopt, 0.0f, true, 270.0f, 40.48f, text },
        { "hovered", false, std::nullopt, 1.0f, true, 270.0f, 40.48f, red },
        { "disabled and hovered", false, std::nullopt, 1.0f, false, 270.0f, 40.48f, red },
        { "locked under the mouse", true, std::nullopt, 1.0f, true, 270.0f, 40.48f, dimmed },
        { "locked and disabled", true, std::nullopt, 0.0f, false, 270.0f, 40.48f, dimmed },
        { "locked at 0: no value arc", true, 0.0, 1.0f, true, 270.0f, 40.48f, track },
        { "locked at 0: pointer at the start", true, 0.0, 1.0f, true, 225.0f, 23.0f, dimmed },
    };

    for (const auto& c : cases)
    {
        // All cases start from 0.75, so locked cases can show a display value that differs from
        // the real one.
        RotaryFixture<zelkor::Knob> fixture (0.75);
        fixture.slider.locked = c.locked;
        fixture.slider.lockedDisplayValue = c.lockedDisplayValue;
        fixture.slider.hover.value = c.hover;
        fixture.slider.setEnabled (c.enabled);

        // At hue 0 a full hover reaches red even when disabled; locking dims the arc regardless of
        // hover. A locked display value of 0 draws no value arc at 270° and puts the pointer at
        // the 225° start.
        EXPECT_TRUE (looksLike (fixture.at (c.degrees, c.distance), c.expected, 4)) << c.name;
        // Locking and the display value change only what is drawn, never the slider's value.
        EXPECT_EQ (fixture.slider.getValue(), 0.75) << c.name;
    }
}

TEST (LookAndFeelTest, ButtonsAndComboBoxesDrawOnTheSurface)
{
    zelkor::LookAndFeel lookAndFeel;
    juce::Component holder;
    // The children take the look-and-feel from holder, so the surface colours below come from the
    // kit.
    holder.setLookAndFeel (&lookAndFeel);

    juce::TextButton button;
    juce::ToggleButton toggle;
    juce::ComboBox box;

    for (auto* component : std::initializer_list<juce::Component*> { &button, &toggle, &box })
        holder.addAndMakeVisible (component);

    button.setSize (80, 24);
    toggle.setSize (100, 20);
    box.setSize (120, 24);

    EXPECT_TRUE (looksLike (testsupport::renderOver (button, background).getPixelAt (40, 2), track, 1));

    // Box of the toggle: 5.6 to 14.4; its tick when on: 7.8 to 12.2.
    EXPECT_TRUE (looksLike (testsupport::renderOver (toggle, background).getPixelAt (9, 9), track, 1));
    // Pixel (2, 9) lies left of the box, on the background.
    EXPECT_TRUE (looksLike (testsupport::renderOver (toggle, background).getPixelAt (2, 9), background, 1));
    toggle.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (looksLike (testsupport::renderOver (toggle, background).getPixelAt (9, 9), strong, 1));
    // Pixel (6, 10) lies inside the box but outside the tick, so it stays track when on.
    EXPECT_TRUE (looksLike (testsupport::renderOver (toggle, background).getPixelAt (6, 10), track, 1));

    // The arrow of a 120 x 24 box: the right square shrunk by 9.12, a triangle from y 10.56 down to 14.
    const auto comboImage = testsupport::renderOver (box, background);
    EXPECT_TRUE (looksLike (comboImage.getPixelAt (60, 3), track, 1));
    // The right square spans x 96 to 120; shrunk by 9.12 it spans 105.12 to 110.88, so x 107 at y
    // 11 lies in the arrow.
    EXPECT_TRUE (looksLike (comboImage.getPixelAt (107, 11), muted, 1));
    // y 17 is below the triangle's bottom at 14.
    EXPECT_TRUE (looksLike (comboImage.getPixelAt (107, 17), track, 1));

    holder.setLookAndFeel (nullptr);
}

TEST (LookAndFeelTest, TooltipOpensBelowRightAndFlipsAtTheAreaEdges)
{
    zelkor::LookAndFeel lookAndFeel;
    const juce::String tip ("Resonance is not available here.");
    const juce::Rectangle<int> area (100, 50, 800, 600);

    const auto free = lookAndFeel.getTooltipBounds (tip, { 300, 200 }, area);
    // With room, the box opens 12 pixels right of and 18 pixels below the mouse.
    EXPECT_EQ (free.getPosition(), juce::Point<int> (312, 218));
    EXPECT_GT (free.getWidth(), 16);
    EXPECT_GT (free.getHeight(), 10);

    const juce::Point<int> nearCorner (895, 645);
    // Near the area's bottom-right corner the box flips to end 4 pixels left of and 6 pixels above
    // the mouse.
    const auto flipped = lookAndFeel.getTooltipBounds (tip, nearCorner, area);
    EXPECT_EQ (flipped.getRight(), nearCorner.x - 4);
    EXPECT_EQ (flipped.getBottom(), nearCorner.y - 6);
    EXPECT_TRUE (area.contains (flipped));
    EXPECT_EQ (flipped.withZeroOrigin(), free.withZeroOrigin()) << "same size either way";

    const juce::Rectangle<int> tiny (10, 10, 40, 12);
    // When the area is smaller than the box, the result is exactly the area.
    EXPECT_EQ (lookAndFeel.getTooltipBounds (tip, { 20, 15 }, tiny), tiny) << "an area too small clips the box";
}

TEST (LookAndFeelTest, LongTooltipsWrapWithinTheMaximumWidth)
{
    zelkor::LookAndFeel lookAndFeel;
    const juce::String shortTip ("Short");
    const juce::String longTip ("Resonance is not available at 6 dB/oct: a first-order filter cannot resonate. "
                                "Choose 12 or 24 dB/oct.");
    const juce::Rectangle<int> area (0, 0, 1280, 1024);

    const auto oneLine = lookAndFeel.getTooltipBounds (shortTip, { 10, 10 }, area);
    const auto wrapped = lookAndFeel.getTooltipBounds (longTip, { 10, 10 }, area);

    // 16 appears to be the horizontal padding and 10 the vertical padding, matching the minimum
    // sizes checked in the tooltip placement test; the text wraps to at most 230 pixels wide.
    EXPECT_LE (wrapped.getWidth(), 230 + 16);
    EXPECT_GE (wrapped.getHeight() - 10, 2 * (oneLine.getHeight() - 10)) << "at least two lines";
}

TEST (LookAndFeelTest, TooltipWindowInsideAParentStaysInsideNearItsCorner)
{
    zelkor::LookAndFeel lookAndFeel;
    juce::Component parent;
    parent.setLookAndFeel (&lookAndFeel);
    parent.setBounds (0, 0, 640, 436);

    {
        // With a parent, the tooltip's bounds are in the parent's coordinates; 700 is the delay in
        // milliseconds.
        juce::TooltipWindow tooltips (&parent, 700);
        const juce::Point<int> mouse (630, 430);
        // displayTip takes screen coordinates, hence localPointToGlobal. The mouse sits near the
        // 640 by 436 corner, so the box must flip.
        tooltips.displayTip (parent.localPointToGlobal (mouse), "Choose 12 or 24 dB/oct.");

        const auto bounds = tooltips.getBounds();
        EXPECT_TRUE (tooltips.isVisible());
        EXPECT_TRUE (parent.getLocalBounds().contains (bounds));
        EXPECT_EQ (bounds.getRight(), mouse.x - 4);
        EXPECT_EQ (bounds.getBottom(), mouse.y - 6);

        const auto image = testsupport::renderOver (tooltips, background);
        // The surface brightened by 0.12, square to the corner.
        EXPECT_TRUE (looksLike (image.getPixelAt (0, 0), juce::Colour (0xff3d3e40), 1));

        // A scan for the brightest pixel shows that text near the text colour's brightness was
        // drawn.
        auto brightest = 0.0f;

        for (auto y = 0; y < image.getHeight(); ++y)
            for (auto x = 0; x < image.getWidth(); ++x)
                brightest = std::max (brightest, image.getPixelAt (x, y).getBrightness());

        EXPECT_GT (brightest, text.getBrightness() - 0.1f) << "the tip's text is drawn";
    }

    parent.setLookAndFeel (nullptr);
}

TEST (LookAndFeelTest, CornerResizerLightsUnderTheMouse)
{
    zelkor::LookAndFeel lookAndFeel;
    // Each call paints the resizer onto a fresh 20 by 20 background and samples one pixel on its
    // band.
    const auto draw = [&lookAndFeel] (bool over)
    {
        juce::Image image (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (image);
        g.fillAll (background);
        lookAndFeel.drawCornerResizer (g, 20, 20, over, false);
        // The line k = 0.65 crosses the middle of the diagonal band at (16.5, 16.5).
        return image.getPixelAt (16, 16);
    };

    EXPECT_GT (draw (true).getBrightness(), draw (false).getBrightness());
    // Even without the mouse the band is drawn brighter than the background.
    EXPECT_GT (draw (false).getBrightness(), background.getBrightness());
}
} // namespace
