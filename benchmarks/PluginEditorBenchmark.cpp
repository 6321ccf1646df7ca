#include "PlayingProcessor.h"
#include "PluginEditor.h"

#include <benchmark/benchmark.h>

namespace
{
/** A repaint of the whole editor window at a zoom, with live spectra on the
    display, as after a resize or when the window is uncovered. */
void wholeEditorPaint (benchmark::State& state)
{
    const auto scale = (float) state.range (0) / 100.0f;
    FilterAudioProcessor processor;
    FilterAudioProcessorEditor editor (processor);
    playNoise (processor);
    processor.phaseView = (int) state.range (1);
    editor.setSize (juce::roundToInt (640.0f * scale), juce::roundToInt (436.0f * scale));

    if (auto* curve = dynamic_cast<ResponseCurve*> (editor.getChildComponent (0)->findChildWithID ("responseCurve")))
        curve->timerCallback();

    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
    }
}
} // namespace

BENCHMARK (wholeEditorPaint)
    ->ArgNames ({ "zoom%", "phaseView" })
    ->ArgsProduct ({ { 100, 200 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);
