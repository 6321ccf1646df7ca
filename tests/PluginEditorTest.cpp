/*
 * Drives the whole editor against a real processor. open() builds it, child() finds panel children
 * by component ID, and DesktopMouse sends desktop-level mouse events so that hit testing,
 * double-clicks and tooltips run as they would in a host. Tests cover the pixel layout at the 640
 * × 436 design size, drawn labels, knob resets, the resonance lock at slope 0, what the host hears
 * through HostLog, the phase switch's link to processor.phaseView and to saved state, the about
 * panel, and resizing. Some changes arrive through posted messages, so those tests pump the
 * message loop until a condition holds before checking.
 */
#include "PluginEditor.h"

#include "BuildInfo.h"
#include "support/DesktopMouse.h"
#include "support/MessageLoop.h"
#include "support/Pixels.h"
#include "support/ProcessorRig.h"
#include "support/StateBlob.h"

#include <ZelkorLicenses.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace
{
using testsupport::DesktopMouse;
using zelkor::Palette;

// Compared exactly against the tooltips of both the locked knob and its value box.
const juce::String lockedHint { "Resonance is not available at 6 dB/oct: a first-order filter cannot resonate. "
                                "Choose 12 or 24 dB/oct." };

/** The plug-in's editor with its panel in reach. */
struct Editor : FilterAudioProcessorEditor
{
    using FilterAudioProcessorEditor::FilterAudioProcessorEditor;
    using ScaledEditor::panel;
};

/** Everything the host hears from one parameter, in order. */
struct HostLog : juce::AudioProcessorParameter::Listener
{
    // Registers in the constructor and unregisters in the destructor, so it must go out of scope
    // before the parameter does. The fixture's processor outlives every local log.
    explicit HostLog (juce::AudioProcessorParameter& watched) : parameter (watched) { parameter.addListener (this); }
    ~HostLog() override { parameter.removeListener (this); }

    // Only the kind of each callback is kept, so a test compares the whole sequence as one
    // space-joined string such as "begin value value end".
    void parameterValueChanged (int, float) override { events.add ("value"); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }

    juce::AudioProcessorParameter& parameter;
    juce::StringArray events;
};

class PluginEditorTest : public testing::Test
{
protected:
    // Builds a fresh editor on the fixture's processor, replacing any earlier one held by editor.
    void open()
    {
        editor = std::make_unique<Editor> (processor);
    }

    // Searches only the panel's direct children. It returns null both when no child has the ID and
    // when the child has another type.
    template <typename Type = juce::Component>
    Type* child (const char* id)
    {
        return dynamic_cast<Type*> (editor->panel.findChildWithID (id));
    }

    // The first TooltipWindow among the panel's children, or null if the panel has none.
    juce::TooltipWindow* tooltipWindow()
    {
        for (auto* c : editor->panel.getChildren())
            if (auto* window = dynamic_cast<juce::TooltipWindow*> (c))
                return window;

        return nullptr;
    }

    FilterAudioProcessor processor;
    std::unique_ptr<Editor> editor;
};

// The slider's first Label child. After the lock changes, the tests look it up again rather than
// keep an earlier pointer.
juce::Label* valueBoxOf (juce::Slider& knob)
{
    for (auto* c : knob.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (c))
            return label;

    return nullptr;
}

// ---------------------------------------------------------------------------

TEST_F (PluginEditorTest, LaysOutEveryChildAtTheDesignSize)
{
    open();
    auto* logo = child<zelkor::Logo> ("logo");
    auto* phaseSwitch = child<PhaseSwitch> ("phaseSwitch");
    ASSERT_NE (logo, nullptr);
    ASSERT_NE (phaseSwitch, nullptr);

    // The logo is 31.68 design units high inside its 32-pixel box and keeps its drawing's proportions.
    const auto art = logo->artBounds;
    ASSERT_GT (art.getHeight(), 0.0f);
    // Width follows the art's aspect ratio at the box's drawn height. A 2:1 drawing gives 31.68 ×
    // 2 = 63.36, rounded to 63.
    const auto logoWidth = juce::roundToInt (art.getWidth() / art.getHeight() * 31.680002f);

    // The switch ends 10 pixels short of the content's right edge, 2 pixels after its last label.
    const auto layout = phaseSwitch->layout();
    // With x = 608 - needed and width needed + 2, the switch ends at 610. That is 10 pixels short
    // of 620, where the 20-pixel margin begins.
    const auto needed = (int) std::ceil (layout.mixX + layout.mixWidth);

    struct Case
    {
        const char* id;
        juce::Rectangle<int> bounds;
    };

    // Five 120-pixel columns from x = 20 fill the 600-pixel content width that the display spans.
    // The about panel covers the whole 640 × 436 panel.
    const Case cases[] {
        { "aboutPanel", { 0, 0, 640, 436 } },
        { "infoButton", { 603, 21, 17, 17 } },
        { "logo", { 20, 14, logoWidth, 32 } },
        { "phaseSwitch", { 608 - needed, 58, needed + 2, 16 } },
        { "responseCurve", { 20, 76, 600, 217 } },
        { "cutoffKnob", { 20, 333, 120, 87 } },
        { "resonanceKnob", { 140, 333, 120, 87 } },
        { "slopeSelector", { 260, 333, 120, 87 } },
        { "mixKnob", { 380, 333, 120, 87 } },
        { "outputKnob", { 500, 333, 120, 87 } },
    };

    // Opened at its default size, the editor shows the panel at exactly the design size, so panel
    // and editor pixels coincide.
    EXPECT_EQ (editor->panel.getBounds().toString(), "0 0 640 436");

    for (const auto& c : cases)
    {
        auto* found = child (c.id);
        ASSERT_NE (found, nullptr) << c.id;
        EXPECT_EQ (found->getBounds().toString(), c.bounds.toString()) << c.id;
    }
}

TEST_F (PluginEditorTest, DrawsTheTitleAndTheSectionLabelsInTheirAreas)
{
    open();
    const auto image = testsupport::renderOver (editor->panel, Palette::background);

    // Each label is centred in its 120-pixel column, in the 22-pixel row above the controls.
    for (const auto column : { 20, 140, 260, 380, 500 })
    {
        SCOPED_TRACE (column);
        // Each search box is the 33-pixel band from y = 300 down to the controls at 333. Ink must
        // stay between 307 and 329, and its brightest pixel must be the palette's strong colour.
        const auto ink = testsupport::inkBounds (image, { column, 300, 120, 33 }, Palette::background);
        ASSERT_FALSE (ink.isEmpty());
        EXPECT_NEAR ((float) ink.getCentreX(), (float) column + 60.0f, 1.5f);
        EXPECT_GE (ink.getY(), 307);
        EXPECT_LE (ink.getBottom(), 329);
        EXPECT_TRUE (testsupport::looksLike (testsupport::brightest (image, ink, Palette::background), Palette::strong));
    }

    // The title ends at the right edge of its area, 14 pixels before the info button.
    const auto title = testsupport::inkBounds (image, { 300, 16, 289, 28 }, Palette::background);
    ASSERT_FALSE (title.isEmpty());
    EXPECT_NEAR ((float) title.getRight(), 589.0f, 2.0f);
    EXPECT_NEAR ((float) title.getCentreY(), 30.0f, 2.0f);
    EXPECT_TRUE (testsupport::looksLike (testsupport::brightest (image, title, Palette::background), Palette::text));
    // Nothing is drawn in the 14 pixels between the title area and the info button at 603.
    EXPECT_TRUE (testsupport::inkBounds (image, { 589, 16, 14, 28 }, Palette::background).isEmpty());
}

TEST_F (PluginEditorTest, KnobsReturnToTheirDefaultsOnDoubleClickAndAltClick)
{
    // Slope 1 keeps resonance unlocked, so its knob takes part like the others.
    setParameter (processor, "slope", 1.0f);
    open();
    DesktopMouse mouse (*editor);

    struct Case
    {
        const char* knob;
        const char* parameter;
        float changed, defaultValue;
    };

    // Each row is knob ID, parameter ID, a value away from the default, and the default that a
    // reset must restore.
    const Case cases[] {
        { "cutoffKnob", "cutoff", 2500.0f, 20.0f },
        { "resonanceKnob", "resonance", 60.0f, 0.0f },
        { "mixKnob", "mix", 30.0f, 100.0f },
        { "outputKnob", "output", -9.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.knob);
        auto* knob = child<zelkor::Knob> (c.knob);
        ASSERT_NE (knob, nullptr);

        // The rotary area is what is left above the 24-pixel text box.
        const auto centre = knob->getBounds().withTrimmedBottom (24).getCentre().toFloat();

        setParameter (processor, c.parameter, c.changed);
        mouse.pause();
        // Two clicks at the same point form the double-click that resets the value. The alt-click
        // below goes straight to the knob's mouseDown, with the left-button and alt modifiers set,
        // and does not use the desktop mouse.
        mouse.click (centre);
        mouse.click (centre);
        EXPECT_FLOAT_EQ (plainValue (processor, c.parameter), c.defaultValue);

        setParameter (processor, c.parameter, c.changed);
        mouse.pause();
        knob->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), knob->getLocalBounds().getCentre().toFloat(),
                                           juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier),
                                           1.0f, 0.0f, 0.0f, 0.0f, 0.0f, knob, knob, juce::Time::getCurrentTime(),
                                           knob->getLocalBounds().getCentre().toFloat(), juce::Time::getCurrentTime(), 1, false));
        EXPECT_FLOAT_EQ (plainValue (processor, c.parameter), c.defaultValue) << "alt-click";
    }

    // The output gain is drawn from the middle of its range.
    EXPECT_TRUE ((bool) child ("outputKnob")->getProperties()["bipolar"]);
    // The mix knob has no bipolar property at all, not merely a false one.
    EXPECT_FALSE (child ("mixKnob")->getProperties().contains ("bipolar"));
}

// ---------------------------------------------------------------------------

TEST_F (PluginEditorTest, ResonanceIsLockedAtSixDbPerOctaveUntilTheHostChangesTheSlope)
{
    setParameter (processor, "slope", 0.0f);
    setParameter (processor, "resonance", 40.0f);
    open();

    auto* knob = child<zelkor::Knob> ("resonanceKnob");
    ASSERT_NE (knob, nullptr);
    auto* valueBox = valueBoxOf (*knob);
    ASSERT_NE (valueBox, nullptr);

    // The value arc and pointer of an unlocked knob are drawn in the text colour.
    const juce::Rectangle<int> rotaryArea { 140, 333, 120, 63 };
    auto arcPixels = [&]
    {
        return testsupport::countLike (testsupport::renderOver (editor->panel, Palette::background), rotaryArea, Palette::text, 10);
    };

    // While locked, the box shows 0 %, is muted, can't be edited and carries the hint. No arc is
    // drawn, yet the slider still holds the stored 40.
    EXPECT_TRUE (knob->locked);
    EXPECT_EQ (valueBox->getText(), "0 %");
    EXPECT_EQ (valueBox->findColour (juce::Label::textColourId), Palette::muted);
    EXPECT_FALSE (valueBox->isEditable());
    EXPECT_EQ (knob->getTooltip(), lockedHint);
    EXPECT_EQ (valueBox->getTooltip(), lockedHint);
    EXPECT_EQ (arcPixels(), 0);
    EXPECT_FLOAT_EQ ((float) knob->getValue(), 40.0f) << "the stored resonance stays";

    // The host automates the slope from its own thread.
    std::thread host ([this] { setParameter (processor, "slope", 1.0f); });
    host.join();
    // A change made off the message thread reaches the knob through posted messages, so they are
    // pumped until the lock clears. If it never clears, the test fails here.
    ASSERT_TRUE (testsupport::pumpMessagesUntil ([knob] { return ! knob->locked; }));
    // Looked up again, because the earlier pointer is not kept across the change.
    valueBox = valueBoxOf (*knob);
    ASSERT_NE (valueBox, nullptr);

    EXPECT_EQ (valueBox->getText(), "40 %");
    EXPECT_EQ (valueBox->findColour (juce::Label::textColourId), Palette::strong);
    EXPECT_TRUE (valueBox->isEditable());
    EXPECT_EQ (knob->getTooltip(), "");
    EXPECT_EQ (valueBox->getTooltip(), "");
    EXPECT_GT (arcPixels(), 30);

    // And back: the stored value is shown as 0 again without being touched.
    setParameter (processor, "slope", 0.0f);
    // Set from the message thread, the lock is expected at once, without pumping, and the stored
    // 40 % is left untouched.
    EXPECT_TRUE (knob->locked);
    EXPECT_EQ (valueBoxOf (*knob)->getText(), "0 %");
    EXPECT_FLOAT_EQ (plainValue (processor, "resonance"), 40.0f);
}

TEST_F (PluginEditorTest, GesturesOnTheLockedKnobShowTheHintAndChangeNothing)
{
    setParameter (processor, "slope", 0.0f);
    setParameter (processor, "resonance", 40.0f);
    open();
    DesktopMouse mouse (*editor);
    auto* tooltip = tooltipWindow();
    ASSERT_NE (tooltip, nullptr);

    // Inside the resonance knob's rotary area, which spans 140–260 across and 333–396 down.
    const juce::Point<float> centre { 200.0f, 364.0f };
    HostLog log (*processor.parameters.getParameter ("resonance"));

    struct Gesture
    {
        const char* name;
        std::function<void()> perform;
    };

    // Each gesture would change a normal knob: a click, a wheel step, a 60-pixel upward drag and a
    // double-click to reset.
    const Gesture gestures[] {
        { "press", [&] { mouse.click (centre); } },
        { "wheel", [&] { mouse.wheel (centre, 0.5f); } },
        { "drag",
          [&]
          {
              mouse.press (centre);
              mouse.dragTo (centre.translated (0.0f, -60.0f));
              mouse.release (centre.translated (0.0f, -60.0f));
          } },
        { "double-click",
          [&]
          {
              mouse.click (centre);
              mouse.click (centre);
          } },
    };

    // The hint appears at once where the pointer is: by the time the messages the
    // gesture posted are delivered, not after the tooltip delay of 700 ms.
    const auto expectedBounds = editor->getLookAndFeel().getTooltipBounds (lockedHint, centre.toInt(), editor->panel.getLocalBounds());

    for (const auto& gesture : gestures)
    {
        SCOPED_TRACE (gesture.name);
        // The tip is hidden first, so each gesture must show it again on its own.
        tooltip->hideTip();
        mouse.pause();
        gesture.perform();

        // Only messages already posted are delivered, which keeps the check well inside the 700 ms
        // tooltip delay.
        ASSERT_TRUE (testsupport::pumpMessagesPostedSoFar());
        EXPECT_TRUE (tooltip->isVisible());
        EXPECT_EQ (tooltip->getBounds().toString(), expectedBounds.toString());
        EXPECT_FLOAT_EQ (plainValue (processor, "resonance"), 40.0f);
    }

    // Across all four gestures the host hears neither a value change nor a gesture begin or end.
    EXPECT_TRUE (log.events.isEmpty()) << log.events.joinIntoString (" ");
}

// The host hears every cutoff gesture that began on the display end, also when
// the editor closes in the middle of a drag and no mouse-up ever comes.
TEST_F (PluginEditorTest, ClosingTheEditorEndsTheDisplaysOpenGesture)
{
    const juce::Point<float> onTheDisplay { 200.0f, 150.0f }, further { 300.0f, 150.0f };

    struct Case
    {
        const char* name;
        std::function<void (DesktopMouse&)> before;
        const char* heard;
    };

    // A drag still under way when the editor closes must give the same sequence as a finished
    // drag. Merely moving over the display starts nothing.
    const Case cases[] {
        { "drag under way", [&] (DesktopMouse& mouse) { mouse.press (onTheDisplay); mouse.dragTo (further); },
          "begin value value end" },
        { "drag finished",
          [&] (DesktopMouse& mouse)
          {
              mouse.press (onTheDisplay);
              mouse.dragTo (further);
              mouse.release (further);
          },
          "begin value value end" },
        { "no drag", [&] (DesktopMouse& mouse) { mouse.moveTo (onTheDisplay); }, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Reset before every case, so each drag starts from the same cutoff.
        setParameter (processor, "cutoff", 1000.0f);
        open();

        // The host's window, which outlives the editor inside it.
        juce::Component window;
        window.setSize (editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible (*editor);
        DesktopMouse mouse (window);
        mouse.pause();

        // Attached after open, so only the gesture and the closing are recorded.
        HostLog log (*processor.parameters.getParameter ("cutoff"));
        c.before (mouse);
        // Destroying the editor mid-drag is the only thing that can send end here. The release
        // that follows lands on the window, which no longer holds an editor.
        editor.reset();
        mouse.release (further);

        EXPECT_EQ (log.events.joinIntoString (" "), c.heard);
    }
}

// ---------------------------------------------------------------------------

TEST_F (PluginEditorTest, PhaseViewChoiceIsSavedWithTheStateAndRestoredIntoANewEditor)
{
    open();
    auto* phaseSwitch = child<PhaseSwitch> ("phaseSwitch");
    ASSERT_NE (phaseSwitch, nullptr);
    const auto layout = phaseSwitch->layout();
    const auto y = (float) phaseSwitch->getBounds().getCentreY();

    {
        DesktopMouse mouse (*editor);
        // At the design size, editor and panel coordinates agree, so this clicks three pixels into
        // the MIX label. The inner scope destroys the mouse before the state is read.
        mouse.click ({ (float) phaseSwitch->getX() + layout.mixX + 3.0f, y });
    }

    EXPECT_EQ (phaseSwitch->mode, 2);
    EXPECT_EQ (processor.phaseView.load(), 2);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // The state is XML stored in binary, and the chosen view is saved as its phaseView attribute.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getIntAttribute ("phaseView", -1), 2);
    // The first editor is closed before a second processor is restored from the same bytes, so the
    // new switch must get mode 2 from the state alone.
    editor.reset();

    FilterAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    Editor reopened (restored);
    auto* restoredSwitch = dynamic_cast<PhaseSwitch*> (reopened.panel.findChildWithID ("phaseSwitch"));
    ASSERT_NE (restoredSwitch, nullptr);
    EXPECT_EQ (restoredSwitch->mode, 2);
    EXPECT_EQ (restored.phaseView.load(), 2);

    // The reopened display shows the phase scale down to -180° in its right margin.
    const auto image = testsupport::renderOver (reopened.panel, Palette::background);
    // The right margin of the display, x from 588 to 620 over its full height.
    EXPECT_FALSE (testsupport::inkBounds (image, { 588, 76, 32, 217 }, Palette::background).isEmpty());
}

TEST_F (PluginEditorTest, PhaseSwitchRequestsAreClampedAndStored)
{
    open();
    auto* phaseSwitch = child<PhaseSwitch> ("phaseSwitch");
    ASSERT_NE (phaseSwitch, nullptr);
    // onChange is called directly, bypassing the mouse, to send requests a click can't produce.
    ASSERT_TRUE (phaseSwitch->onChange);

    // Each pair is asked and expected. Requests are clamped to 0–2, so 3 gives 2 and -1 gives 0,
    // and the saved attribute matches the switch.
    for (const auto& [asked, stored] : { std::pair { 1, 1 }, std::pair { 3, 2 }, std::pair { -1, 0 }, std::pair { 2, 2 } })
    {
        SCOPED_TRACE (asked);
        phaseSwitch->onChange (asked);
        EXPECT_EQ (phaseSwitch->mode, stored);
        EXPECT_EQ (processor.phaseView.load(), stored);

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getIntAttribute ("phaseView", 0), stored);
    }
}

TEST_F (PluginEditorTest, PhaseSwitchStartsFromTheStoredView)
{
    // Set before the editor exists, so the switch must read it during construction.
    processor.phaseView = 1;
    open();
    EXPECT_EQ (child<PhaseSwitch> ("phaseSwitch")->mode, 1);
}

TEST_F (PluginEditorTest, PhaseSwitchFollowsAStateTheHostRestoresWhileTheEditorIsOpen)
{
    open();
    auto* phaseSwitch = child<PhaseSwitch> ("phaseSwitch");
    ASSERT_NE (phaseSwitch, nullptr);
    ASSERT_EQ (phaseSwitch->mode, 0);
    const auto layout = phaseSwitch->layout();
    const juce::Point<float> mixLabel { (float) phaseSwitch->getX() + layout.mixX + 3.0f, (float) phaseSwitch->getBounds().getCentreY() };

    // A project saved with the mixed phase shown.
    const auto state = testsupport::stateBlobOf (std::string (R"(<?xml version="1.0" encoding="UTF-8"?> <PARAMETERS phaseView="2"/>)"));

    // The mouse is in place before the restore, so the click later goes through the same desktop
    // mouse.
    DesktopMouse mouse (*editor);
    processor.setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_EQ (processor.phaseView.load(), 2);

    // The restored view reaches the switch through posted messages, so the loop is pumped until
    // the switch shows 2.
    EXPECT_TRUE (testsupport::pumpMessagesUntil ([&] { return phaseSwitch->mode == 2; })) << "the switch shows " << phaseSwitch->mode;

    // Shown as chosen, "MIX" now turns the phase curve off instead of asking for it again.
    mouse.click (mixLabel);
    EXPECT_EQ (processor.phaseView.load(), 0);
    EXPECT_EQ (phaseSwitch->mode, 0);
}

// ---------------------------------------------------------------------------

TEST_F (PluginEditorTest, AboutPanelShowsTheProductAndAlwaysOpensOnItsMainPage)
{
    open();
    auto* about = child<zelkor::AboutPanel> ("aboutPanel");
    ASSERT_NE (about, nullptr);
    ASSERT_NE (about->licenses, nullptr);

    // The info fields are compared with build data. The license text's UTF-8 byte count must equal
    // the embedded resource's size, so the whole text is present.
    EXPECT_EQ (about->info.title, "HIGHPASS FILTER");
    EXPECT_EQ (about->info.version, "0.1.4");
    EXPECT_EQ (about->info.dependencies, buildinfo::dependencies());
    EXPECT_EQ (about->info.dependenciesHeading, "Dependencies:");
    EXPECT_TRUE (about->info.url.startsWith ("https://"));
    EXPECT_TRUE (about->info.url.endsWith ("/tools/highpass/"));
    EXPECT_EQ ((int) about->info.licenses.getNumBytesAsUTF8(), ZelkorLicenses::thirdpartylicenses_txtSize);
    EXPECT_TRUE (about->info.licenses.startsWith ("THIRD-PARTY LICENSES"));

    DesktopMouse mouse (*editor);
    const auto infoButton = child ("infoButton")->getBounds().getCentre().toFloat();
    // Hidden until the info button is clicked. Once opened, it shows its main page and has
    // keyboard focus.
    EXPECT_FALSE (about->isVisible());

    mouse.click (infoButton);
    EXPECT_TRUE (about->isVisible());
    EXPECT_FALSE (about->licenses->isVisible());
    EXPECT_TRUE (about->hasKeyboardFocus (true));

    // Left on its licenses page and closed there.
    mouse.pause();
    mouse.click (about->licensesLink.getBounds().getCentre().toFloat());
    ASSERT_TRUE (about->licenses->isVisible());
    // Hidden directly, not through its own controls, while the licenses page is still shown.
    about->setVisible (false);

    mouse.pause();
    mouse.click (infoButton);
    EXPECT_TRUE (about->isVisible());
    EXPECT_FALSE (about->licenses->isVisible());
    EXPECT_TRUE (about->hasKeyboardFocus (true));
}

TEST_F (PluginEditorTest, DoubleClickOnTheLogoRestoresTheDesignSize)
{
    open();
    DesktopMouse mouse (*editor);
    // Twice the design size, so the panel is drawn at 200 %.
    editor->setSize (1280, 872);
    ASSERT_EQ (editor->getWidth(), 1280);

    // The logo is at twice its design position at 200 %.
    const auto logo = child ("logo")->getBounds().getCentre().toFloat() * 2.0f;
    mouse.pause();
    mouse.click (logo);
    mouse.click (logo);

    // The double-click brings back both the design size and an identity transform on the panel.
    EXPECT_EQ (editor->getBounds().withZeroOrigin().toString(), "0 0 640 436");
    EXPECT_TRUE (editor->panel.getTransform().isIdentity());
}

// ---------------------------------------------------------------------------

TEST_F (PluginEditorTest, PictureOfTheEditorPlayingShowsSpectraAndThePhaseView)
{
    setParameter (processor, "cutoff", 200.0f);
    setParameter (processor, "slope", 2.0f);
    setParameter (processor, "resonance", 40.0f);
    // A fixed hue, so that pictures for the documentation do not change colour between runs.
    processor.accentHue = 200.0f / 360.0f;
    open();
    auto* curve = child<ResponseCurve> ("responseCurve");
    ASSERT_NE (curve, nullptr);
    // The plot area inside the display, where spectra are drawn.
    const juce::Rectangle<int> plot { 56, 86, 528, 181 };

    // Rendered before prepareToPlay, so no spectrum has been measured yet.
    const auto silent = testsupport::renderOver (*editor, Palette::background);
    processor.prepareToPlay (48000.0, 480);
    playNoise (processor, 480, 100, 3);
    curve->timerCallback();
    const auto playing = testsupport::renderOver (*editor, Palette::background);
    // The noise and the timer tick must change more than a quarter of the plot's pixels.
    EXPECT_GT (testsupport::countDifferences (silent, playing, plot), plot.getWidth() * plot.getHeight() / 4);
    testsupport::saveForInspection (playing, "editor.png");

    // Asking for view 1 shows the filter phase, and its scale appears in the display's right
    // margin.
    child<PhaseSwitch> ("phaseSwitch")->onChange (1);
    const auto phase = testsupport::renderOver (*editor, Palette::background);
    EXPECT_FALSE (testsupport::inkBounds (phase, { 588, 76, 32, 217 }, Palette::background).isEmpty());
    testsupport::saveForInspection (phase, "editor-phase.png");
}
} // namespace
