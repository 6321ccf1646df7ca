#pragma once

#include "HoverFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace zelkor
{
/** The maker's wordmark, drawn in one colour and fitted into the component.
    The embedded drawing is taken apart into letters: the four quadrants of the
    emblem and each letter of the name. The letter nearest the pointer fades to
    a random colour and back; small parts at the emblem's centre never light up.
*/
class Logo : public juce::Component
{
public:
    /** A piece that lights up on its own. */
    struct Letter
    {
        juce::Path path;
        /** The path's bounds padded on every side: where the pointer lights it. */
        juce::Rectangle<float> area;
        HoverFade hover;
    };

    /** The embedded wordmark. */
    explicit Logo (juce::Colour restingColour);
    /** Any drawing of the same structure; null leaves the logo empty. */
    Logo (juce::Colour restingColour, const juce::Drawable* drawing);
    ~Logo() override;

    void setPlacement (juce::RectanglePlacement newPlacement);

    std::function<void()> onDoubleClick;
    std::vector<std::unique_ptr<Letter>> letters;
    juce::Path base;
    /** Union of the drawing's outlines, in drawing coordinates. */
    juce::Rectangle<float> artBounds;
    juce::Colour colour;
    juce::RectanglePlacement placement { juce::RectanglePlacement::centred };

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

private:
    void takeApart (std::vector<juce::Path> outlines);
    void splitMark (const juce::Path& mark);
    void splitName (const juce::Path& name);
    void addLetter (juce::Path path);
    juce::AffineTransform drawingTransform() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Logo)
};
} // namespace zelkor
