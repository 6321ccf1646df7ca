#pragma once

#include "LookAndFeel.h"
#include "Palette.h"
#include "SizeBadge.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>

namespace zelkor
{
/** An editor that shows one Panel designed at 640 x 436 and scales it as a whole
    with a transform, keeping the design aspect ratio between 75 % and 200 %.

    Panel needs a constructor taking Processor&, must keep its size at 640 x 436,
    and offers a public std::function<void()> onResetSize that it calls when the
    user asks for the design size again. Processor needs a std::atomic<float>
    accentHue, the instance's accent hue.
*/
template <typename Panel, typename Processor>
class ScaledEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int designWidth = 640;
    static constexpr int designHeight = 436;

    explicit ScaledEditor (Processor& processorToEdit)
        : juce::AudioProcessorEditor (processorToEdit),
          panel (processorToEdit)
    {
        // Every editor of one instance shows the instance's hue, not its own.
        lookAndFeel.hueProvider = [&processorToEdit] { return processorToEdit.accentHue.load (std::memory_order_acquire); };
        setLookAndFeel (&lookAndFeel);
        // Between its own background and an opaque panel, every pixel is painted here:
        // the host's window need not paint beneath.
        setOpaque (true);
        addAndMakeVisible (panel);
        setResizable (true, true);
        setResizeLimits (designWidth * 3 / 4, designHeight * 3 / 4, designWidth * 2, designHeight * 2);
        getConstrainer()->setFixedAspectRatio ((double) designWidth / (double) designHeight);
        panel.onResetSize = [this] { resetSize(); };
        addChildComponent (badge);
        setSize (designWidth, designHeight);
        ready = true;
    }

    ~ScaledEditor() override
    {
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        // An opaque panel paints all of its own area; what is left is the strip a
        // host's size off the design ratio leaves below it. Rounded inwards, so that
        // no pixel is left to neither of the two.
        if (panel.isOpaque())
        {
            const auto area = panel.getBounds().toFloat().transformedBy (panel.getTransform());
            g.excludeClipRegion (juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (area.getX()), (int) std::ceil (area.getY()),
                                                                           (int) std::floor (area.getRight()),
                                                                           (int) std::floor (area.getBottom())));
        }

        g.fillAll (Palette::background);
    }

    void resized() override
    {
        applyScale();
    }

protected:
    LookAndFeel lookAndFeel;
    Panel panel;
    SizeBadge badge;
    bool ready = false;

private:
    /** Scales by width alone: a host that imposes a size off the ratio still gets
        the whole width filled and sees its own size reported. */
    void applyScale()
    {
        const auto scale = (float) getWidth() / (float) designWidth;
        panel.setTransform (juce::AffineTransform::scale (scale));
        badge.update (getLocalBounds(), scale, ready);
    }

    /** Also runs when the size is already the design size, so the badge confirms the reset. */
    void resetSize()
    {
        setSize (designWidth, designHeight);
        applyScale();
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScaledEditor)
};
} // namespace zelkor
