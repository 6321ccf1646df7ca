/*
 * Restyles JUCE's standard controls with the kit's palette and fonts. The constructor maps JUCE
 * colour IDs to Palette colours, and the draw overrides paint rounded fills, a two-arc rotary
 * knob, a combo arrow, tooltips and a corner resizer. Tooltip sizing and tooltip drawing both go
 * through layoutTooltip, so the measured box and the drawn text agree. The accent is read at paint
 * time from hueProvider when it is set, otherwise from the hue picked at construction, so a
 * changed hue shows on the next repaint. Knob state is read through a dynamic_cast, so plain
 * sliders draw without it.
 */
#include "LookAndFeel.h"

#include "Fonts.h"
#include "InstanceAccent.h"
#include "Knob.h"
#include "Palette.h"

#include <cmath>

namespace zelkor
{
namespace
{
// Spelt out: a copy of juce::Colours::transparentBlack would depend on static initialisation order.
const juce::Colour transparent { 0x00000000u };

// Shared by text buttons and toggle buttons so both get the same size and letter spacing.
juce::Font buttonFont()
{
    return Fonts::regular (11.0f).withExtraKerningFactor (0.12f);
}

/** Colour and value proportion of a rotary slider; a Knob dims when locked,
    shows its locked value and tints toward the accent while hovered. */
struct RotaryLook
{
    // Used for both the value arc and the pointer.
    juce::Colour colour;
    // Position along the rotary range; it can fall outside 0 to 1 or be NaN, so drawRotarySlider
    // clamps it before use.
    float proportion;
};

// A plain slider gets text or muted by its enabled state and the position JUCE passed in. A Knob's
// proportion is recomputed from a value, so sliderPos is ignored for it; locked wins over hover,
// and unlocked blends base toward the accent by hover.value (0 gives base, 1 the accent).
RotaryLook rotaryLook (juce::Slider& slider, float sliderPos, juce::Colour accent)
{
    const auto base = slider.isEnabled() ? Palette::text : Palette::muted;
    const auto* knob = dynamic_cast<Knob*> (&slider);

    if (knob == nullptr)
        return { base, sliderPos };

    // A locked knob without a display value falls back to the slider's own value.
    const auto value = knob->locked && knob->lockedDisplayValue.has_value() ? *knob->lockedDisplayValue
                                                                             : slider.getValue();
    const auto colour = knob->locked ? Palette::muted.withMultipliedAlpha (0.6f)
                                     : base.interpolatedWith (accent, knob->hover.value);
    return { colour, (float) slider.valueToProportionOfLength (value) };
}
} // namespace

// Each instance starts with its own random hue; hueProvider, when set later, overrides it in
// accent().
LookAndFeel::LookAndFeel()
    : hue (InstanceAccent::randomHue())
{
    // Half-alpha muted, shared by slider text boxes and text editors for selected text.
    const auto highlight = Palette::muted.withAlpha ((juce::uint8) 0x80);

    setColour (juce::ResizableWindow::backgroundColourId, Palette::background);
    setColour (juce::Slider::textBoxTextColourId, Palette::strong);
    // Transparent backgrounds and outlines leave only the text of a slider's box visible.
    setColour (juce::Slider::textBoxBackgroundColourId, transparent);
    setColour (juce::Slider::textBoxOutlineColourId, transparent);
    setColour (juce::Slider::textBoxHighlightColourId, highlight);
    setColour (juce::Label::textColourId, Palette::text);
    setColour (juce::Label::outlineWhenEditingColourId, transparent);
    setColour (juce::TextEditor::textColourId, Palette::strong);
    setColour (juce::TextEditor::backgroundColourId, Palette::surface);
    setColour (juce::TextEditor::outlineColourId, transparent);
    setColour (juce::TextEditor::focusedOutlineColourId, Palette::muted);
    setColour (juce::TextEditor::highlightColourId, highlight);
    setColour (juce::CaretComponent::caretColourId, Palette::strong);
    setColour (juce::ComboBox::backgroundColourId, Palette::surface);
    setColour (juce::ComboBox::textColourId, Palette::text);
    setColour (juce::ComboBox::outlineColourId, transparent);
    setColour (juce::ComboBox::focusedOutlineColourId, Palette::muted);
    setColour (juce::ComboBox::arrowColourId, Palette::muted);
    setColour (juce::PopupMenu::backgroundColourId, Palette::surface);
    setColour (juce::PopupMenu::textColourId, Palette::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::surface.brighter (0.25f));
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::strong);
    // The same fill on and off, so a toggled text button changes only through hover and press
    // brightening.
    setColour (juce::TextButton::buttonColourId, Palette::surface);
    setColour (juce::TextButton::buttonOnColourId, Palette::surface);
    setColour (juce::TextButton::textColourOffId, Palette::strong);
    setColour (juce::TextButton::textColourOnId, Palette::strong);
    setColour (juce::ToggleButton::textColourId, Palette::text);
    setColour (juce::ToggleButton::tickColourId, Palette::strong);
    setColour (juce::ToggleButton::tickDisabledColourId, Palette::muted);
}

// Pressed beats hover: 0.35 brighter when down, 0.2 when only highlighted. Fills the whole button
// with a 3 px corner radius.
void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                        bool highlighted, bool down)
{
    auto colour = backgroundColour;

    if (down)
        colour = colour.brighter (0.35f);
    else if (highlighted)
        colour = colour.brighter (0.2f);

    g.setColour (colour);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight(), 3.0f);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return buttonFont();
}

// The box is a square of the button's height inset 28% per side; for h = 25 the inset is 7 and the
// box 11 px. The tick fills the middle half of the box. Text starts at x = h, right of that
// square.
void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    const auto h = button.getHeight();
    const auto box = juce::Rectangle<float> ((float) h, (float) h).reduced (0.28f * (float) h);

    g.setColour (highlighted ? Palette::surface.brighter (0.2f) : Palette::surface);
    g.fillRoundedRectangle (box, 2.0f);

    if (button.getToggleState())
    {
        g.setColour (button.findColour (juce::ToggleButton::tickColourId));
        g.fillRoundedRectangle (box.reduced (box.getWidth() / 4.0f), 1.0f);
    }

    g.setColour (highlighted ? Palette::strong : button.findColour (juce::ToggleButton::textColourId));
    g.setFont (buttonFont());
    // jmax keeps the text width at zero rather than negative when the button is narrower than
    // tall.
    g.drawText (button.getButtonText(), juce::Rectangle<int> (h, 0, juce::jmax (button.getWidth() - h, 0), h),
                juce::Justification::centredLeft, true);
}

void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return Fonts::regular (13.0f);
}

// Hover uses isMouseOver (true) so the pointer over the child label also counts. The arrow sits in
// a right-hand square of side min(width, height), inset 38% of the height; for 120 x 24 that is a
// 24 px square at x = 96 inset 9.12, leaving a 5.76 px box whose downward triangle spans 25% to
// 85% of its height.
void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                juce::ComboBox& box)
{
    const auto background = box.findColour (juce::ComboBox::backgroundColourId);
    g.setColour (box.isMouseOver (true) ? background.brighter (0.2f) : background);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 3.0f);

    const auto side = (float) juce::jmin (width, height);
    const auto arrow = juce::Rectangle<float> ((float) width - side, 0.0f, side, (float) height)
                           .reduced (0.38f * (float) height);

    juce::Path triangle;
    triangle.addTriangle (arrow.getX(), arrow.getY() + 0.25f * arrow.getHeight(),
                          arrow.getRight(), arrow.getY() + 0.25f * arrow.getHeight(),
                          arrow.getCentreX(), arrow.getY() + 0.85f * arrow.getHeight());
    g.setColour (box.findColour (juce::ComboBox::arrowColourId));
    g.fillPath (triangle);
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return Fonts::regular (12.0f);
}

// Leaves 8 px on the left and a height-wide square on the right, the same square drawComboBox puts
// the arrow in when the box is wider than tall.
void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (8, 0, box.getWidth() - box.getHeight() - 8, box.getHeight());
    label.setFont (Fonts::regular (12.0f));
}

juce::Font LookAndFeel::getLabelFont (juce::Label&)
{
    return Fonts::regular (15.0f);
}

// Draws the full track in surface, then the value arc from the origin to the value's angle, then a
// pointer from 30% to 66% of the radius. For an 80 x 80 area: reduced to 72, radius 36, arc radius
// 31.68, stroke 0.075 x 36 = 2.7 raised to the 3 px minimum.
void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto area = juce::Rectangle<int> (x, y, width, height).toFloat().reduced (4.0f);
    const auto centre = area.getCentre();
    const auto radius = juce::jmin (area.getWidth(), area.getHeight()) / 2.0f;
    const auto arcRadius = 0.88f * radius;
    const auto look = rotaryLook (slider, sliderPos, accent());
    const juce::PathStrokeType stroke (juce::jmax (0.075f * radius, 3.0f), juce::PathStrokeType::curved,
                                       juce::PathStrokeType::rounded);

    const auto strokeArc = [&] (float from, float to, juce::Colour colour)
    {
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, from, to, true);
        g.setColour (colour);
        g.strokePath (arc, stroke);
    };

    strokeArc (rotaryStartAngle, rotaryEndAngle, Palette::surface);

    // A host can leave a parameter at NaN; the arc then shows the start rather than
    // a path whose bounds overflow the rasteriser.
    const auto proportion = std::isfinite (look.proportion) ? juce::jlimit (0.0f, 1.0f, look.proportion) : 0.0f;
    const auto angle = rotaryStartAngle + proportion * (rotaryEndAngle - rotaryStartAngle);
    // Bipolar knobs fill from the middle: with angles -2.4 to 2.4 the origin is 0, and proportion
    // 0.25 gives angle -1.2, so the arc runs from -1.2 to 0.
    const auto bipolar = (bool) slider.getProperties().getWithDefault ("bipolar", false);
    const auto origin = bipolar ? (rotaryStartAngle + rotaryEndAngle) / 2.0f : rotaryStartAngle;

    // Within 0.001 rad of the origin no value arc is drawn, only the pointer; jmin and jmax order
    // the ends because a bipolar value below the middle lies before the origin.
    if (std::abs (angle - origin) > 0.001f)
        strokeArc (juce::jmin (angle, origin), juce::jmax (angle, origin), look.colour);

    const auto pointAt = [&] (float distance)
    {
        // Angle 0 points straight up and grows clockwise, the same convention addCentredArc uses,
        // so the pointer lines up with the arc's end.
        return centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * (distance * radius);
    };

    juce::Path pointer;
    pointer.startNewSubPath (pointAt (0.3f));
    pointer.lineTo (pointAt (0.66f));
    g.setColour (look.colour);
    g.strokePath (pointer, stroke);
}

// The base text box, restyled to 15 pt and centred.
juce::Label* LookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (Fonts::regular (15.0f));
    label->setJustificationType (juce::Justification::centred);
    return label;
}

// Wraps by word within 230 px with balanced line lengths, so lines come out of similar width; 2 px
// of extra line spacing.
juce::TextLayout LookAndFeel::layoutTooltip (const juce::String& text) const
{
    juce::AttributedString attributed;
    attributed.append (text, Fonts::regular (12.0f), Palette::text);
    attributed.setJustification (juce::Justification::centredLeft);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setLineSpacing (2.0f);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (attributed, 230.0f);
    return layout;
}

// The box is the text plus 8 px each side and 5 px top and bottom, the same inset drawTooltip
// draws at. It opens 12 px right and 18 px below the mouse; flipped left its right edge ends 4 px
// left of the mouse, flipped up its bottom ends 6 px above it. With the parent ending at x = 400,
// mouse x 380 and w 150, 392 + 150 overflows, so x = 380 - 134 - 20 = 226. Finally it is clamped
// inside the parent, and a box wider or taller than the parent is pinned to its left or top and
// cut to its size.
juce::Rectangle<int> LookAndFeel::getTooltipBounds (const juce::String& text, juce::Point<int> mousePosition,
                                                    juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltip (text);
    const auto textWidth = (int) std::ceil (layout.getWidth());
    const auto textHeight = (int) std::ceil (layout.getHeight());
    const auto w = textWidth + 16;
    const auto h = textHeight + 10;

    auto x = mousePosition.x + 12;
    auto y = mousePosition.y + 18;

    if (x + w > parentArea.getRight())
        x = mousePosition.x - textWidth - 20;

    if (mousePosition.y + h + 20 > parentArea.getBottom())
        y = mousePosition.y - textHeight - 16;

    x = juce::jlimit (parentArea.getX(), parentArea.getX() + juce::jmax (parentArea.getWidth() - w, 0), x);
    y = juce::jlimit (parentArea.getY(), parentArea.getY() + juce::jmax (parentArea.getHeight() - h, 0), y);
    return { x, y, juce::jmin (parentArea.getWidth(), w), juce::jmin (parentArea.getHeight(), h) };
}

void LookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (Palette::surface.brighter (0.12f));
    // jmax keeps the text area non-negative when getTooltipBounds cut the box below its padding.
    layoutTooltip (text).draw (g, juce::Rectangle<int> (8, 5, juce::jmax (width - 16, 0), juce::jmax (height - 10, 0))
                                      .toFloat());
}

// Three diagonals from the bottom edge to the right edge at 35%, 65% and 95%; on 20 x 20 the first
// runs from (7, 20) to (20, 7).
void LookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    const auto width = (float) w;
    const auto height = (float) h;

    g.setColour (isMouseOver || isMouseDragging ? Palette::text : Palette::surface.brighter (0.3f));

    for (const auto k : { 0.35f, 0.65f, 0.95f })
        g.drawLine (k * width, height, width, k * height, 1.0f);
}

juce::Colour LookAndFeel::accent() const
{
    // hueProvider is checked on each call, so one set after construction takes over immediately.
    return InstanceAccent::colourOf (hueProvider ? hueProvider() : hue);
}

// Components under another look-and-feel still get a hover colour, Palette::iconHover.
juce::Colour LookAndFeel::accentFor (juce::Component& component)
{
    if (auto* ours = dynamic_cast<LookAndFeel*> (&component.getLookAndFeel()))
        return ours->accent();

    return Palette::iconHover;
}
} // namespace zelkor
