#pragma once

#include "HoverFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zelkor
{
/** A clickable line of text. */
class TextLink : public juce::Component
{
public:
    explicit TextLink (juce::String text);
    ~TextLink() override = default;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    /** Width of a text in the links' font. */
    static float textWidth (const juce::String& text);

    /** Draws a link's text centred in the link, tinted toward the accent by the hover value. */
    static void paintText (juce::Graphics& g, juce::Component& link, const juce::String& text, float hoverValue);

    std::function<void()> onClick;
    juce::String text;
    HoverFade hover;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextLink)
};
} // namespace zelkor
