#include "LookAndFeel.h"
#include "Palette.h"
#include "PluginProcessor.h"
#include "ResponseCurve.h"

#include <benchmark/benchmark.h>

namespace
{
/** A response display with both spectra full of noise, as while a mix plays. */
struct PlayingDisplay
{
    explicit PlayingDisplay (int phaseView)
    {
        auto set = [this] (const char* id, float plainValue)
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        };

        set ("cutoff", 300.0f);
        set ("slope", 2.0f);
        set ("resonance", 50.0f);
        set ("mix", 80.0f);
        processor.phaseView = phaseView;
        processor.prepareToPlay (48000.0, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1);

        for (int block = 0; block < 20; ++block)
        {
            for (int n = 0; n < blockSize; ++n)
            {
                const auto sample = 0.3f * (2.0f * random.nextFloat() - 1.0f);
                buffer.setSample (0, n, sample);
                buffer.setSample (1, n, sample);
            }

            processor.processBlock (buffer, midi);
        }

        curve.setLookAndFeel (&lookAndFeel);
        curve.setSize (600, 217);
    }

    ~PlayingDisplay()
    {
        curve.setLookAndFeel (nullptr);
    }

    static constexpr int blockSize = 512;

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

    for (auto _ : state)
    {
        display.curve.timerCallback();

        juce::Graphics g (image);
        g.fillAll (zelkor::Palette::background);
        g.addTransform (juce::AffineTransform::scale (scale));
        display.curve.paintEntireComponent (g, false);
    }

    // Time per tick times 30 ticks a second, as a percentage of one core.
    state.counters["core%@30Hz"] = benchmark::Counter (1.0 / 3000.0,
                                                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (responseDisplayTick)
    ->ArgNames ({ "zoom%", "phaseView" })
    ->ArgsProduct ({ { 100, 200 }, { 0, 1, 2 } })
    ->Unit (benchmark::kMicrosecond);
