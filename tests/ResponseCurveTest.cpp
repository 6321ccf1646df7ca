#include "Fonts.h"
#include "LookAndFeel.h"
#include "Palette.h"
#include "PluginProcessor.h"
#include "ResponseCurve.h"
#include "support/DesktopMouse.h"
#include "support/MessageLoop.h"
#include "support/Pixels.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// At the design size 600 x 217 the plot is 528 x 181 pixels from (36, 10).
constexpr float plotX = 36.0f, plotY = 10.0f, plotWidth = 528.0f, plotHeight = 181.0f;
const juce::Rectangle<float> plot { plotX, plotY, plotWidth, plotHeight };

float xAt (double frequency)
{
    return plotX + plotWidth * (float) (std::log (frequency / 20.0) / std::log (1000.0));
}

float yAtDb (double db)
{
    return plotY + plotHeight * (float) ((24.0 - db) / 72.0);
}

juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

class ResponseCurveTest : public testing::Test
{
protected:
    ResponseCurveTest()
    {
        // Hue 0 is a saturated red, which no palette grey can be mistaken for.
        lookAndFeel.hueProvider = [] { return 0.0f; };
        curve.setLookAndFeel (&lookAndFeel);
        curve.setSize (600, 217);
    }

    ~ResponseCurveTest() override
    {
        curve.setLookAndFeel (nullptr);
    }

    void set (const char* id, float plainValue)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    juce::Image render()
    {
        return testsupport::renderOver (curve, zelkor::Palette::background);
    }

    float cutoff() const
    {
        return processor.parameters.getRawParameterValue ("cutoff")->load();
    }

    FilterAudioProcessor processor;
    zelkor::LookAndFeel lookAndFeel;
    ResponseCurve curve { processor };
};

/** Everything the host hears from the cutoff parameter, in order. */
struct HostLog : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { events.add ("value"); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }

    juce::StringArray events;
};

// ---------------------------------------------------------------------------

TEST (ResponseCurveGeometry, CurvePositionsCoverEveryColumnAndTheExactCutoff)
{
    FilterAudioProcessor processor;
    ResponseCurve curve (processor);

    struct Case
    {
        float cutoff, expectedX;
    };

    for (const auto& c : { Case { 1000.0f, xAt (1000.0) }, Case { 20.0f, plotX }, Case { 12.0f, plotX },
                           Case { 20000.0f, plotX + plotWidth }, Case { 30000.0f, plotX + plotWidth } })
    {
        SCOPED_TRACE (c.cutoff);
        const auto xs = curve.curveXs (plot, c.cutoff);

        ASSERT_EQ (xs.size(), 529u);
        EXPECT_FLOAT_EQ (xs.front(), plotX);
        EXPECT_FLOAT_EQ (xs.back(), plotX + plotWidth);
        EXPECT_TRUE (std::is_sorted (xs.begin(), xs.end()));
        EXPECT_TRUE (std::any_of (xs.begin(), xs.end(), [&] (float x) { return std::abs (x - c.expectedX) < 0.001f; }));
    }

    EXPECT_NEAR (xAt (1000.0), 335.0f, 0.05f);
    EXPECT_EQ (curve.curveXs ({ 0.0f, 0.0f, 0.5f, 10.0f }, 1000.0f).size(), 3u);
}

TEST (ResponseCurveGeometry, PhaseTextsCarrySignAndDegreeSign)
{
    EXPECT_EQ (ResponseCurve::phaseText (360), utf8 ("+360\xc2\xb0"));
    EXPECT_EQ (ResponseCurve::phaseText (90), utf8 ("+90\xc2\xb0"));
    EXPECT_EQ (ResponseCurve::phaseText (1), utf8 ("+1\xc2\xb0"));
    EXPECT_EQ (ResponseCurve::phaseText (0), utf8 ("0\xc2\xb0"));
    EXPECT_EQ (ResponseCurve::phaseText (-1), utf8 ("\xe2\x88\x92"
                                                    "1\xc2\xb0"));
    EXPECT_EQ (ResponseCurve::phaseText (-180), utf8 ("\xe2\x88\x92"
                                                      "180\xc2\xb0"));
}

TEST (ResponseCurveSpectrumShape, SilenceLiesAlongTheFloorBelowThePlot)
{
    FilterAudioProcessor processor;
    ResponseCurve curve (processor);
    const zelkor::SpectrumAnalyser silent;

    const auto shape = curve.makeSpectrumPath (silent, plot, 48000.0);
    const auto floorY = plot.getBottom() + plotHeight * 4.0f / 72.0f;

    // The floor lies under the shape's closing edge, so the shape is a thin strip below the plot.
    EXPECT_NEAR (shape.getBounds().getY(), plot.getBottom() + 4.0f, 0.01f);
    EXPECT_NEAR (shape.getBounds().getBottom(), floorY, 0.01f);

    // A plot under two pixels wide still yields a closed shape of three columns.
    const auto narrow = curve.makeSpectrumPath (silent, { 0.0f, 0.0f, 1.0f, 50.0f }, 48000.0);
    int points = 0;

    for (juce::Path::Iterator it (narrow); it.next();)
        points += it.elementType == juce::Path::Iterator::lineTo || it.elementType == juce::Path::Iterator::startNewSubPath;

    EXPECT_EQ (points, 5);
}

TEST (ResponseCurveSpectrumShape, ColumnsAboveNyquistReadTheFloor)
{
    FilterAudioProcessor processor;
    ResponseCurve curve (processor);
    zelkor::SpectrumAnalyser loud;
    loud.smoothedDb.fill (0.0f);

    const auto shape = curve.makeSpectrumPath (loud, plot, 22050.0);
    const auto floorY = plot.getBottom() + plotHeight * 4.0f / 72.0f;

    std::vector<juce::Point<float>> columns;

    for (juce::Path::Iterator it (shape); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            columns.emplace_back (it.x1, it.y1);

    // One point per column edge to edge, then the two corners that close the shape.
    ASSERT_EQ (columns.size(), 531u);
    columns.resize (529);
    int aboveNyquist = 0;

    for (const auto point : columns)
    {
        SCOPED_TRACE (point.x);
        const auto frequency = 20.0 * std::pow (1000.0, (point.x - plotX) / plotWidth);

        if (frequency > 11200.0)
        {
            ++aboveNyquist;
            EXPECT_NEAR (point.y, floorY, 0.01f);
        }
        else if (frequency < 10000.0)
        {
            // 0 dBFS everywhere, tilted by +3 dB per octave about 1 kHz and lifted by 24 dB.
            EXPECT_NEAR (point.y, yAtDb (24.0 + 3.0 * std::log2 (frequency / 1000.0)), 0.05f);
        }
    }

    EXPECT_GT (aboveNyquist, 10);
}

// ---------------------------------------------------------------------------

TEST_F (ResponseCurveTest, ClickSetsTheCutoffUnderThePointerInsideOneGesture)
{
    struct Case
    {
        float x, expectedHz, tolerance;
    };

    testsupport::DesktopMouse mouse (curve);
    auto* parameter = processor.parameters.getParameter ("cutoff");

    for (const auto& c : { Case { 20.0f, 20.0f, 0.001f }, Case { 595.0f, 20000.0f, 0.5f },
                           Case { xAt (1000.0), 1000.0f, 0.5f }, Case { xAt (100.0), 100.0f, 0.05f } })
    {
        SCOPED_TRACE (c.x);
        set ("cutoff", 5000.0f);
        mouse.pause();

        HostLog log;
        parameter->addListener (&log);
        mouse.press ({ c.x, 100.0f });
        EXPECT_NEAR (cutoff(), c.expectedHz, c.tolerance);
        mouse.release ({ c.x, 100.0f });
        parameter->removeListener (&log);

        EXPECT_EQ (log.events.joinIntoString (" "), "begin value end");
        EXPECT_NEAR (cutoff(), c.expectedHz, c.tolerance);
    }
}

TEST_F (ResponseCurveTest, DragFollowsThePointerWithinTheSameGesture)
{
    testsupport::DesktopMouse mouse (curve);
    HostLog log;
    auto* parameter = processor.parameters.getParameter ("cutoff");
    parameter->addListener (&log);

    mouse.press ({ xAt (200.0), 50.0f });
    mouse.dragTo ({ xAt (2000.0), 80.0f });
    EXPECT_NEAR (cutoff(), 2000.0f, 1.0f);
    mouse.dragTo ({ 700.0f, -30.0f });
    EXPECT_NEAR (cutoff(), 20000.0f, 0.5f);
    mouse.dragTo ({ -40.0f, 300.0f });
    EXPECT_NEAR (cutoff(), 20.0f, 0.001f);
    mouse.release ({ -40.0f, 300.0f });

    parameter->removeListener (&log);
    EXPECT_EQ (log.events.joinIntoString (" "), "begin value value value value end");
}

TEST_F (ResponseCurveTest, MarkerLightsWhileThePointerIsOver)
{
    set ("cutoff", 1000.0f);
    set ("slope", 1.0f);

    // Beside the dashed cutoff line, inside the marker at -3 dB.
    const juce::Point<int> markerPixel { 333, juce::roundToInt (yAtDb (-3.01)) };
    const auto accent = zelkor::LookAndFeel::accentFor (curve);
    auto markerLooksLike = [&] (juce::Colour colour)
    {
        return testsupport::pumpMessagesUntil ([&] { return testsupport::looksLike (render().getPixelAt (markerPixel.x, markerPixel.y), colour); },
                                               2000);
    };

    testsupport::DesktopMouse mouse (curve);
    EXPECT_TRUE (markerLooksLike (zelkor::Palette::strong));

    mouse.moveTo ({ 100.0f, 150.0f });
    EXPECT_TRUE (markerLooksLike (accent));
    mouse.moveTo ({ -50.0f, -50.0f });
    EXPECT_TRUE (markerLooksLike (zelkor::Palette::strong));
}

TEST_F (ResponseCurveTest, DragThatLeavesTheDisplayKeepsTheHighlightUntilTheRelease)
{
    // The display sits in a larger window, so that the pointer leaves it without leaving the window.
    juce::Component window;
    window.setSize (800, 400);
    window.addAndMakeVisible (curve);
    curve.setTopLeftPosition (100, 100);
    testsupport::DesktopMouse mouse (window);

    mouse.press ({ 400.0f, 200.0f });
    EXPECT_TRUE (curve.hover.target);
    mouse.dragTo ({ 400.0f, 380.0f });
    EXPECT_TRUE (curve.hover.target);

    // Whoever reports the exit while the button is held, the highlight stays.
    curve.mouseExit (testsupport::mouseEventAt (curve, { 300.0f, 280.0f }));
    EXPECT_TRUE (curve.hover.target);

    mouse.release ({ 400.0f, 380.0f });
    EXPECT_FALSE (curve.hover.target);

    mouse.moveTo ({ 400.0f, 200.0f });
    mouse.press ({ 400.0f, 200.0f });
    mouse.release ({ 400.0f, 210.0f });
    EXPECT_TRUE (curve.hover.target) << "a release over the display keeps the highlight";
}

TEST_F (ResponseCurveTest, MarkerSitsAtTheResponseLevelOfTheCutoff)
{
    struct Case
    {
        int slope;
        float resonance, expectedDb;
    };

    // Levels at the cutoff from the filter design: 12 dB/oct reaches +20 dB at full
    // resonance, 24 dB/oct +14.67 dB; without resonance both lie 3 dB down.
    for (const auto& c : { Case { 1, 100.0f, 20.0f }, Case { 2, 100.0f, 14.67f }, Case { 1, 0.0f, -3.01f } })
    {
        SCOPED_TRACE (c.expectedDb);
        set ("cutoff", 1000.0f);
        set ("slope", (float) c.slope);
        set ("resonance", c.resonance);

        const auto image = render();

        // The marker is the only near-white thing in the plot. Column 333 misses
        // the dashed cutoff line through x = 335.
        constexpr int column = 333;
        int top = -1, bottom = -1;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            if (image.getPixelAt (column, y).getGreen() > 140)
            {
                top = top < 0 ? y : top;
                bottom = y + 1;
            }
        }

        ASSERT_GE (top, 0);
        EXPECT_NEAR ((float) (top + bottom) * 0.5f, yAtDb (c.expectedDb), 0.6f);
        EXPECT_LE (bottom - top, 7);
    }
}

TEST_F (ResponseCurveTest, SpectraOfARunningSinePeakAtItsFrequency)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 480;

    set ("cutoff", 4000.0f);
    set ("slope", 2.0f);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto silent = render();

    // A second of a 1 kHz sine at half scale (-6 dBFS) in both channels.
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 100; ++block)
    {
        for (int n = 0; n < blockSize; ++n)
        {
            const auto t = (double) (block * blockSize + n) / sampleRate;
            const auto sample = (float) (0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t));
            buffer.setSample (0, n, sample);
            buffer.setSample (1, n, sample);
        }

        processor.processBlock (buffer, midi);
    }

    curve.timerCallback();
    const auto playing = render();

    // Only the spectra differ between the two images.
    auto topOf = [&] (int column, auto&& isSpectrum)
    {
        for (int y = (int) plotY; y < (int) plot.getBottom(); ++y)
            if (playing.getPixelAt (column, y) != silent.getPixelAt (column, y) && isSpectrum (playing.getPixelAt (column, y)))
                return y;

        return (int) plot.getBottom();
    };

    auto anyChange = [] (juce::Colour) { return true; };
    const auto peakColumn = (int) xAt (1000.0);

    // Input at 1 kHz: -6 dBFS, lifted 24 dB on the display (within the window's scalloping).
    EXPECT_NEAR ((float) topOf (peakColumn, anyChange), yAtDb (18.0), 4.0f);

    int highestColumn = 0;

    for (int x = (int) plotX; x < (int) plot.getRight(); ++x)
        if (topOf (x, anyChange) < topOf (highestColumn, anyChange))
            highestColumn = x;

    EXPECT_NEAR (highestColumn, peakColumn, 3);
    EXPECT_EQ (topOf ((int) xAt (300.0), anyChange), (int) plot.getBottom());
    EXPECT_EQ (topOf ((int) xAt (3000.0), anyChange), (int) plot.getBottom());

    // Output at 1 kHz: two octaves under a 24 dB/oct cutoff at 4 kHz, 48.9 dB down,
    // drawn in the accent colour.
    EXPECT_NEAR ((float) topOf (peakColumn, testsupport::isReddish), yAtDb (18.0 - 48.9), 4.0f);
}

TEST (ResponseCurveLifetime, CaptureRunsExactlyWhileADisplayExists)
{
    FilterAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    buffer.clear();

    auto captured = [&]
    {
        const auto before = processor.inputTap.writePosition.load();
        processor.processBlock (buffer, midi);
        return processor.inputTap.writePosition.load() - before;
    };

    EXPECT_FALSE (processor.analyserActive);
    EXPECT_EQ (captured(), 0);

    {
        ResponseCurve curve (processor);
        EXPECT_TRUE (processor.analyserActive);
        EXPECT_EQ (captured(), 64);
    }

    EXPECT_FALSE (processor.analyserActive);
    EXPECT_EQ (captured(), 0);

    ResponseCurve reopened (processor);
    EXPECT_TRUE (processor.analyserActive);
}

// ---------------------------------------------------------------------------

class ResponseCurvePhaseTest : public ResponseCurveTest
{
protected:
    ResponseCurvePhaseTest()
    {
        set ("cutoff", 1000.0f);
        set ("slope", 0.0f);
        set ("mix", 50.0f);
    }

    juce::Image renderView (int view)
    {
        processor.phaseView = view;
        return render();
    }

    /** The plain display with the given texts drawn where the design puts them. */
    juce::Image withTexts (const juce::Image& plain, const juce::String& readout, const juce::StringArray& labels)
    {
        auto image = plain.createCopy();
        juce::Graphics g (image);
        g.setFont (zelkor::Fonts::regular (10.0f));
        g.setColour (zelkor::LookAndFeel::accentFor (curve));
        g.drawText (readout, juce::Rectangle<float> (plot.getRight() - 206.0f, 14.0f, 200.0f, 14.0f),
                    juce::Justification::centredRight, true);

        g.setColour (zelkor::Palette::muted);

        for (int j = 0; j < labels.size(); ++j)
            g.drawText (labels[j],
                        juce::Rectangle<float> (plot.getRight() + 4.0f, plotY + plotHeight * (float) j / (float) (labels.size() - 1) - 7.0f, 32.0f, 14.0f),
                        juce::Justification::centredLeft, false);

        return image;
    }

    /** Rows of accent-coloured pixels near a column, below the magnitude curve (-6 dB at low frequencies). */
    static std::vector<int> phaseRowsNear (const juce::Image& image, int column)
    {
        std::vector<int> rows;

        for (int x = column - 4; x <= column + 4; ++x)
            for (int y = (int) yAtDb (-12.0); y < (int) plot.getBottom(); ++y)
                if (testsupport::isReddish (image.getPixelAt (x, y)))
                    rows.push_back (y);

        return rows;
    }
};

TEST_F (ResponseCurvePhaseTest, ViewsDrawThePhaseCurveReadoutAndScale)
{
    const auto plain = renderView (0);
    const juce::Rectangle<int> readoutArea (358, 14, 200, 14);
    const juce::Rectangle<int> labelArea (568, 0, 32, 217);

    EXPECT_EQ (testsupport::countWhere (plain, readoutArea, testsupport::isReddish), 0);
    EXPECT_EQ (testsupport::countWhere (plain, labelArea, [] (juce::Colour c) { return c != zelkor::Palette::background; }), 0);

    // Column 150 lies at 88.9 Hz, where w = f / fc = 0.0889.
    const auto column = 150;
    const auto w = 20.0 * std::pow (1000.0, (column - plotX) / plotWidth) / 1000.0;
    EXPECT_TRUE (phaseRowsNear (plain, column).empty());

    struct Case
    {
        int view;
        const char* readout;
        double phaseAtColumn, span;
        std::vector<const char*> labels;
    };

    // First order: the filter alone turns 90° - atan (w), +45° at the cutoff; half mixed
    // with the dry signal, 0.5 (1 + 2jw) / (1 + jw) turns atan (2w) - atan (w), +18.4° at the cutoff.
    const std::vector<Case> cases {
        { 1, "+45\xc2\xb0 at 1.00 kHz", 90.0 - juce::radiansToDegrees (std::atan (w)), 360.0,
          { "+360\xc2\xb0", "+270\xc2\xb0", "+180\xc2\xb0", "+90\xc2\xb0", "0\xc2\xb0" } },
        { 2, "+18\xc2\xb0 at 1.00 kHz", juce::radiansToDegrees (std::atan (2.0 * w) - std::atan (w)), 540.0,
          { "+360\xc2\xb0", "+270\xc2\xb0", "+180\xc2\xb0", "+90\xc2\xb0", "0\xc2\xb0", "\xe2\x88\x92"
                                                                                      "90\xc2\xb0",
            "\xe2\x88\x92"
            "180\xc2\xb0" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.view);
        const auto image = renderView (c.view);

        juce::StringArray labels;

        for (auto* label : c.labels)
            labels.add (utf8 (label));

        const auto expected = withTexts (plain, utf8 (c.readout), labels);
        EXPECT_GT (testsupport::countWhere (image, readoutArea, testsupport::isReddish), 20);
        EXPECT_EQ (testsupport::countDifferences (image, expected, readoutArea), 0);
        EXPECT_GT (testsupport::countWhere (image, labelArea, [] (juce::Colour col) { return col != zelkor::Palette::background; }), 50);
        EXPECT_EQ (testsupport::countDifferences (image, expected, labelArea), 0);

        const auto expectedY = plotY + plotHeight * (float) ((360.0 - c.phaseAtColumn) / c.span);
        const auto rows = phaseRowsNear (image, column);
        EXPECT_GE (rows.size(), 3u);

        for (auto row : rows)
            EXPECT_NEAR ((float) row + 0.5f, expectedY, 2.0f);
    }
}
} // namespace
