#include "PluginEditor.h"

#include "support/Pixels.h"
#include "support/ProcessorRig.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>

namespace
{
/** The plug-in's editor with its panel in reach. */
struct Editor : FilterAudioProcessorEditor
{
    using FilterAudioProcessorEditor::FilterAudioProcessorEditor;
    using ScaledEditor::panel;
};

/** The component a host puts the editor in; like JUCE's VST3 wrapper, it paints
    itself black beneath the editor. */
struct HostContent : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

struct FrameCase
{
    int width;
    int phaseView;
};

std::string describe (const FrameCase& frame)
{
    static const char* const views[] { "NoPhase", "FilterPhase", "MixedPhase" };
    return "Width" + std::to_string (frame.width) + views[frame.phaseView];
}

std::string frameCaseName (const testing::TestParamInfo<FrameCase>& info)
{
    return describe (info.param);
}

void PrintTo (const FrameCase& frame, std::ostream* os)
{
    *os << describe (frame);
}

/** An open editor on a playing processor, in a host's content component, at a width. */
class OpaqueDisplay : public testing::TestWithParam<FrameCase>
{
protected:
    void SetUp() override
    {
        setParameter (processor, "cutoff", 300.0f);
        setParameter (processor, "slope", 2.0f);
        setParameter (processor, "resonance", 50.0f);
        setParameter (processor, "mix", 80.0f);
        processor.accentHue = 0.0f;
        processor.phaseView = GetParam().phaseView;

        editor = std::make_unique<Editor> (processor);
        // Off the design ratio, as some hosts impose: a strip below the panel is left to the editor.
        editor->setSize (GetParam().width, GetParam().width * 436 / 640 + 3);
        host.addAndMakeVisible (*editor);
        host.setSize (editor->getWidth(), editor->getHeight());

        display = dynamic_cast<ResponseCurve*> (editor->panel.findChildWithID ("responseCurve"));
        ASSERT_NE (display, nullptr);

        processor.prepareToPlay (48000.0, 480);
        playNoise (processor, 480, 100, 3);
        display->timerCallback();
    }

    void TearDown() override
    {
        host.removeAllChildren();
    }

    /** What the window shows after repainting the area, starting from a cleared
        image as JUCE's Linux peer does before each paint. */
    juce::Image render (juce::Rectangle<int> area)
    {
        juce::Image image (juce::Image::ARGB, host.getWidth(), host.getHeight(), true);
        juce::Graphics g (image);
        g.reduceClipRegion (area);
        host.paintEntireComponent (g, false);
        return image;
    }

    /** The same, with every layer painted, as when nothing declared itself opaque. */
    juce::Image renderLayered (juce::Rectangle<int> area)
    {
        const auto opaqueFlags = std::array { editor->isOpaque(), editor->panel.isOpaque(), display->isOpaque() };
        editor->setOpaque (false);
        editor->panel.setOpaque (false);
        display->setOpaque (false);
        auto image = render (area);
        editor->setOpaque (opaqueFlags[0]);
        editor->panel.setOpaque (opaqueFlags[1]);
        display->setOpaque (opaqueFlags[2]);
        return image;
    }

    static void expectSamePixels (const juce::Image& actual, const juce::Image& expected, juce::Rectangle<int> area,
                                  const juce::String& name)
    {
        const auto differences = testsupport::countDifferences (actual, expected, area);
        EXPECT_EQ (differences, 0) << "of " << area.getWidth() * area.getHeight() << " pixels";

        if (differences != 0)
        {
            testsupport::saveForInspection (actual, name + "-opaque.png");
            testsupport::saveForInspection (expected, name + "-layered.png");
        }
    }

    FilterAudioProcessor processor;
    HostContent host;
    std::unique_ptr<Editor> editor;
    ResponseCurve* display = nullptr;
};

TEST_P (OpaqueDisplay, DeclaresItselfOpaqueSoThatItsFramesRepaintNothingBehindIt)
{
    EXPECT_TRUE (display->isOpaque());
    EXPECT_TRUE (editor->panel.isOpaque());
    EXPECT_TRUE (editor->isOpaque());
}

TEST_P (OpaqueDisplay, FrameOfTheDisplayAloneShowsWhatAllLayersTogetherShow)
{
    // The area the display's own repaint asks the window for.
    const auto frame = host.getLocalArea (display, display->getLocalBounds());
    ASSERT_FALSE (frame.isEmpty());

    const auto layered = renderLayered (frame);
    // Something of the display is there to compare: its background and its curves.
    ASSERT_GT (testsupport::countWhere (layered, frame, [] (juce::Colour c) { return c.getAlpha() == 255; }),
               frame.getWidth() * frame.getHeight() / 2);

    expectSamePixels (render (frame), layered, frame, "display-frame-" + juce::String (GetParam().width));
}

TEST_P (OpaqueDisplay, WholeEditorShowsWhatAllLayersTogetherShow)
{
    const auto everything = host.getLocalBounds();
    expectSamePixels (render (everything), renderLayered (everything), everything,
                      "editor-" + juce::String (GetParam().width));
}

// The design width, the limits, and widths at which the panel's scale puts the
// display's edges between pixels.
INSTANTIATE_TEST_SUITE_P (EditorWidths, OpaqueDisplay,
                          testing::Values (FrameCase { 640, 0 }, FrameCase { 640, 1 }, FrameCase { 640, 2 },
                                           FrameCase { 480, 0 }, FrameCase { 733, 1 }, FrameCase { 877, 2 },
                                           FrameCase { 961, 0 }, FrameCase { 1111, 0 }, FrameCase { 1280, 0 },
                                           FrameCase { 1280, 1 }, FrameCase { 1280, 2 }),
                          frameCaseName);
} // namespace
