/*
 * Checks Knob, a rotary slider that can be locked. Unlocked, a press, drag, double-click and wheel
 * move reach the slider as usual. Locked, the value stays put, each press or wheel move goes to
 * onLockedGesture instead, and the text box can show lockedDisplayValue in place of the real
 * value. Further tests check its starting style and colours, and how its hover fade follows the
 * pointer, a held button and the locked flag. Gestures run through DesktopMouse on a real window
 * showing a KnobWindow.
 */
#include "Knob.h"

#include "support/DesktopMouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace
{
using testsupport::DesktopMouse;

constexpr auto startValue = 0.3;

/** A window holding one knob with a 100 x 100 rotary area centred at (100, 100). */
struct KnobWindow : juce::Component
{
    // The 100 by 120 bounds minus the 20-pixel text box below leave a 100 by 100 rotary area at
    // (50, 50). Its centre is (100, 100) in the window and (50, 50) in the knob.
    KnobWindow()
    {
        knob.setRange (0.0, 1.0);
        knob.setValue (startValue, juce::dontSendNotification);
        // Formats 0.3 as "30 %" and 0.75 as "75 %", the strings the text tests expect.
        knob.textFromValueFunction = [] (double v) { return juce::String (juce::roundToInt (v * 100.0)) + " %"; };
        knob.setTextBoxStyle (juce::Slider::TextBoxBelow, true, 80, 20);
        // A double-click sets 0.9, so that gesture moves the value away from 0.3.
        knob.setDoubleClickReturnValue (true, 0.9);
        knob.onLockedGesture = [this] (const juce::MouseEvent& event) { lockedGestures.push_back (event); };
        knob.setBounds (50, 50, 100, 120);
        addAndMakeVisible (knob);
        setSize (250, 250);
    }

    // updateText is called after setting both fields, so the text box reflects the lock at once.
    void lock (std::optional<double> displayValue)
    {
        knob.locked = true;
        knob.lockedDisplayValue = displayValue;
        knob.updateText();
    }

    juce::String shownText() const
    {
        // The slider's text box is a Label child; the first one found is taken.
        for (auto* child : knob.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label->getText();

        return "(no text box)";
    }

    zelkor::Knob knob;
    std::vector<juce::MouseEvent> lockedGestures;
};

const juce::Point<float> centre { 100.0f, 100.0f };
const juce::Point<float> aboveCentre { 100.0f, 60.0f };
const juce::Point<float> outside { 100.0f, 20.0f };

// One mouse gesture and its expected effect: whether it moves an unlocked knob's value, and how
// many onLockedGesture reports it should cause on a locked knob.
struct Gesture
{
    const char* name;
    std::function<void (DesktopMouse&)> perform;
    bool changesUnlockedValue;
    size_t pressesAndWheelMoves;
};

// A click without movement leaves a drag-style knob at 0.3. The drag moves 40 pixels up from the
// centre. The double-click is two presses and so two reports. A wheel move of 0.5 counts as one
// report.
const std::vector<Gesture> gestures {
    { "press", [] (DesktopMouse& mouse) { mouse.click (centre); }, false, 1 },
    { "drag",
      [] (DesktopMouse& mouse)
      {
          mouse.press (centre);
          mouse.dragTo (aboveCentre);
          mouse.release (aboveCentre);
      },
      true, 1 },
    { "double-click",
      [] (DesktopMouse& mouse)
      {
          mouse.click (centre);
          mouse.click (centre);
      },
      true, 2 },
    { "wheel", [] (DesktopMouse& mouse) { mouse.wheel (centre, 0.5f); }, true, 1 },
};

TEST (KnobTest, UnlockedGesturesReachTheSlider)
{
    // A fresh window per gesture, so values and reports do not carry over.
    for (const auto& gesture : gestures)
    {
        KnobWindow window;
        DesktopMouse mouse (window);
        gesture.perform (mouse);

        EXPECT_EQ (window.knob.getValue() != startValue, gesture.changesUnlockedValue) << gesture.name;
        EXPECT_TRUE (window.lockedGestures.empty()) << gesture.name;
    }
}

TEST (KnobTest, LockedKnobRefusesGesturesAndReportsPressesAndWheel)
{
    for (const auto& gesture : gestures)
    {
        KnobWindow window;
        // Locked with a shown value of 0, which must not change the real value either.
        window.lock (0.0);
        DesktopMouse mouse (window);
        gesture.perform (mouse);

        EXPECT_EQ (window.knob.getValue(), startValue) << gesture.name;
        ASSERT_EQ (window.lockedGestures.size(), gesture.pressesAndWheelMoves) << gesture.name;

        for (const auto& event : window.lockedGestures)
        {
            EXPECT_EQ (event.eventComponent, &window.knob) << gesture.name;
            // Reported positions are knob-local: the window centre (100, 100) minus the knob's
            // origin (50, 50).
            EXPECT_EQ (event.position, juce::Point<float> (50.0f, 50.0f)) << gesture.name;
        }
    }
}

TEST (KnobTest, LockedTextShowsTheLockedValueFormattedByTheValueText)
{
    struct Case
    {
        bool locked;
        std::optional<double> displayValue;
        const char* expected;
    };

    // Locked with a value, the text shows that value through textFromValueFunction. Locked without
    // one, it falls back to the real 0.3. Unlocked, it ignores lockedDisplayValue.
    const Case cases[] {
        { true, 0.0, "0 %" },
        { true, 0.75, "75 %" },
        { true, std::nullopt, "30 %" },
        { false, 0.0, "30 %" },
    };

    for (const auto& c : cases)
    {
        KnobWindow window;
        window.knob.locked = c.locked;
        window.knob.lockedDisplayValue = c.displayValue;
        window.knob.updateText();

        EXPECT_EQ (window.shownText(), c.expected);
        EXPECT_EQ (window.knob.getValue(), startValue) << "the text must not move the value";
    }
}

TEST (KnobTest, StartsWithTheKitDragStyleAndTextColours)
{
    zelkor::Knob knob;

    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.findColour (juce::Slider::textBoxTextColourId), juce::Colour (0xffe4e4e7));
    EXPECT_EQ (knob.findColour (juce::Slider::textBoxOutlineColourId), juce::Colour (0x00000000));
    EXPECT_EQ (knob.findColour (juce::Slider::textBoxBackgroundColourId), juce::Colour (0x00000000));
}

TEST (KnobTest, HoverLightsOnEnterAndFollowsTheReleasePoint)
{
    struct Case
    {
        const char* name;
        juce::Point<float> releaseAt;
        bool lit;
    };

    // Releasing at aboveCentre, still on the rotary area, keeps the highlight. Releasing at
    // outside, y 20, above the knob's top at 50, drops it.
    const Case cases[] {
        { "release inside", aboveCentre, true },
        { "release outside", outside, false },
    };

    for (const auto& c : cases)
    {
        KnobWindow window;
        DesktopMouse mouse (window);

        mouse.moveTo (centre);
        EXPECT_TRUE (window.knob.hover.target) << c.name;

        mouse.press (centre);
        mouse.dragTo (c.releaseAt);
        EXPECT_TRUE (window.knob.hover.target) << c.name << ": a drag keeps the highlight";

        mouse.release (c.releaseAt);
        EXPECT_EQ (window.knob.hover.target, c.lit) << c.name;
    }
}

TEST (KnobTest, ExitDuringADragKeepsTheHighlight)
{
    KnobWindow window;
    DesktopMouse mouse (window);

    mouse.press (centre);
    mouse.dragTo (outside);
    // An exit is delivered by hand with the left button marked down, at knob-local (50, -30),
    // which is 30 pixels above the knob.
    window.knob.mouseExit (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 50.0f, -30.0f },
                                             juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                             &window.knob, &window.knob, juce::Time::getCurrentTime(),
                                             { 50.0f, 50.0f }, juce::Time::getCurrentTime(), 1, true));
    EXPECT_TRUE (window.knob.hover.target);

    mouse.release (outside);
    // Entering and leaving again with no button held gives an ordinary exit.
    mouse.moveTo (centre);
    mouse.moveTo (outside);
    EXPECT_FALSE (window.knob.hover.target) << "an exit without a held button drops the highlight";
}

TEST (KnobTest, LockedKnobNeverLightsUp)
{
    KnobWindow window;
    window.lock (0.0);
    DesktopMouse mouse (window);

    mouse.moveTo (centre);
    EXPECT_FALSE (window.knob.hover.target);

    mouse.press (centre);
    mouse.release (centre);
    EXPECT_FALSE (window.knob.hover.target);
    // The accent stays at the default Colour(), so setTarget(true) was never called, rather than
    // called and undone.
    EXPECT_EQ (window.knob.hover.accent, juce::Colour()) << "the fade was never switched on";
}

TEST (KnobTest, KnobLockedByItsOwnDragEndFadesOut)
{
    KnobWindow window;
    // The release that ends the drag lands inside the knob, yet the highlight must still go out,
    // because onDragEnd has locked the knob by then.
    window.knob.onDragEnd = [&window] { window.knob.locked = true; };
    DesktopMouse mouse (window);

    mouse.moveTo (centre);
    mouse.press (centre);
    mouse.dragTo (aboveCentre);
    mouse.release (aboveCentre);

    EXPECT_TRUE (window.knob.locked);
    EXPECT_FALSE (window.knob.hover.target);
}
} // namespace
