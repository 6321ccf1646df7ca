#include "PluginEditor.h"

#include "BuildInfo.h"
#include "Fonts.h"
#include "LookAndFeel.h"
#include "Palette.h"
#include "ZelkorLicenses.h"

#include <cmath>

namespace
{
using zelkor::Palette;

const juce::String phaseTitle { "SHOW PHASE :" };
const juce::String lockedResonanceHint {
    "Resonance is not available at 6 dB/oct: a first-order filter cannot resonate. Choose 12 or 24 dB/oct."
};
const juce::String productTitle { "HIGHPASS FILTER" };

constexpr int designWidth = 640;
constexpr int designHeight = 436;

// 5pi/4 to 11pi/4: a 270 degree sweep with the opening at the bottom.
constexpr float rotaryStartAngle = 3.9269907f;
constexpr float rotaryEndAngle = 8.6393795f;

constexpr float trackWidth = 44.0f;
constexpr float trackHeight = 16.0f;
constexpr float labelGap = 9.0f;
// A click just before "FILTER" still counts as one on the label.
constexpr float filterMargin = 4.5f;

juce::Font phaseFont()
{
    return zelkor::Fonts::regular (11.0f).withExtraKerningFactor (0.12f);
}

float textWidth (const juce::String& text)
{
    return zelkor::Fonts::lineWidth (phaseFont(), text);
}

juce::String licensesText()
{
    const auto* data = ZelkorLicenses::thirdpartylicenses_txt;

    if (data == nullptr || data[0] == 0)
        return {};

    return juce::String::fromUTF8 (data, ZelkorLicenses::thirdpartylicenses_txtSize);
}

zelkor::AboutPanel::Info aboutInfo()
{
    return { productTitle,
             JucePlugin_VersionString,
             buildinfo::dependencies(),
             "Dependencies:",
             buildinfo::productUrl(),
             licensesText() };
}
} // namespace

//==============================================================================
PhaseSwitch::PhaseSwitch()
{
    hover.onChange = [this] { repaint(); };
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

PhaseSwitch::Layout PhaseSwitch::layout() const
{
    Layout l {};
    l.filterWidth = textWidth ("FILTER");
    l.mixWidth = textWidth ("MIX");
    l.filterX = textWidth (phaseTitle) + 13.0f;
    l.trackX = l.filterX + l.filterWidth + labelGap;
    l.mixX = l.trackX + trackWidth + labelGap;
    return l;
}

void PhaseSwitch::mouseEnter (const juce::MouseEvent&)
{
    hover.setTarget (true);
}

void PhaseSwitch::mouseExit (const juce::MouseEvent&)
{
    hover.setTarget (false);
}

int PhaseSwitch::modeAt (float x) const
{
    const auto l = layout();

    if (x >= l.trackX + trackWidth)
        return mode == 2 ? 0 : 2;

    if (x >= l.trackX)
    {
        // Thirds of the track, left to right: FILTER, off, MIX.
        const auto third = (int) ((x - l.trackX) / (trackWidth / 3.0f));
        return third == 0 ? 1 : (third == 1 ? 0 : 2);
    }

    if (x >= l.filterX - filterMargin)
        return mode == 1 ? 0 : 1;

    return mode;
}

void PhaseSwitch::mouseUp (const juce::MouseEvent& event)
{
    // The exact position: rounded, a release in the last half pixel would fall
    // outside, or not, with the width that the font's text widths give.
    if (! getLocalBounds().toFloat().contains (event.position))
        return;

    const auto wanted = modeAt (event.position.x);

    if (wanted != mode && onChange)
        onChange (wanted);
}

void PhaseSwitch::paint (juce::Graphics& g)
{
    const auto l = layout();
    const auto h = (float) getHeight();
    const auto tinted = [this] (bool on)
    {
        return (on ? zelkor::Palette::strong : zelkor::Palette::muted)
            .interpolatedWith (zelkor::LookAndFeel::accentFor (*this), hover.value);
    };

    g.setFont (phaseFont());
    g.setColour (zelkor::Palette::strong);
    g.drawText (phaseTitle, juce::Rectangle<float> (0.0f, 0.0f, l.filterX, h), juce::Justification::centredLeft, false);

    g.setColour (tinted (mode == 1));
    g.drawText ("FILTER", juce::Rectangle<float> (l.filterX, 0.0f, l.filterWidth + 2.0f, h), juce::Justification::centredLeft, false);

    const auto trackY = (h - trackHeight) / 2.0f;
    g.setColour (zelkor::Palette::surface);
    g.fillRoundedRectangle (l.trackX, trackY, trackWidth, trackHeight, trackHeight / 2.0f);

    // The thumb sits left for FILTER, in the middle when off, right for MIX.
    const auto position = mode == 1 ? 0 : (mode == 0 ? 1 : 2);
    g.setColour (zelkor::Palette::strong);
    g.fillEllipse (l.trackX + 3.0f + 14.0f * (float) position, trackY + 3.0f, 10.0f, 10.0f);

    g.setColour (tinted (mode == 2));
    g.drawText ("MIX", juce::Rectangle<float> (l.mixX, 0.0f, l.mixWidth + 2.0f, h), juce::Justification::centredLeft, false);
}

//==============================================================================
FilterPanel::FilterPanel (FilterAudioProcessor& processorToEdit)
    : processor (processorToEdit),
      responseCurve (processorToEdit),
      slopeSelector (*processorToEdit.parameters.getParameter ("slope")),
      cutoffAttachment (processorToEdit.parameters, "cutoff", cutoffKnob),
      resonanceAttachment (processorToEdit.parameters, "resonance", resonanceKnob),
      mixAttachment (processorToEdit.parameters, "mix", mixKnob),
      outputAttachment (processorToEdit.parameters, "output", outputKnob),
      aboutPanel (aboutInfo()),
      tooltipWindow (this, 700)
{
    for (const auto& [knob, id] : { std::pair { &cutoffKnob, "cutoff" }, std::pair { &resonanceKnob, "resonance" },
                                    std::pair { &mixKnob, "mix" }, std::pair { &outputKnob, "output" } })
    {
        const auto* parameter = processor.parameters.getParameter (id);
        knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 110, 24);
        knob->setRotaryParameters (rotaryStartAngle, rotaryEndAngle, true);
        knob->setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));
        addAndMakeVisible (*knob);
    }

    outputKnob.getProperties().set ("bipolar", true);

    resonanceKnob.onLockedGesture = [this] (const juce::MouseEvent& event) { showLockedHint (event.getScreenPosition()); };
    slopeSelector.onChange = [this] (int) { updateResonanceLock(); };
    // The selector took its index from the parameter before this callback existed.
    updateResonanceLock();

    logo.setComponentID ("logo");
    infoButton.setComponentID ("infoButton");
    responseCurve.setComponentID ("responseCurve");
    cutoffKnob.setComponentID ("cutoffKnob");
    resonanceKnob.setComponentID ("resonanceKnob");
    slopeSelector.setComponentID ("slopeSelector");
    mixKnob.setComponentID ("mixKnob");
    outputKnob.setComponentID ("outputKnob");
    phaseSwitch.setComponentID ("phaseSwitch");
    aboutPanel.setComponentID ("aboutPanel");

    phaseSwitch.mode = juce::jlimit (0, 2, processor.phaseView.load (std::memory_order_acquire));
    phaseSwitch.onChange = [this] (int wanted) { showPhaseView (wanted); };
    logo.setPlacement (juce::RectanglePlacement (juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid));
    infoButton.onClick = [this] { openAbout(); };
    logo.onDoubleClick = [this]
    {
        if (onResetSize)
            onResetSize();
    };

    addAndMakeVisible (logo);
    addAndMakeVisible (infoButton);
    addAndMakeVisible (responseCurve);
    addAndMakeVisible (slopeSelector);
    addAndMakeVisible (phaseSwitch);
    addChildComponent (aboutPanel);

    // paint() fills the whole panel first.
    setOpaque (true);
    setSize (designWidth, designHeight);

    // A host may restore a state with another mode while the panel is open; the
    // display follows at its own tick, and so does the switch.
    startTimerHz (30);
}

void FilterPanel::timerCallback()
{
    const auto mode = juce::jlimit (0, 2, processor.phaseView.load (std::memory_order_acquire));

    if (mode != phaseSwitch.mode)
    {
        phaseSwitch.mode = mode;
        phaseSwitch.repaint();
    }
}

void FilterPanel::updateResonanceLock()
{
    const auto shouldLock = slopeSelector.selected == 0;

    // Also when the shown value is unset or not 0, which it only is before the first call.
    if (resonanceKnob.locked != shouldLock || resonanceKnob.lockedDisplayValue != 0.0)
    {
        resonanceKnob.lockedDisplayValue = 0.0;
        resonanceKnob.locked = shouldLock;
        resonanceKnob.updateText();
        resonanceKnob.setTextBoxIsEditable (! shouldLock);
        resonanceKnob.setColour (juce::Slider::textBoxTextColourId, shouldLock ? Palette::muted : Palette::strong);
        resonanceKnob.setMouseCursor (shouldLock ? juce::MouseCursor() : juce::MouseCursor (juce::MouseCursor::ParentCursor));

        if (shouldLock)
            resonanceKnob.hover.reset();

        resonanceKnob.repaint();
    }

    // The value box is a child of the knob: the hint shows wherever the pointer rests on the knob.
    const auto tip = resonanceKnob.locked ? lockedResonanceHint : juce::String();
    resonanceKnob.setTooltip (tip);

    for (auto* child : resonanceKnob.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            label->setTooltip (tip);
}

void FilterPanel::showLockedHint (juce::Point<int> screenPosition)
{
    juce::MessageManager::callAsync ([panel = juce::Component::SafePointer<FilterPanel> (this), screenPosition]
    {
        if (panel != nullptr)
            panel->tooltipWindow.displayTip (screenPosition, lockedResonanceHint);
    });
}

void FilterPanel::showPhaseView (int wanted)
{
    const auto mode = juce::jlimit (0, 2, wanted);
    processor.phaseView.store (mode, std::memory_order_release);

    if (mode != phaseSwitch.mode)
    {
        phaseSwitch.mode = mode;
        phaseSwitch.repaint();
    }

    responseCurve.repaint();
}

void FilterPanel::openAbout()
{
    // The about panel always opens on its main page.
    if (aboutPanel.licenses != nullptr)
        aboutPanel.licenses->setVisible (false);

    aboutPanel.setVisible (true);
    aboutPanel.toFront (true);
    aboutPanel.grabKeyboardFocus();
}

void FilterPanel::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);

    g.setColour (Palette::text);
    g.setFont (zelkor::Fonts::regular (14.625f).withExtraKerningFactor (0.12f));
    g.drawText (productTitle, titleArea.toFloat(), juce::Justification::centredRight, true);

    g.setColour (Palette::strong);
    g.setFont (zelkor::Fonts::medium (14.5f).withExtraKerningFactor (0.16f));

    for (const auto& [text, area] : { std::pair { "CUTOFF", cutoffLabelArea }, std::pair { "RESONANCE", resonanceLabelArea },
                                      std::pair { "SLOPE", slopeLabelArea }, std::pair { "MIX", mixLabelArea },
                                      std::pair { "OUTPUT", outputLabelArea } })
        g.drawText (text, area.toFloat(), juce::Justification::centred, true);
}

void FilterPanel::resized()
{
    aboutPanel.setBounds (getLocalBounds());

    auto content = getLocalBounds().reduced (20, 16);
    auto header = content.removeFromTop (28);
    infoButton.setBounds (header.removeFromRight (17).withSizeKeepingCentre (17, 17));

    // The logo overhangs the header by 2 pixels above and below.
    const auto art = logo.artBounds;
    const auto logoWidth = art.getHeight() > 0.0f ? juce::roundToInt (art.getWidth() / art.getHeight() * 31.680002f) : 0;
    logo.setBounds (header.withWidth (logoWidth).withSizeKeepingCentre (logoWidth, 32));

    header.removeFromRight (14);
    titleArea = header;

    content.removeFromTop (14);
    const auto phaseRow = content.removeFromTop (16);
    const auto layout = phaseSwitch.layout();
    const auto switchWidth = (int) std::ceil (layout.mixX + layout.mixWidth) + 2;
    phaseSwitch.setBounds (phaseRow.getRight() - 10 - switchWidth, phaseRow.getY(), switchWidth, phaseRow.getHeight());

    content.removeFromTop (2);
    auto bottom = content.removeFromBottom (113);
    content.removeFromBottom (14);
    responseCurve.setBounds (content);

    auto labelRow = bottom.removeFromTop (22);
    bottom.removeFromTop (4);

    const auto columnWidth = content.getWidth() / 5;
    const std::pair<juce::Rectangle<int>*, juce::Component*> columns[] {
        { &cutoffLabelArea, &cutoffKnob },
        { &resonanceLabelArea, &resonanceKnob },
        { &slopeLabelArea, &slopeSelector },
        { &mixLabelArea, &mixKnob },
        { &outputLabelArea, &outputKnob },
    };

    for (const auto& [labelArea, control] : columns)
    {
        // The last column takes whatever width the division left over.
        const auto width = control == &outputKnob ? labelRow.getWidth() : columnWidth;
        *labelArea = labelRow.removeFromLeft (width);
        control->setBounds (bottom.removeFromLeft (width));
    }
}
