#include "CpuTime.h"
#include "SolidFill.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr int plotWidth = 568, plotHeight = 400;

/** The kind of shape the display fills most: the area under a spectrum, one
    point per pixel column of the plot, its top jagged as live audio's is. */
juce::Path spectrumArea()
{
    juce::Random random (5);
    juce::Path area;
    area.startNewSubPath (0.0f, 200.0f);

    for (int x = 1; x <= plotWidth; ++x)
        area.lineTo ((float) x, 150.0f + 60.0f * std::sin ((float) x / 40.0f) + 8.0f * random.nextFloat());

    area.lineTo ((float) plotWidth, (float) plotHeight + 4.0f);
    area.lineTo (0.0f, (float) plotHeight + 4.0f);
    area.closeSubPath();
    return area;
}

/** One translucent fill of the area over an opaque plot at the zoom, by JUCE's
    Graphics::fillPath (0) or by SolidFill::fillPath (1): the same pixels. */
void spectrumAreaFill (benchmark::State& state)
{
    const auto scale = (float) state.range (0) / 100.0f;
    const auto useSolidFill = state.range (1) != 0;
    const auto area = spectrumArea();
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) plotWidth * scale),
                       juce::roundToInt ((float) plotHeight * scale), true);
    image.clear (image.getBounds(), juce::Colour (0xff1d1e20));

    const auto seconds = cpuSecondsPerIteration (state, [&]
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setColour (juce::Colour (0xff3a8fd9).withAlpha ((juce::uint8) 0x24));

        if (useSolidFill)
            zelkor::SolidFill::fillPath (g, area);
        else
            g.fillPath (area);
    });

    state.counters["us/fill"] = seconds * 1.0e6;
}
} // namespace

BENCHMARK (spectrumAreaFill)
    ->ArgNames ({ "zoom%", "solidFill" })
    ->ArgsProduct ({ { 100, 200 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);
