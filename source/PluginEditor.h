#pragma once

#include "AboutPanel.h"
#include "HoverFade.h"
#include "InfoButton.h"
#include "Knob.h"
#include "Logo.h"
#include "Palette.h"
#include "PluginProcessor.h"
#include "ResponseCurve.h"
#include "ScaledEditor.h"
#include "SlopeSelector.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A labelled three-position switch choosing the phase curve of the response
    display: 0 none, 1 the filter's phase ("FILTER"), 2 the phase of the mixed
    output ("MIX"). It only reports the wanted position; its owner writes `mode`.
*/
class PhaseSwitch : public juce::Component
{
public:
    /** Horizontal positions of the switch's parts, from its left edge. */
    struct Layout
    {
        float filterX, trackX, mixX, filterWidth, mixWidth;
    };

    PhaseSwitch();
    ~PhaseSwitch() override = default;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    Layout layout() const;

    /** Called with the wanted mode when the user picks a different one. */
    std::function<void (int)> onChange;
    int mode = 0;
    zelkor::HoverFade hover;

private:
    /** The mode a click at x asks for; the current mode where a click asks for nothing. */
    int modeAt (float x) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhaseSwitch)
};

//==============================================================================
/** The whole visible content of the editor, laid out once at 640 x 436: header
    with logo, title and info button; phase switch; response display; the five
    labelled controls; the about overlay and the panel's own tooltip window.
*/
class FilterPanel : public juce::Component,
                    private juce::Timer
{
public:
    explicit FilterPanel (FilterAudioProcessor& processor);
    ~FilterPanel() override = default;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Locks the resonance knob, with its hint, exactly while the slope is 6 dB/oct. */
    void updateResonanceLock();

    /** Called when the user asks for the design size again. */
    std::function<void()> onResetSize;

private:
    /** Moves the switch to the mode in force when that changed elsewhere. */
    void timerCallback() override;

    void showLockedHint (juce::Point<int> screenPosition);
    void showPhaseView (int wanted);
    void openAbout();

    FilterAudioProcessor& processor;
    zelkor::Logo logo { zelkor::Palette::text };
    zelkor::InfoButton infoButton;
    ResponseCurve responseCurve;
    PhaseSwitch phaseSwitch;
    zelkor::Knob cutoffKnob;
    zelkor::Knob resonanceKnob;
    zelkor::Knob mixKnob;
    zelkor::Knob outputKnob;
    zelkor::SlopeSelector slopeSelector;
    juce::AudioProcessorValueTreeState::SliderAttachment cutoffAttachment;
    juce::AudioProcessorValueTreeState::SliderAttachment resonanceAttachment;
    juce::AudioProcessorValueTreeState::SliderAttachment mixAttachment;
    juce::AudioProcessorValueTreeState::SliderAttachment outputAttachment;
    zelkor::AboutPanel aboutPanel;
    juce::TooltipWindow tooltipWindow;
    juce::Rectangle<int> titleArea, cutoffLabelArea, resonanceLabelArea, slopeLabelArea, mixLabelArea, outputLabelArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterPanel)
};

//==============================================================================
/** The plug-in's editor: the filter panel in the kit's scaled editor shell. */
class FilterAudioProcessorEditor : public zelkor::ScaledEditor<FilterPanel, FilterAudioProcessor>
{
public:
    using ScaledEditor::ScaledEditor;
    ~FilterAudioProcessorEditor() override = default;
};
