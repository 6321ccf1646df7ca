/*
 * Exercises zelkor::ScaledEditor with a fixture processor and a 640 x 436 panel. The editor keeps
 * the panel at its design bounds and scales it with one transform derived from the editor's width.
 * Its corner resizer limits sizes to 75 % to 200 % on the panel's ratio, and it places a SizeBadge
 * showing the percent and the size. Resizes come either through dragCorner, which sends synthetic
 * mouse events straight to the editor's ResizableCornerComponent, or through setSize as a host
 * would call it. FixtureEditor only makes the protected badge and panel reachable.
 */
#include "ScaledEditor.h"

#include "support/DesktopMouse.h"
#include "support/MessageLoop.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{
/** The least a processor needs for the shell: its instance hue. */
class FixtureProcessor : public juce::AudioProcessor
{
public:
    // Only a stereo output bus; the overrides below do nothing and report no editor.
    FixtureProcessor()
        : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo()))
    {
    }

    const juce::String getName() const override { return "Fixture"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // Read on each accent lookup, so changing it recolours editors that are already open.
    std::atomic<float> accentHue { 0.5f };
};

const juce::Colour background { 0xff1d1e20 };
const juce::Colour panelColour { 0xff26272a };

/** A control in the panel's bottom-right corner that counts the presses it gets. */
struct PressCounter : juce::Component
{
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    int presses = 0;
};

/** A design-size panel that fills itself, as the real panel does. */
struct FixturePanel : juce::Component
{
    // The processor reference is unused. The corner control covers the area from (400, 300) to the
    // panel's bottom-right corner at (640, 436).
    explicit FixturePanel (FixtureProcessor&)
    {
        corner.setBounds (400, 300, 240, 136);
        addAndMakeVisible (corner);
        setSize (640, 436);
    }

    void paint (juce::Graphics& g) override { g.fillAll (panelColour); }

    // Assigned by the editor during construction; calling it resets the editor to the design size.
    std::function<void()> onResetSize;
    PressCounter corner;
};

struct FixtureEditor : zelkor::ScaledEditor<FixturePanel, FixtureProcessor>
{
    using ScaledEditor::ScaledEditor;
    using ScaledEditor::badge;
    using ScaledEditor::panel;
};

// The badge text the editor should show, with the exact UTF-8 separators the badge uses; for
// example (156, 1000, 800) for a 1000 x 800 editor.
juce::String badgeText (int percent, int width, int height)
{
    return juce::String (percent) + juce::String (juce::CharPointer_UTF8 (" %  \xc2\xb7  ")) + juce::String (width)
           + juce::String (juce::CharPointer_UTF8 (" \xc3\x97 ")) + juce::String (height);
}

/** Drags the editor's own corner resizer by the given offset, as a user would. */
void dragCorner (juce::Component& editor, juce::Point<float> offset)
{
    // Takes the last resizer child. If there is none, the ASSERT below returns from this helper
    // only, and the calling test carries on with the failure recorded.
    juce::Component* corner = nullptr;

    for (auto* child : editor.getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
            corner = child;

    ASSERT_NE (corner, nullptr);

    // Positions are in the corner's own coordinates. Only the difference from this press point
    // matters, because the resizer sizes by the offset from the drag start.
    const juce::Point<float> start (9.0f, 9.0f);
    const auto now = juce::Time::getCurrentTime();
    const auto event = [&] (juce::Point<float> position, bool dragged)
    {
        // Every event reports start as its mouse-down position and the corner as both target and
        // origin, so the drag offset equals the given offset.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                                 juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, corner, corner,
                                 now, start, now, 1, dragged);
    };

    corner->mouseDown (event (start, false));
    corner->mouseDrag (event (start + offset, true));
    corner->mouseUp (event (start + offset, true));
}

void expectScaledToWidth (FixtureEditor& editor)
{
    // For example, a 960-wide editor gives 1.5.
    const auto scale = (float) editor.getWidth() / 640.0f;

    EXPECT_EQ (editor.panel.getBounds(), juce::Rectangle<int> (0, 0, 640, 436)) << "the panel is never laid out again";
    EXPECT_EQ (editor.panel.getTransform(), juce::AffineTransform::scale (scale)) << "one uniform scale by width";
}

TEST (ScaledEditorTest, OpensAtTheDesignSizeWithoutABadge)
{
    FixtureProcessor processor;

    // Two editors in turn over the same processor: the 960-wide drag in the first must not make
    // the second one open larger.
    for (auto opening = 0; opening < 2; ++opening)
    {
        FixtureEditor editor (processor);

        EXPECT_EQ (editor.getWidth(), 640);
        EXPECT_EQ (editor.getHeight(), 436);
        EXPECT_TRUE (editor.panel.getTransform().isIdentity());
        EXPECT_FALSE (editor.badge.isVisible()) << "sizing during construction must not show the badge";
        EXPECT_EQ (editor.badge.alpha, 0.0f);
        EXPECT_EQ (editor.badge.text, badgeText (100, 640, 436)) << "placed silently for the final size";

        dragCorner (editor, { 320.0f, 218.0f });
        ASSERT_EQ (editor.getWidth(), 960) << "the next editor must still open at 100 %";
    }
}

TEST (ScaledEditorTest, CornerResizerKeepsTheLimitsAndTheAspectRatio)
{
    // (-400, -400) ends at the minimum 480 x 327 and (1000, 1000) at the maximum 1280 x 872.
    // (3000, 0) also gives 1280 x 872, so a purely sideways drag changes the height too.
    struct Case
    {
        juce::Point<float> offset;
        int width, height;
    };

    // A width of 0 means: any size on the ratio within the limits.
    const Case cases[] {
        { { -400.0f, -400.0f }, 480, 327 },
        { { 1000.0f, 1000.0f }, 1280, 872 },
        { { 320.0f, 218.0f }, 960, 654 },
        { { 3000.0f, 0.0f }, 1280, 872 },
        { { 0.0f, -300.0f }, 0, 0 },
        { { 200.0f, 0.0f }, 0, 0 },
        { { 0.0f, 90.0f }, 0, 0 },
        { { 57.0f, -23.0f }, 0, 0 },
        { { -101.0f, 13.0f }, 0, 0 },
    };

    FixtureProcessor processor;

    for (const auto& c : cases)
    {
        FixtureEditor editor (processor);
        dragCorner (editor, c.offset);

        const auto w = editor.getWidth();
        const auto h = editor.getHeight();
        const auto where = "drag by " + c.offset.toString() + " gave " + juce::String (w) + " x " + juce::String (h);

        if (c.width != 0)
        {
            EXPECT_EQ (w, c.width) << where;
            EXPECT_EQ (h, c.height) << where;
        }

        EXPECT_GE (w, 480) << where;
        EXPECT_LE (w, 1280) << where;
        EXPECT_GE (h, 327) << where;
        EXPECT_LE (h, 872) << where;
        // Height within one pixel of width x 436 / 640, for example 654 for 960.
        EXPECT_NEAR ((double) h, w * 436.0 / 640.0, 1.0) << where;

        EXPECT_EQ (editor.badge.isVisible(), w != 640) << where << ": only a change of size shows the badge";
        // The percent is width over 640, rounded: 960 gives 150.
        EXPECT_EQ (editor.badge.text, badgeText (juce::roundToInt ((float) w / 640.0f * 100.0f), w, h)) << where;
        expectScaledToWidth (editor);
    }
}

TEST (ScaledEditorTest, ConstrainerRefusesSizesOffTheRatio)
{
    FixtureProcessor processor;
    FixtureEditor editor (processor);
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    // The limits are 0.75 and 2 times the 640 x 436 design size.
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 640.0 / 436.0);
    EXPECT_EQ (constrainer->getMinimumWidth(), 480);
    EXPECT_EQ (constrainer->getMinimumHeight(), 327);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1280);
    EXPECT_EQ (constrainer->getMaximumHeight(), 872);
    EXPECT_TRUE (editor.isResizable());
}

TEST (ScaledEditorTest, HostSizeOffTheRatioScalesByWidthAndIsReportedAsIs)
{
    FixtureProcessor processor;
    FixtureEditor editor (processor);
    // 1000 x 800 is off the ratio. The editor accepts it and scales by width, 1000 / 640 = 1.5625,
    // which rounds to 156 %.
    editor.setSize (1000, 800);

    expectScaledToWidth (editor);
    EXPECT_EQ (editor.badge.text, badgeText (156, 1000, 800));
    // The insets are measured from the editor's edges, not from the scaled panel's.
    EXPECT_EQ (editor.badge.getBounds().getRight(), 1000 - 22);
    EXPECT_EQ (editor.badge.getBounds().getBottom(), 800 - 6);

    // The panel ends at 436 x 1.5625 = 681.25; below it the editor's own background shows.
    const auto image = testsupport::renderOver (editor, juce::Colours::white);
    // y 600 lies inside the scaled panel, y 700 below it.
    EXPECT_TRUE (testsupport::looksLike (image.getPixelAt (100, 600), panelColour, 0));
    EXPECT_TRUE (testsupport::looksLike (image.getPixelAt (100, 700), background, 0));
}

TEST (ScaledEditorTest, BadgeFadesOnTheRealTimer)
{
    FixtureProcessor processor;
    FixtureEditor editor (processor);
    dragCorner (editor, { 100.0f, 100.0f });
    ASSERT_TRUE (editor.badge.isVisible());

    // Runs the real message loop, so the badge's own timer has to be what hides it.
    EXPECT_TRUE (testsupport::pumpMessagesUntil ([&editor] { return ! editor.badge.isVisible(); }));
    EXPECT_EQ (editor.badge.alpha, 0.0f);
}

TEST (ScaledEditorTest, ResetReturnsToTheDesignSizeAndAlwaysShowsTheBadge)
{
    FixtureProcessor processor;

    // 640 checks that a reset without a size change still shows the badge; 960 checks the shrink
    // back to the design size.
    for (const auto startWidth : { 640, 960 })
    {
        FixtureEditor editor (processor);
        editor.setSize (startWidth, startWidth * 436 / 640);
        // Hides the badge first, so the checks below prove that the reset showed it.
        editor.badge.setVisible (false);
        editor.badge.alpha = 0.0f;

        ASSERT_TRUE (editor.panel.onResetSize);
        editor.panel.onResetSize();

        EXPECT_EQ (editor.getWidth(), 640) << startWidth;
        EXPECT_EQ (editor.getHeight(), 436) << startWidth;
        EXPECT_TRUE (editor.panel.getTransform().isIdentity()) << startWidth;
        EXPECT_TRUE (editor.badge.isVisible()) << startWidth;
        EXPECT_EQ (editor.badge.alpha, 1.0f) << startWidth;
        EXPECT_EQ (editor.badge.holdTicks, 30) << startWidth;
        EXPECT_EQ (editor.badge.text, badgeText (100, 640, 436)) << startWidth;
    }
}

TEST (ScaledEditorTest, AccentFollowsTheProcessorsHue)
{
    FixtureProcessor processor;
    FixtureEditor first (processor);
    FixtureEditor second (processor);

    // The accent is the hue at saturation 0.85 and lightness 0.65.
    const auto expected = [] (float hue) { return juce::Colour::fromHSL (hue, 0.85f, 0.65f, 1.0f); };

    EXPECT_EQ (zelkor::LookAndFeel::accentFor (first.panel.corner), expected (0.5f));
    EXPECT_EQ (zelkor::LookAndFeel::accentFor (second.panel.corner), expected (0.5f));

    processor.accentHue = 0.25f;
    EXPECT_EQ (zelkor::LookAndFeel::accentFor (first.panel.corner), expected (0.25f)) << "read at paint time";
}

TEST (ScaledEditorTest, BadgeLetsClicksThroughToTheControlBelow)
{
    FixtureProcessor processor;
    FixtureEditor editor (processor);
    testsupport::DesktopMouse mouse (editor);
    // The reset shows the badge, which overlaps the corner control in the bottom right.
    editor.panel.onResetSize();
    ASSERT_TRUE (editor.badge.isVisible());

    // The badge's left end: JUCE's own splash logo may still cover the rest of it.
    const auto onBadge = editor.badge.getBounds().toFloat().getCentre().withX ((float) editor.badge.getX() + 4.0f);
    ASSERT_TRUE (editor.panel.corner.getBounds().contains (onBadge.toInt()));
    // The editor reports the control rather than the badge at that point, so hit tests pass
    // through the badge.
    EXPECT_EQ (editor.getComponentAt (onBadge.toInt()), &editor.panel.corner);

    mouse.click (onBadge);

    EXPECT_EQ (editor.panel.corner.presses, 1);
}
} // namespace
