#pragma once

#include "HoverFade.h"
#include "PluginProcessor.h"
#include "SpectrumAnalyser.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The large plot of the editor: live input and output spectra, the filter's
    magnitude response with a cutoff marker and, optionally, its phase response.
    Dragging horizontally anywhere on it sets the cutoff. While it exists the
    processor captures audio for its analysers.
*/
class ResponseCurve : public juce::Component,
                      private juce::Timer
{
public:
    explicit ResponseCurve (FilterAudioProcessor& processor);
    ~ResponseCurve() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    /** One display tick: analyses the newest captured audio and repaints. */
    void timerCallback() override;

    /** One x per pixel column of the area, both edges included, plus the exact
        position of the cutoff, in ascending order. */
    std::vector<float> curveXs (juce::Rectangle<float> area, float cutoff) const;

    /** "+90°", "0°", "−180°": signed whole degrees with a true minus sign. */
    static juce::String phaseText (int degrees);

    /** The closed shape of the analyser's levels over the area, on the display's
        logarithmic frequency axis and decibel scale. */
    juce::Path makeSpectrumPath (const zelkor::SpectrumAnalyser& analyser,
                                 juce::Rectangle<float> area, double sampleRate) const;

private:
    void setCutoffFromX (float x);
    void endGesture();

    FilterAudioProcessor& processor;
    juce::RangedAudioParameter* cutoffParameter;
    bool gestureOpen = false;

public:
    /** Lights the cutoff marker while the pointer is over the display or drags on it. */
    zelkor::HoverFade hover;

private:
    zelkor::SpectrumAnalyser inputAnalyser;
    zelkor::SpectrumAnalyser outputAnalyser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResponseCurve)
};
