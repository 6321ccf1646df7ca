#include "ResponseCurve.h"

#include "FilterDesign.h"
#include "Fonts.h"
#include "LookAndFeel.h"
#include "Palette.h"
#include "SolidFill.h"

#include <algorithm>
#include <cmath>

namespace
{
using zelkor::Palette;

constexpr float lowestFrequency = 20.0f;
constexpr float highestFrequency = 20000.0f;
constexpr float frequencyDecades = 6.9077554f; // ln (highestFrequency / lowestFrequency)

constexpr float topDb = 24.0f;
constexpr float dbSpan = 72.0f;

// Below this the response counts as silence, so the display never sees -inf.
constexpr double responseFloorDb = -100.0;

// A curve position this close to the cutoff's x is evaluated at the cutoff itself.
constexpr float cutoffTolerance = 0.0001f;

/** The parameter values and view mode one paint works from. */
struct Settings
{
    float cutoff;
    float resonance;
    int slope;
    float mix;
    float outputDb;
    double sampleRate;
    int phaseView;
};

Settings readSettings (FilterAudioProcessor& processor)
{
    auto value = [&processor] (const char* id)
    {
        const auto raw = processor.parameters.getRawParameterValue (id)->load();

        if (std::isfinite (raw))
            return raw;

        // A host can leave a parameter at NaN, which the audio path plays as the default.
        const auto* parameter = processor.parameters.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getDefaultValue());
    };
    const auto sampleRate = processor.getSampleRate();

    return { value ("cutoff"),
             value ("resonance") * 0.01f,
             juce::roundToInt (value ("slope")),
             value ("mix") * 0.01f,
             value ("output"),
             sampleRate > 0.0 ? sampleRate : 48000.0,
             processor.phaseView.load() };
}

/** Margins: 36 on the left for the dB labels, 36 on the right for the phase
    labels, 10 on top and 26 at the bottom for the frequency labels. */
juce::Rectangle<float> plotArea (int width, int height)
{
    return { 36.0f, 10.0f, (float) std::max (width - 72, 0), (float) std::max (height - 36, 0) };
}

/** Inverse of the logarithmic axis; positions left of the area read 20 Hz and
    positions right of it 20 kHz. */
float frequencyAt (float x, juce::Rectangle<float> area)
{
    const auto t = (x - area.getX()) / area.getWidth();

    if (t < 0.0f)
        return lowestFrequency;

    return lowestFrequency * std::pow (highestFrequency / lowestFrequency, t < 1.0f ? t : 1.0f);
}

float xForFrequency (float frequency, juce::Rectangle<float> area)
{
    return area.getX() + area.getWidth() * std::log (frequency / lowestFrequency) / frequencyDecades;
}

float cutoffX (float cutoff, juce::Rectangle<float> area)
{
    if (cutoff < lowestFrequency)
        return area.getX();

    return xForFrequency (std::min (cutoff, highestFrequency), area);
}

float yForDb (float db, juce::Rectangle<float> area)
{
    return area.getY() + area.getHeight() * (db - topDb) / -dbSpan;
}

double magnitudeDb (double frequency, const Settings& settings)
{
    if (frequency >= settings.sampleRate / 2.0)
        return responseFloorDb;

    const auto response = filterdesign::filterResponse (frequency, settings.cutoff, settings.sampleRate,
                                                        settings.slope, settings.resonance);
    const auto mix = (double) settings.mix;
    const auto gain = std::abs ((1.0 - mix) + mix * response);

    return std::max (20.0 * std::log10 (gain), responseFloorDb) + settings.outputDb;
}

std::vector<double> curveFrequencies (const std::vector<float>& xs, float xc, float cutoff,
                                      juce::Rectangle<float> plot)
{
    std::vector<double> frequencies;
    frequencies.reserve (xs.size());

    for (const auto x : xs)
        frequencies.push_back (std::abs (x - xc) < cutoffTolerance ? cutoff : frequencyAt (x, plot));

    return frequencies;
}

// Each lineTo or startNewSubPath takes a marker and two coordinates.
constexpr int coordinatesPerPoint = 3;

/** An open polyline through pointAt (0) to pointAt (count - 1), with room for
    extraPoints more: a path grown point by point reallocates a dozen times a frame. */
template <typename PointAt>
juce::Path pathThrough (size_t count, PointAt pointAt, int extraPoints = 0)
{
    juce::Path path;
    path.preallocateSpace (coordinatesPerPoint * ((int) count + extraPoints));

    for (size_t i = 0; i < count; ++i)
    {
        if (i == 0)
            path.startNewSubPath (pointAt (i));
        else
            path.lineTo (pointAt (i));
    }

    return path;
}

juce::Path makeMagnitudePath (const std::vector<float>& xs, const std::vector<double>& frequencies,
                              const Settings& settings, juce::Rectangle<float> plot, int extraPoints)
{
    // Two dB beyond the plot on either side, so the curve leaves the plot instead of running along its edges.
    return pathThrough (xs.size(), [&] (size_t i)
    {
        const auto db = juce::jlimit (-50.0, 26.0, magnitudeDb (frequencies[i], settings));
        return juce::Point<float> (xs[i], yForDb ((float) db, plot));
    }, extraPoints);
}

/** Graphics::strokePath, with the outline built into a path that has room for it
    from the start. */
void strokeInto (juce::Graphics& g, juce::Path& outline, const juce::Path& path, const juce::PathStrokeType& type)
{
    type.createStrokedPath (outline, path, {}, g.getInternalContext().getPhysicalPixelScaleFactor());
    zelkor::SolidFill::fillPath (g, outline);
}

/** Level of a frequency span given in fractional bins: interpolated when the
    span is narrower than a bin, otherwise the loudest bin it touches. */
float levelBetween (const std::array<float, zelkor::SpectrumAnalyser::numBins>& levels, double lowBin, double highBin)
{
    constexpr int lastBin = zelkor::SpectrumAnalyser::numBins - 1;

    if (! (std::isfinite (lowBin) && std::isfinite (highBin)))
        return zelkor::SpectrumAnalyser::floorDb;

    if (highBin - lowBin < 1.0)
    {
        const auto i0 = juce::jlimit (0, lastBin - 1, (int) lowBin);
        const auto frac = (float) juce::jlimit (0.0, 1.0, lowBin - i0);
        return levels[(size_t) i0] + frac * (levels[(size_t) i0 + 1] - levels[(size_t) i0]);
    }

    const auto i0 = std::max ((int) lowBin, 0);
    const auto i1 = std::min ((int) std::ceil (highBin), lastBin);
    auto level = zelkor::SpectrumAnalyser::floorDb;

    for (auto i = i0; i <= i1; ++i)
        level = std::max (level, levels[(size_t) i]);

    return level;
}

/** What both spectra share about one pixel column of the plot: where it lies,
    the span of FFT bins it covers and its tilt. */
struct SpectrumColumn
{
    float x;
    double lowBin, highBin;
    float tilt; // +3 dB per octave about 1 kHz
};

std::vector<SpectrumColumn> spectrumColumns (juce::Rectangle<float> area, double sampleRate)
{
    const auto columns = std::max ((int) area.getWidth(), 2);
    const auto binHz = sampleRate / zelkor::SpectrumAnalyser::fftSize;
    std::vector<SpectrumColumn> result;
    result.reserve ((size_t) columns + 1);

    for (int i = 0; i <= columns; ++i)
    {
        const auto x = area.getX() + area.getWidth() * (float) i / (float) columns;
        const auto low = frequencyAt (x - 0.5f, area);
        const auto high = frequencyAt (x + 0.5f, area);

        result.push_back ({ x, low / binHz, high / binHz, 3.0f * std::log2 (std::sqrt (low * high) / 1000.0f) });
    }

    return result;
}

/** The closed shape of the levels over the columns; the floor lies just below the bottom edge. */
juce::Path spectrumShape (const std::array<float, zelkor::SpectrumAnalyser::numBins>& levels,
                          const std::vector<SpectrumColumn>& columns, juce::Rectangle<float> area)
{
    auto shape = pathThrough (columns.size(), [&] (size_t i)
    {
        const auto& column = columns[i];
        const auto level = levelBetween (levels, column.lowBin, column.highBin);

        // Lifted so that 0 dBFS at 1 kHz meets the top line.
        // Kept finite and within reach: a path that is not overflows the
        // rasteriser's integer bounds. The plot clips what lies above it.
        const auto tilted = level + column.tilt + 24.0f;
        const auto display = std::isfinite (tilted) ? juce::jlimit (-52.0f, 200.0f, tilted) : -52.0f;
        return juce::Point<float> (column.x, yForDb (display, area));
    }, 3);

    shape.lineTo (area.getRight(), area.getBottom() + 4.0f);
    shape.lineTo (area.getX(), area.getBottom() + 4.0f);
    shape.closeSubPath();
    return shape;
}

juce::String cutoffText (float cutoff)
{
    if (cutoff >= 1000.0f)
        return juce::String (cutoff / 1000.0f, 2) + " kHz";

    return juce::String (juce::roundToInt (cutoff)) + " Hz";
}

void paintFrequencyGrid (juce::Graphics& g, juce::Rectangle<float> plot)
{
    for (const auto frequency : { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 })
    {
        const auto decade = frequency == 100 || frequency == 1000 || frequency == 10000;
        const auto x = xForFrequency ((float) frequency, plot);

        g.setColour (decade ? Palette::surface.brighter (0.15f) : Palette::surface);

        if (plot.getHeight() > 0.0f)
            g.fillRect (juce::Rectangle<float> (std::round (x), plot.getY(), 1.0f, plot.getHeight()));

        if (decade)
        {
            const auto text = frequency >= 1000 ? juce::String (frequency / 1000) + "k" : juce::String (frequency);
            g.setColour (Palette::muted);
            g.drawText (text, juce::Rectangle<float> (x - 20.0f, plot.getBottom() + 2.0f, 40.0f, 14.0f),
                        juce::Justification::centred, true);
        }
    }
}

void paintDecibelGrid (juce::Graphics& g, juce::Rectangle<float> plot)
{
    for (const auto db : { 24, 12, 0, -12, -24, -36, -48 })
    {
        const auto y = yForDb ((float) db, plot);

        if (plot.getWidth() > 0.0f)
        {
            g.setColour (db == 0 ? Palette::surface.brighter (0.15f) : Palette::surface);
            g.fillRect (juce::Rectangle<float> (plot.getX(), std::round (y), plot.getWidth(), 1.0f));
        }

        g.setColour (Palette::muted);
        g.drawText ((db > 0 ? "+" : "") + juce::String (db), juce::Rectangle<float> (6.0f, y - 7.0f, 26.0f, 14.0f),
                    juce::Justification::centredRight, true);
    }
}

void paintCutoffLine (juce::Graphics& g, juce::Rectangle<float> plot, float xc)
{
    // 2 pixels on, 3 off from the top; the dashes go into one path, so the
    // renderer builds one edge table per frame instead of one per dash.
    juce::Path dashes;

    for (auto y = plot.getY(); y < plot.getBottom(); y += 5.0f)
        dashes.addLineSegment ({ xc, y, xc, std::min (y + 2.0f, plot.getBottom()) }, 1.0f);

    g.setColour (Palette::muted);
    zelkor::SolidFill::fillPath (g, dashes);
}

double phaseSpan (int phaseView)
{
    // The mixed output can turn below 0°, so its view reaches down to -180°.
    return phaseView == 2 ? 540.0 : 360.0;
}

void paintPhaseCurve (juce::Graphics& g, const Settings& settings, juce::Rectangle<float> plot,
                      const std::vector<float>& xs, const std::vector<double>& frequencies, float xc,
                      juce::Colour accent)
{
    const auto span = phaseSpan (settings.phaseView);
    const auto mix = settings.phaseView == 2 ? settings.mix : 1.0f;
    const auto phases = filterdesign::phaseDegrees (frequencies, settings.cutoff, settings.sampleRate,
                                                    settings.slope, settings.resonance, mix);
    const auto curve = pathThrough (xs.size(), [&] (size_t j)
    {
        return juce::Point<float> (xs[j], plot.getY() + plot.getHeight() * (float) ((360.0 - phases[j]) / span));
    });

    size_t cutoffIndex = 0;

    for (size_t j = 0; j < xs.size(); ++j)
        if (std::abs (xs[j] - xc) < cutoffTolerance)
            cutoffIndex = j;

    const float dashes[] { 4.0f, 3.0f };
    juce::Path dashed;
    juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createDashedStroke (dashed, curve, dashes, 2);

    g.setColour (accent.withAlpha ((juce::uint8) 0xbf));
    zelkor::SolidFill::fillPath (g, dashed);

    g.setColour (accent);
    g.drawText (ResponseCurve::phaseText (juce::roundToInt (phases[cutoffIndex])) + " at " + cutoffText (settings.cutoff),
                juce::Rectangle<float> (plot.getRight() - 206.0f, 14.0f, 200.0f, 14.0f),
                juce::Justification::centredRight, true);
}

void paintPhaseLabels (juce::Graphics& g, int phaseView, juce::Rectangle<float> plot, int width)
{
    const auto steps = juce::roundToInt (phaseSpan (phaseView) / 90.0);
    const auto left = plot.getRight() + 4.0f;

    g.setColour (Palette::muted);

    for (int j = 0; j <= steps; ++j)
        g.drawText (ResponseCurve::phaseText (360 - 90 * j),
                    juce::Rectangle<float> (left, plot.getY() + plot.getHeight() * (float) j / (float) steps - 7.0f,
                                            (float) width - left, 14.0f),
                    juce::Justification::centredLeft, false);
}
} // namespace

ResponseCurve::ResponseCurve (FilterAudioProcessor& processorToShow)
    : processor (processorToShow),
      cutoffParameter (processorToShow.parameters.getParameter ("cutoff"))
{
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    // It paints its own background: its 30 Hz frames repaint nothing behind it.
    setOpaque (true);
    hover.onChange = [this] { repaint(); };
    processor.analyserActive = true;
    startTimerHz (30);
}

ResponseCurve::~ResponseCurve()
{
    // An editor closed during a drag gets no mouse-up: the host's gesture must still end.
    endGesture();

    stopTimer();
    processor.analyserActive = false;
}

void ResponseCurve::mouseEnter (const juce::MouseEvent&)
{
    hover.setTarget (true);
}

void ResponseCurve::mouseExit (const juce::MouseEvent&)
{
    // A drag that leaves the display keeps the marker lit until the release.
    hover.setTarget (isMouseButtonDown (false));
}

void ResponseCurve::mouseDown (const juce::MouseEvent& event)
{
    if (! gestureOpen)
        cutoffParameter->beginChangeGesture();

    gestureOpen = true;
    setCutoffFromX (event.position.x);
}

void ResponseCurve::mouseDrag (const juce::MouseEvent& event)
{
    setCutoffFromX (event.position.x);
}

void ResponseCurve::endGesture()
{
    if (gestureOpen)
        cutoffParameter->endChangeGesture();

    gestureOpen = false;
}

void ResponseCurve::mouseUp (const juce::MouseEvent&)
{
    endGesture();
    hover.setTarget (isMouseOver (false));
}

void ResponseCurve::setCutoffFromX (float x)
{
    const auto frequency = frequencyAt (x, plotArea (getWidth(), getHeight()));
    cutoffParameter->setValueNotifyingHost (cutoffParameter->convertTo0to1 (frequency));
}

void ResponseCurve::timerCallback()
{
    zelkor::SpectrumAnalyser::updatePair (inputAnalyser, processor.inputTap, outputAnalyser, processor.outputTap);
    repaint();
}

void ResponseCurve::paint (juce::Graphics& g)
{
    const auto settings = readSettings (processor);
    const auto accent = zelkor::LookAndFeel::accentFor (*this);
    const auto plot = plotArea (getWidth(), getHeight());
    const auto showsPhase = settings.phaseView == 1 || settings.phaseView == 2;

    zelkor::SolidFill::fillAll (g, Palette::background);
    g.setFont (zelkor::Fonts::regular (10.0f));
    paintFrequencyGrid (g, plot);
    paintDecibelGrid (g, plot);

    const auto xs = curveXs (plot, settings.cutoff);
    const auto xc = cutoffX (settings.cutoff, plot);
    const auto frequencies = curveFrequencies (xs, xc, settings.cutoff, plot);
    // Room for the two corners and the closing element of the area under it.
    auto underCurve = makeMagnitudePath (xs, frequencies, settings, plot, 3);

    {
        const juce::Graphics::ScopedSaveState clipped (g);
        g.reduceClipRegion (plot.toNearestInt());

        const auto columns = spectrumColumns (plot, settings.sampleRate);
        g.setColour (Palette::muted.withAlpha ((juce::uint8) 0x38));
        zelkor::SolidFill::fillPath (g, spectrumShape (inputAnalyser.smoothedDb, columns, plot));

        // A stroke's outline runs along both sides of the path and adds a point or two
        // at each joint: room for four points per point of the path.
        juce::Path outline;
        outline.preallocateSpace (4 * coordinatesPerPoint * (int) std::max (columns.size(), xs.size()));

        const auto output = spectrumShape (outputAnalyser.smoothedDb, columns, plot);
        g.setColour (accent.withAlpha ((juce::uint8) 0x24));
        zelkor::SolidFill::fillPath (g, output);
        g.setColour (accent.withAlpha ((juce::uint8) 0x73));
        strokeInto (g, outline, output, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

        // The magnitude curve is the open start of the area under it.
        const auto magnitude = underCurve;
        underCurve.lineTo (plot.getBottomRight());
        underCurve.lineTo (plot.getBottomLeft());
        underCurve.closeSubPath();
        g.setColour (accent.withAlpha ((juce::uint8) 0x0f));
        zelkor::SolidFill::fillPath (g, underCurve);

        g.setColour (accent);
        strokeInto (g, outline, magnitude, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        paintCutoffLine (g, plot, xc);

        if (showsPhase)
            paintPhaseCurve (g, settings, plot, xs, frequencies, xc, accent);

        const auto markerDb = (float) juce::jlimit (-48.0, 24.0, magnitudeDb (settings.cutoff, settings));
        g.setColour (Palette::strong.interpolatedWith (accent, hover.value));
        g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre ({ xc, yForDb (markerDb, plot) }));
    }

    if (showsPhase)
        paintPhaseLabels (g, settings.phaseView, plot, getWidth());
}

std::vector<float> ResponseCurve::curveXs (juce::Rectangle<float> area, float cutoff) const
{
    const auto count = std::max ((int) area.getWidth(), 2);
    std::vector<float> xs;
    xs.reserve ((size_t) count + 1);

    for (int i = 0; i < count; ++i)
        xs.push_back (area.getX() + area.getWidth() * (float) i / (float) (count - 1));

    // The exact cutoff column, so that a narrow resonance peak is never missed.
    const auto xc = cutoffX (cutoff, area);
    xs.insert (std::lower_bound (xs.begin(), xs.end(), xc), xc);
    return xs;
}

juce::String ResponseCurve::phaseText (int degrees)
{
    const auto sign = degrees >= 1  ? juce::String ("+")
                      : degrees < 0 ? juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"))
                                    : juce::String();

    return sign + juce::String (std::abs (degrees)) + juce::String (juce::CharPointer_UTF8 ("\xc2\xb0"));
}

juce::Path ResponseCurve::makeSpectrumPath (const zelkor::SpectrumAnalyser& analyser,
                                            juce::Rectangle<float> area, double sampleRate) const
{
    return spectrumShape (analyser.smoothedDb, spectrumColumns (area, sampleRate), area);
}
