#include "CpuTime.h"
#include "LookAndFeel.h"
#include "Palette.h"
#include "PlayingProcessor.h"
#include "ResponseCurve.h"

#include <benchmark/benchmark.h>

namespace
{
/** A response display over a playing processor. */
struct PlayingDisplay
{
    explicit PlayingDisplay (int phaseView)
    {
        playNoise (processor);
        processor.phaseView = phaseView;
        curve.setLookAndFeel (&lookAndFeel);
        curve.setSize (600, 217);
    }

    ~PlayingDisplay()
    {
        curve.setLookAndFeel (nullptr);
    }

    FilterAudioProcessor processor;
    zelkor::LookAndFeel lookAndFeel;
    ResponseCurve curve { processor };
};

/** One 30 Hz tick of the display: both analyser updates, then a repaint of the
    display over the panel's background into an image of its size at the zoom. */
void responseDisplayTick (benchmark::State& state)
{
    const auto scale = (float) state.range (0) / 100.0f;
    PlayingDisplay display ((int) state.range (1));
    juce::Image image (juce::Image::ARGB,
                       juce::roundToInt (600.0f * scale), juce::roundToInt (217.0f * scale), true);

    const auto seconds = cpuSecondsPerIteration (state, [&]
    {
        display.curve.timerCallback();

        juce::Graphics g (image);
        g.fillAll (zelkor::Palette::background);
        g.addTransform (juce::AffineTransform::scale (scale));
        display.curve.paintEntireComponent (g, false);
    });

    state.counters["us/tick"] = seconds * 1.0e6;
    state.counters["core%@30Hz"] = seconds * 30.0 * 100.0;
}
} // namespace

BENCHMARK (responseDisplayTick)
    ->ArgNames ({ "zoom%", "phaseView" })
    ->ArgsProduct ({ { 100, 200 }, { 0, 1, 2 } })
    ->Unit (benchmark::kMicrosecond);
