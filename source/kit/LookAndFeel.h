#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zelkor
{
/** The kit's look-and-feel: draws JUCE's standard controls in the kit's style
    and supplies the per-instance accent colour. */
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();
    ~LookAndFeel() override = default;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    juce::Font getLabelFont (juce::Label& label) override;

    /** Knobs whose "bipolar" property is true fill from the middle of their range. */
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
    juce::Label* createSliderTextBox (juce::Slider& slider) override;

    /** Opens below-right of the mouse, flipping to the other side where the area ends. */
    juce::Rectangle<int> getTooltipBounds (const juce::String& text, juce::Point<int> mousePosition,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;
    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    /** The tooltip text as measured and drawn, at most 230 pixels wide. */
    juce::TextLayout layoutTooltip (const juce::String& text) const;

    /** The accent colour of the hue from hueProvider, or of the own hue while it is empty. */
    juce::Colour accent() const;

    /** The accent of the component's look-and-feel when it is ours, else Palette::iconHover. */
    static juce::Colour accentFor (juce::Component& component);

    std::function<float()> hueProvider;
    float hue;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};
} // namespace zelkor
