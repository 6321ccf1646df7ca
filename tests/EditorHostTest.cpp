#include "support/HostedPlugin.h"
#include "support/MessageLoop.h"
#include "support/Pixels.h"
#include "support/ProcessorRig.h"
#include "support/WindowCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** A host's plug-in window: a native window on the desktop that follows the
    size of the editor it holds. */
struct HostWindow : juce::DocumentWindow
{
    explicit HostWindow (juce::AudioProcessorEditor& editor)
        : juce::DocumentWindow ("Highpass Filter", juce::Colours::black, 0)
    {
        // With a title bar JUCE asks no window manager to strip the decorations.
        setUsingNativeTitleBar (true);
        setContentNonOwned (&editor, true);
        setTopLeftPosition (20, 20);
        setVisible (true);
    }
};

/** Mean difference per channel, 0 to 255, of two images of the same size. */
double meanDifference (const juce::Image& a, const juce::Image& b)
{
    double sum = 0.0;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                   + std::abs (p.getBlue() - q.getBlue());
        }
    }

    return sum / (3.0 * a.getWidth() * a.getHeight());
}

juce::String sizeOf (juce::Rectangle<int> bounds)
{
    return juce::String (bounds.getWidth()) + " x " + juce::String (bounds.getHeight());
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    return a.isValid() && b.isValid() && a.getBounds() == b.getBounds() && meanDifference (a, b) == 0.0;
}

/** The window's pixels once the plug-in has drawn into it at its current size
    and its picture has settled. */
juce::Image captureWhenDrawn (const testsupport::WindowCapture& pictures, juce::AudioProcessorEditor& editor)
{
    juce::Image previous, image;

    // The editor paints on its own 30 Hz timer. A frame of the host's black
    // means it has not drawn yet; a frame that differs from the one taken two
    // of its ticks earlier is still changing.
    testsupport::pumpMessagesUntil ([&]
    {
        previous = image;
        testsupport::pumpMessagesUntilTimersDueWithin (70);
        image = pictures.capture();
        return image.getWidth() == editor.getWidth() && image.getHeight() == editor.getHeight()
               && image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2) != juce::Colours::black
               && samePixels (image, previous);
    }, 30000);
    return image;
}
} // namespace

TEST (EditorHostTest, HostedEditorScalesAsAWholeWithinItsLimitsAndProportions)
{
    const auto screen = testsupport::WindowCapture::trueColourScreen();

    if (screen.getWidth() < 1400 || screen.getHeight() < 950)
        GTEST_SKIP() << "needs a true-colour screen of at least 1400 x 950, such as xvfb-run -s \"-screen 0 1920x1080x24\"";

    auto plugin = HostedPlugin::loadPrepared (juce::AudioChannelSet::stereo());
    ASSERT_NE (plugin, nullptr);
    HostedPlugin::setParameterText (*plugin, "Slope", "24 dB/oct");
    HostedPlugin::setParameterText (*plugin, "Cutoff", "180 Hz");
    HostedPlugin::setParameterText (*plugin, "Resonance", "45 %");

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    HostWindow window (*editor);
    const testsupport::WindowCapture pictures (window);
    EXPECT_EQ (sizeOf (editor->getBounds()), "640 x 436");

    // The analyser captures audio only while the display exists; its rings then hold this audio for every frame below.
    playNoise (*plugin, 512, 48, 7);
    const auto designSize = captureWhenDrawn (pictures, *editor);
    ASSERT_EQ (sizeOf (designSize.getBounds()), "640 x 436");
    testsupport::saveForInspection (designSize, "editor-host-640x436.png");

    struct Case
    {
        int askedWidth, askedHeight, width, height;
    };

    // The limits are 75 % and 200 % of 640 x 436 and the ratio is fixed; a size
    // off the ratio keeps the side that overshoots it least.
    const Case cases[] {
        { 1280, 872, 1280, 872 },
        { 480, 327, 480, 327 },
        { 2000, 1400, 1280, 872 },
        { 300, 200, 480, 327 },
        { 800, 436, 640, 436 },
        { 700, 600, 700, 477 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (sizeOf ({ c.askedWidth, c.askedHeight }));
        editor->setSize (c.askedWidth, c.askedHeight);
        const auto expected = sizeOf ({ c.width, c.height });
        EXPECT_EQ (sizeOf (editor->getBounds()), expected);

        const auto shown = captureWhenDrawn (pictures, *editor);
        ASSERT_EQ (sizeOf (shown.getBounds()), expected);
        testsupport::saveForInspection (shown, "editor-host-" + expected.removeCharacters (" ") + ".png");

        // The whole panel scales with the window: the design-size frame, resampled
        // to this size, differs from it only by the smoothing of the resampling.
        const auto resampled = designSize.rescaled (c.width, c.height, juce::Graphics::highResamplingQuality);
        EXPECT_LT (meanDifference (shown, resampled), 4.0);
    }
}
